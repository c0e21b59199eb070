#include "services/LoadBitmapFile.h"

#include "platform/ProductTitles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureFile.h"
#include "services/QVUtilities.h"

namespace qv {

ui::Picture LoadBitmapFile(std::string& name, std::string_view base) {
    if (name.empty())
        return {};
    // A bare file name is the base folder's.
    if (PathOf(name).empty()) {
        std::string full(base);
        if (full.empty() || full.back() != '\\')
            full += '\\';
        full += name;
        name = std::move(full);
    }
    ui::Picture picture = ui::LoadPictureFile(name);
    if (picture.isNull())
        ui::ShowMessage("Unable to load bitmap file <" + name + ">", ui::MessageButtons::Ok,
                        ui::MessageIcon::Error, DiscTitle);
    return picture;
}

} // namespace qv
