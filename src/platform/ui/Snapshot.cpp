#include "platform/ui/Snapshot.h"

#include "platform/ui/Events.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QBuffer>
#include <QPixmap>
#include <cstring>

namespace qv::ui {

Picture Snapshot(const Control& control) {
    ProcessPendingEvents();
    QWidget* widget = detail::Access::impl(control).widget;
    if (!widget)
        return {};
    return MakePicture(widget->grab().toImage());
}

std::string EncodePng(const Picture& picture) {
    const QImage* image = ImageOf(picture);
    if (!image)
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt turns this quality into zlib's level 1, the fastest that still compresses: the
    // pictures of a preview are written by the thousand, and a menu's pictures compress
    // well at any level.
    constexpr int FastestCompression = 85;
    if (!image->save(&buffer, "PNG", FastestCompression))
        return {};
    return bytes.toStdString();
}

std::array<std::uint64_t, 2> PixelDigest(const Picture& picture) {
    const QImage* image = ImageOf(picture);
    if (!image || image->isNull())
        return {0, 0};
    // Two independent 64-bit hashes of the rows (FNV-1a, and a multiply-rotate one) over
    // eight bytes at a time; the format and size go in first.
    std::uint64_t a = 14695981039346656037ull;
    std::uint64_t b = 0x9E3779B97F4A7C15ull;
    const auto mix = [&](std::uint64_t word) {
        a = (a ^ word) * 1099511628211ull;
        b = ((b ^ word) * 0xBF58476D1CE4E5B9ull);
        b ^= b >> 31;
    };
    mix(static_cast<std::uint64_t>(image->format()));
    mix(static_cast<std::uint64_t>(image->width()) << 32 |
        static_cast<std::uint32_t>(image->height()));
    const auto rowBytes =
        static_cast<std::size_t>(image->width()) * static_cast<std::size_t>(image->depth()) / 8;
    for (int y = 0; y < image->height(); ++y) {
        const uchar* row = image->constScanLine(y);
        std::size_t i = 0;
        for (; i + 8 <= rowBytes; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, row + i, 8);
            mix(word);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, row + i, rowBytes - i);
        mix(tail ^ (static_cast<std::uint64_t>(rowBytes - i) << 56));
    }
    return {a, b};
}

} // namespace qv::ui
