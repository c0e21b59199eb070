#pragma once

#include "platform/ui/Picture.h"

#include <cstdint>
#include <string_view>

namespace qv::ui {

// Largest picture the loader decodes, in pixels per side and in bytes of decoded image.
inline constexpr int MaxPictureSide = 16384;
inline constexpr int MaxPictureMegabytes = 256;

// All pictures loaded from files and alive at one time hold at most this many bytes of
// decoded pixels; a picture that would go past it is not loaded.
inline constexpr int64_t MaxLoadedPictureBytes = int64_t{1} << 30;

// Loads a BMP (1, 4, 8, 16, 24 or 32 bits, either row order, uncompressed, run-length or bit
// fields), GIF, JPEG or PNG file named by a DOS path, recognised by its content. No picture
// when the file is missing, is not a regular file (a FIFO, a device or a folder is never
// opened for long), is not a picture, is truncated, claims a size beyond the limits, or
// would take the decoded pictures past MaxLoadedPictureBytes.
// A file is decoded once while a picture of it is alive: later loads of the same file, as it
// still is, share that picture's pixels.
Picture LoadPictureFile(std::string_view dosPath);

// Why LoadPictureFile gave no picture.
enum class PictureFailure {
    None,          // a picture was loaded
    Missing,       // no file of that name
    NotAFile,      // a folder, a FIFO, a device
    Unreadable,    // the file cannot be opened or read
    UnknownFormat, // not a BMP, GIF, JPEG or PNG file, or a kind of BMP the loader cannot read
    Truncated,     // the file ends before its picture does
    TooLarge,      // a size beyond the limits, or past the budget of loaded pictures
    Undecodable,   // the decoder refused the picture
};

// The same, telling why no picture came.
Picture LoadPictureFile(std::string_view dosPath, PictureFailure& why);

// A few words for a report: "no such file", "truncated".
const char* PictureFailureText(PictureFailure failure);

// The bytes of decoded pixels that the pictures loaded from files hold now (a picture
// shared by several holders counts once).
int64_t LoadedPictureBytes();

} // namespace qv::ui
