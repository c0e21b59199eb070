#pragma once

#include "platform/ui/win32/ControlImpl.h"

#include <string_view>

namespace qv::ui {

// Draws plain text in a rectangle of the target, inside `clip`: in the font and colour
// given, with the DrawText format (DT_WORDBREAK, DT_CENTER ...); '&' is drawn as itself.
void DrawTextIn(const PaintTarget& target, std::string_view text, const RECT& rect,
                const RECT& clip, const FontRecord& font, COLORREF colour, UINT format);

// The DrawText flag of an alignment.
UINT AlignmentFormat(Alignment alignment);

} // namespace qv::ui
