#pragma once

#include "platform/ui/Picture.h"

namespace qv::ui {

// A pointer image with its hot spot. Pixels of the colour `transparent` are see-through.
struct PointerImage {
    Picture image;
    int hotX{0};
    int hotY{0};
    Colour transparent{Rgb(255, 0, 255)};
};

enum class PointerShape { Default, Arrow, Custom };

// The pointer of the whole program: the standard arrow or the custom image. Setting the
// shape it already has does nothing.
void SetProgramPointerImage(const PointerImage& image);
void SetProgramPointer(PointerShape shape);
PointerShape ProgramPointer();

} // namespace qv::ui
