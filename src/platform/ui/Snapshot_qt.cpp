#include "platform/ui/Events.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"
#include "platform/ui/detail/PixelRows.h"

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
    // The format and size go in first.
    PixelDigester digest;
    digest.mix(static_cast<std::uint64_t>(image->format()));
    digest.mix(static_cast<std::uint64_t>(image->width()) << 32 |
               static_cast<std::uint32_t>(image->height()));
    const auto rowBytes =
        static_cast<std::size_t>(image->width()) * static_cast<std::size_t>(image->depth()) / 8;
    for (int y = 0; y < image->height(); ++y)
        digest.mixRow(image->constScanLine(y), rowBytes);
    return digest.result();
}

} // namespace qv::ui
