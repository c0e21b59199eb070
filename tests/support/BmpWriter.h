#pragma once

#include <cstdint>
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

} // namespace qv::test
