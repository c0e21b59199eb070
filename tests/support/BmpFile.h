#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv::test {

// An uncompressed Windows bitmap file of the given depth (1, 4, 8, 24 or 32 bits), rows
// bottom-up. `pixels` are 0x00BBGGRR colours, row by row from the top; for the palette depths
// each colour must be in `palette`.
std::string BmpFile(int width, int height, int bitsPerPixel, const std::vector<uint32_t>& pixels,
                    const std::vector<uint32_t>& palette = {});

// Only the headers of a bitmap that claims the given size: no pixel data follows.
std::string BmpHeaderOnly(int width, int height, int bitsPerPixel);

// Writes a 24-bit bitmap file of `width` x `height` pixels whose pixel (x, y) has the colour
// `colourAt(x, y)` (0x00BBGGRR).
void WriteBmpFile(const std::string& posixPath, int width, int height,
                  const std::function<int(int x, int y)>& colourAt);

} // namespace qv::test
