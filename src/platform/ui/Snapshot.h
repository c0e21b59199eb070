#pragma once

#include "platform/ui/Picture.h"

#include <string>

namespace qv::ui {

class Control;

// What a control shows now, the controls that lie in it included, in pixels; for a window,
// its whole inner area. Events that are waiting are processed first, so that font changes
// still queued show, as they would before the control is next painted on the screen.
Picture Snapshot(const Control& control);

// The picture as the bytes of a PNG file; empty for no picture.
std::string EncodePng(const Picture& picture);

} // namespace qv::ui
