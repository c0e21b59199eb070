#pragma once

#include "platform/ui/Picture.h"
#include "services/DiscDiagnostics.h"

#include <string>
#include <string_view>

namespace qv {

// The picture file's name as LoadBitmapFile takes it: a bare file name (no backslash, no
// colon) is taken from the folder `base`.
std::string QualifiedPictureName(std::string_view name, std::string_view base);

// Loads the picture file `name`. A bare file name (no backslash, no colon) is taken from
// `base` and `name` receives the full name. An empty name gives no picture; a picture that
// cannot be loaded gives no picture after the message "Unable to load bitmap file <name>".
ui::Picture LoadBitmapFile(std::string& name, std::string_view base);

// The same; with a sink in `report`, a picture that cannot be loaded is reported there, with
// the reason, instead of in the message box.
ui::Picture LoadBitmapFile(std::string& name, std::string_view base, const DiscReport& report);

} // namespace qv
