/*
 * Turns a picture name into a full path, loads it and routes a failure either to the report's sink
 * or to a message box. The caller's name is rewritten before the load, so it holds the full path
 * even when loading fails.
 */
#include "services/LoadBitmapFile.h"

#include "platform/base/ProductTitles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureFile.h"
#include "services/QVUtilities.h"

namespace qv {

std::string QualifiedPictureName(std::string_view name, std::string_view base) {
    if (!PathOf(name).empty())
        return std::string(name);
    // A bare file name is the base folder's.
    std::string full(base);
    // With base C:\ART, A.BMP becomes C:\ART\A.BMP; an empty base still gets the backslash and
    // gives \A.BMP.
    if (full.empty() || full.back() != '\\')
        full += '\\';
    full += name;
    return full;
}

ui::Picture LoadBitmapFile(std::string& name, std::string_view base) {
    return LoadBitmapFile(name, base, DiscReport{});
}

ui::Picture LoadBitmapFile(std::string& name, std::string_view base, const DiscReport& report) {
    if (name.empty())
        return {};
    // Kept because the next line overwrites name: the report quotes the text as the caller gave
    // it, the message box shows the full path.
    const std::string written = name;
    name = QualifiedPictureName(name, base);
    ui::PictureFailure why = ui::PictureFailure::None;
    ui::Picture picture = ui::LoadPictureFile(name, why);
    if (picture.isNull() && report)
        report.Error("picture-not-loaded", "picture " + Quoted(written) +
                                               " cannot be loaded: " + ui::PictureFailureText(why));
    else if (picture.isNull())
        ui::ShowMessage("Unable to load bitmap file <" + name + ">", ui::MessageButtons::Ok,
                        ui::MessageIcon::Error, DiscTitle);
    return picture;
}

} // namespace qv
