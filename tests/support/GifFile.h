#pragma once

#include <string>

namespace qv::test {

// A GIF of one red pixel at the top left of a logical screen of the given size, whose
// background is red too: a file of a few bytes that decodes to a picture of the whole screen.
inline std::string GifFile(int screenWidth = 1, int screenHeight = 1) {
    auto side = [](int v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    };
    using namespace std::string_literals;
    return "GIF89a"s + side(screenWidth) + side(screenHeight) +
           "\x80\x00\x00"s   // a global palette of 2 colours; background colour 0
           + "\xFF\x00\x00"s // colour 0: red
           + "\x00\x00\x00"s // colour 1: black
           + "\x2C"s + side(0) + side(0) + side(1) + side(1) + "\x00"s // a 1 x 1 frame
           + "\x02\x02\x44\x01\x00"s                                   // its pixel: colour 0
           + "\x3B"s;                                                  // the trailer
}

} // namespace qv::test
