#pragma once

#include "platform/ui/Picture.h"

#include <string>
#include <string_view>

namespace qv {

// Loads the picture file `name`. A bare file name (no backslash, no colon) is taken from
// `base` and `name` receives the full name. An empty name gives no picture; a picture that
// cannot be loaded gives no picture after the message "Unable to load bitmap file <name>".
ui::Picture LoadBitmapFile(std::string& name, std::string_view base);

} // namespace qv
