#pragma once

#include <cmath>
#include <cstdint>

// Units and colours of the window layer. Windows, dialogs and what lies directly in them are
// measured in twips (1/1440 inch); at 96 dots per inch one pixel is 15 twips.
namespace qv::ui {

inline constexpr int TwipsPerPixel = 15;

enum class ScaleMode { Twips, Pixels };

// Nearest whole number, halves to the even neighbour.
inline int RoundEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}
inline int TwipsToPixels(double twips) {
    return RoundEven(twips / TwipsPerPixel);
}

// A colour as 0x00BBGGRR: red in the lowest byte. Values with the top bit set name a
// system colour by the index in their low byte (SystemColour below).
using Colour = int32_t;

constexpr Colour Rgb(int r, int g, int b) {
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Colour c) {
    return c & 0xFF;
}
constexpr int GreenOf(Colour c) {
    return (c >> 8) & 0xFF;
}
constexpr int BlueOf(Colour c) {
    return (c >> 16) & 0xFF;
}

namespace SystemColour {
inline constexpr Colour ButtonFace = static_cast<Colour>(0x8000000Fu);
inline constexpr Colour WindowBackground = static_cast<Colour>(0x80000005u);
inline constexpr Colour WindowText = static_cast<Colour>(0x80000008u);
} // namespace SystemColour

} // namespace qv::ui
