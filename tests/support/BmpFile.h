#pragma once

#include <functional>
#include <string>

namespace qv::test {

// Writes a 24-bit BMP file of `width` x `height` pixels whose pixel (x, y) has the colour
// `colourAt(x, y)` (0x00BBGGRR).
void WriteBmpFile(const std::string& posixPath, int width, int height,
                  const std::function<int(int x, int y)>& colourAt);

} // namespace qv::test
