#include "platform/ui/PictureFile.h"

#include "platform/DosPath.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QImageReader>

namespace qv::ui {

Picture LoadPictureFile(std::string_view dosPath) {
    const std::optional<std::string> path = dos::ResolveExisting(dosPath);
    if (!path)
        return {};
    QImageReader reader(QString::fromStdString(*path));
    // The file's content decides its format, whatever its name says.
    reader.setDecideFormatFromContent(true);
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
