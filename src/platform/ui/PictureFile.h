#pragma once

#include "platform/ui/Picture.h"

#include <string_view>

namespace qv::ui {

// Largest picture the loader decodes, in pixels per side and in bytes of decoded image.
inline constexpr int MaxPictureSide = 16384;
inline constexpr int MaxPictureMegabytes = 256;

// Loads a BMP (1, 4, 8, 24 or 32 bits), GIF, JPEG or PNG file named by a DOS path. No picture
// when the file is missing, is not a picture, is truncated or claims a size beyond the limits.
Picture LoadPictureFile(std::string_view dosPath);

} // namespace qv::ui
