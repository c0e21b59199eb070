#pragma once

#include <string>

namespace qv::ui {

// How the window layer draws a font name.
struct FontMatch {
    // The face that text in the font is drawn with ("Liberation Serif" for "Times New Roman").
    std::string face;
    // True when the system has no face of that name and none that it puts in its place by an
    // alias of its own, so that text is drawn with a fallback face.
    bool substituted{false};
};

FontMatch MatchFont(const std::string& name);

} // namespace qv::ui
