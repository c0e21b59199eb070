#pragma once

#include "platform/ui/Picture.h"

#include <array>
#include <cstdint>
#include <string>

namespace qv::ui {

class Control;

// What a control shows now, the controls that lie in it included, in pixels; for a window,
// its whole inner area. Events that are waiting are processed first, so that font changes
// still queued show, as they would before the control is next painted on the screen.
Picture Snapshot(const Control& control);

// The picture as the bytes of a PNG file; empty for no picture. Pictures may be encoded on
// several threads at once.
std::string EncodePng(const Picture& picture);

// 128 bits that stand for the picture's size and pixels, for telling a picture drawn again
// from a new one without keeping either; all zero for no picture.
std::array<std::uint64_t, 2> PixelDigest(const Picture& picture);

} // namespace qv::ui
