#pragma once

#include "platform/ui/Pointer.h"

namespace qv::ui {

// Pictures the program draws itself.

// A pointing hand, 32 x 32 pixels, hot spot at column 12, row 1 (the raised finger's tip).
PointerImage PointingHandPointer();

// The program icon: a compact disc, 32 x 32 pixels.
Picture ProgramIcon();

// Frame `step` (0 to 3) of a turning compact disc: 64 x 64 pixels on teal (0, 128, 128),
// drawn in the 16 colours of the standard palette only.
Picture TurningDiscFrame(int step);

} // namespace qv::ui
