#include "platform/ui/Events.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QBuffer>
#include <QPixmap>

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

} // namespace qv::ui
