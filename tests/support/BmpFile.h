#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv::test {

// The compressions a bitmap file can name (biCompression).
inline constexpr int BmpRgb = 0, BmpRle8 = 1, BmpRle4 = 2, BmpBitFields = 3;

// How a bitmap file is laid out: the size of its info header (12 for OS/2 1.x, whose
// palette entries have 3 bytes; 40 for Windows 3; 64 for OS/2 2.x; 108 for version 4; 124
// for version 5), its compression (RLE8 only at 8 bits, RLE4 at 4, bit fields at 16 and 32:
// 5-6-5 and 8-8-8) and its row order (a negative height stores the rows from the top down).
struct BmpLayout {
    int headerSize{40};
    int compression{BmpRgb};
    bool topDown{false};
};

// A Windows bitmap file of the given depth (1, 4, 8, 16, 24 or 32 bits). `pixels` are
// 0x00BBGGRR colours, row by row from the top; for the palette depths each colour must be in
// `palette`. Uncompressed 16-bit pixels are 5-5-5, so only colours whose components are 0
// or 255 survive every depth unchanged. Run-length rows are written as runs of one colour.
std::string BmpFile(int width, int height, int bitsPerPixel, const std::vector<uint32_t>& pixels,
                    const std::vector<uint32_t>& palette = {}, const BmpLayout& layout = {});

// Only the headers of a bitmap that claims the given size: no pixel data follows.
std::string BmpHeaderOnly(int width, int height, int bitsPerPixel);

// Writes a 24-bit bitmap file of `width` x `height` pixels whose pixel (x, y) has the colour
// `colourAt(x, y)` (0x00BBGGRR).
void WriteBmpFile(const std::string& posixPath, int width, int height,
                  const std::function<int(int x, int y)>& colourAt);

} // namespace qv::test
