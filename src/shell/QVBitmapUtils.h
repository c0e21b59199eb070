#pragma once

#include <cstdint>

namespace qv {

namespace ui {
class Canvas;
}

// Turns a flat button picture into the faces of a raised and a pressed button: `src` gets
// light top and left bands and dark bottom and right bands `edge` pixels wide, shaded by
// `amount` per colour channel; `dst` then receives `src` turned by 180 degrees, where the
// same shading reads as pressed. Both pictures are switched to pixel units.
void BevelBitmap(ui::Canvas& src, ui::Canvas& dst, int16_t edge, int16_t amount);

} // namespace qv
