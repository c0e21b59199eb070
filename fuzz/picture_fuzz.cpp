// The picture loader on arbitrary bytes, written to a file as a disc would hold them: the
// format checks, the loader's own 24-bit bitmap decoder and check for cut-off files, the
// toolkit's decoders behind them, the sharing of decoded pictures and their budget. A picture
// that loads is within the limits, is shared by a second load, and, when the loader decoded
// it itself, is pixel for pixel what the toolkit's decoder makes of the same bytes.
#include "platform/ui/PictureFile.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QBuffer>
#include <QImageReader>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path g_folder;
std::string g_posix, g_dos;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A bitmap that the loader decodes itself (24 bits, uncompressed) and that the toolkit reads
// the same way: an info header of one of the sizes the toolkit knows.
bool DecodedByTheLoader(const uint8_t* data, size_t size) {
    if (size < 54 || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t infoSize = Le32(data + 14);
    return (infoSize == 40 || infoSize == 64 || infoSize == 108 || infoSize == 124) &&
           (data[26] | data[27] << 8) == 1 && (data[28] | data[29] << 8) == 24 &&
           Le32(data + 30) == 0 && Le32(data + 10) >= 14 + infoSize;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The decoders' complaints about broken files are expected by the thousand.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-picture-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    g_folder = pattern;
    g_posix = (g_folder / "picture.bmp").string();
    g_dos = "Z:" + g_posix;
    for (char& c : g_dos)
        if (c == '/')
            c = '\\';
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(g_posix, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        const qv::ui::Picture picture = qv::ui::LoadPictureFile(g_dos);
        if (!picture)
            return 0;
        const QImage& image = *qv::ui::ImageOf(picture);
        if (picture.width() < 1 || picture.width() > qv::ui::MaxPictureSide ||
            picture.height() < 1 || picture.height() > qv::ui::MaxPictureSide ||
            image.format() != QImage::Format_RGB32 ||
            qv::ui::LoadedPictureBytes() < image.sizeInBytes() ||
            qv::ui::LoadedPictureBytes() > qv::ui::MaxLoadedPictureBytes)
            __builtin_trap();
        // The file has not changed: a second load shares the first one's pixels.
        const qv::ui::Picture again = qv::ui::LoadPictureFile(g_dos);
        if (!again || qv::ui::ImageOf(again)->constBits() != image.constBits())
            __builtin_trap();
        if (DecodedByTheLoader(data, size)) {
            QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "bmp");
            reader.setAllocationLimit(qv::ui::MaxPictureMegabytes);
            const QImage toolkit = reader.read().convertToFormat(QImage::Format_RGB32);
            if (toolkit != image)
                __builtin_trap();
        }
    }
    // Nothing of a picture outlives its last holder.
    if (qv::ui::LoadedPictureBytes() != 0)
        __builtin_trap();
    return 0;
}
