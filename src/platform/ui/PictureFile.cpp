#include "platform/ui/PictureFile.h"

#include "platform/DosPath.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <cstdlib>
#include <optional>

namespace qv::ui {

namespace {

uint32_t Le32(const QByteArray& b, int at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t Le16(const QByteArray& b, int at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 static_cast<unsigned char>(b[at + 1]) << 8);
}

// The decoders of the toolkit show what they could read of a cut-off file and call it a
// success; a picture that is not all there is refused here, by its format's own rules.
bool LooksComplete(QFile& file) {
    const qint64 size = file.size();
    const QByteArray head = file.peek(64);
    if (head.startsWith("BM")) {
        if (head.size() < 30)
            return false;
        const uint32_t offset = Le32(head, 10), infoSize = Le32(head, 14);
        int64_t width = 0, height = 0;
        int bpp = 0;
        uint32_t compression = 0;
        if (infoSize == 12) {
            width = Le16(head, 18);
            height = Le16(head, 20);
            bpp = Le16(head, 24);
        } else {
            width = static_cast<int32_t>(Le32(head, 18));
            height = static_cast<int32_t>(Le32(head, 22));
            bpp = Le16(head, 28);
            compression = head.size() >= 34 ? Le32(head, 30) : 0;
        }
        // Run-length compressed bitmaps have no fixed size; their decoder stops at the end.
        if (compression != 0 && compression != 3)
            return true;
        const int64_t stride = ((std::llabs(width) * bpp + 31) / 32) * 4;
        return size >= static_cast<int64_t>(offset) + stride * std::llabs(height);
    }
    auto tail = [&](qint64 n) {
        const qint64 keep = file.pos();
        file.seek(std::max<qint64>(0, size - n));
        const QByteArray t = file.read(n);
        file.seek(keep);
        return t;
    };
    if (head.startsWith("\x89PNG"))
        return tail(64).contains("IEND");
    if (head.startsWith("\xFF\xD8"))
        return tail(4096).contains("\xFF\xD9");
    if (head.startsWith("GIF8"))
        return tail(16).contains(';');
    return true;
}

// The common bitmap (24 bits a pixel, uncompressed) decoded a row at a time, as the
// toolkit's decoder would but without its per-pixel work. Nothing when the file is of
// another kind, which then goes to that decoder.
std::optional<QImage> ReadPlainBitmap(QFile& file) {
    const QByteArray head = file.peek(54);
    if (head.size() < 54 || !head.startsWith("BM"))
        return std::nullopt;
    const uint32_t offset = Le32(head, 10), infoSize = Le32(head, 14);
    const auto width = static_cast<int32_t>(Le32(head, 18));
    const auto height = static_cast<int32_t>(Le32(head, 22));
    if (infoSize < 40 || Le16(head, 26) != 1 || Le16(head, 28) != 24 || Le32(head, 30) != 0 ||
        width <= 0 || width > MaxPictureSide || height == 0 || height < -MaxPictureSide ||
        height > MaxPictureSide || offset < 14 + infoSize)
        return std::nullopt;
    const int rows = std::abs(height);
    const qint64 stride = ((int64_t{width} * 24 + 31) / 32) * 4;
    if (file.size() < static_cast<qint64>(offset) + stride * rows ||
        int64_t{width} * rows * 4 > int64_t{MaxPictureMegabytes} * 1024 * 1024)
        return std::nullopt;
    QImage image(width, rows, QImage::Format_RGB32);
    if (image.isNull() || !file.seek(offset))
        return std::nullopt;
    QByteArray row(static_cast<qsizetype>(stride), Qt::Uninitialized);
    for (int i = 0; i < rows; ++i) {
        if (file.read(row.data(), stride) != stride)
            return std::nullopt;
        // Rows are stored from the bottom up unless the height is negative.
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(height > 0 ? rows - 1 - i : i));
        const auto* in = reinterpret_cast<const unsigned char*>(row.constData());
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
    const auto dpmX = static_cast<int32_t>(Le32(head, 38));
    const auto dpmY = static_cast<int32_t>(Le32(head, 42));
    if (dpmX > 0)
        image.setDotsPerMeterX(dpmX);
    if (dpmY > 0)
        image.setDotsPerMeterY(dpmY);
    return image;
}

} // namespace

Picture LoadPictureFile(std::string_view dosPath) {
    const std::optional<std::string> path = dos::ResolveExisting(dosPath);
    if (!path)
        return {};
    QFile file(QString::fromStdString(*path));
    if (!file.open(QIODevice::ReadOnly) || !LooksComplete(file))
        return {};
    if (std::optional<QImage> plain = ReadPlainBitmap(file))
        return MakePicture(std::move(*plain));
    if (!file.seek(0))
        return {};
    QImageReader reader(&file);
    // A bitmap goes straight to the built-in decoder: asking every image plug-in whether it
    // knows the file would load them all.
    if (file.peek(2) == "BM") {
        reader.setFormat("bmp");
        reader.setAutoDetectImageFormat(false);
    }
    reader.setAllocationLimit(MaxPictureMegabytes);
    // The size in the header is checked before any pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0 ||
        size.width() > MaxPictureSide || size.height() > MaxPictureSide)
        return {};
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return {};
    return MakePicture(std::move(image));
}

} // namespace qv::ui
