#pragma once

// Pixels as both toolkits hold them: rows of 32-bit values 0x..RRGGBB (the top byte is not
// read), a fixed number of pixels from one row to the next.
#include <cstddef>
#include <cstdint>

namespace qv::ui {

struct PixelRows {
    uint32_t* first{nullptr};
    std::ptrdiff_t stride{0}; // in pixels
    int width{0};
    int height{0};

    uint32_t* row(int y) const { return first + stride * y; }
};

// Copies as StretchCopy does, between rows that do not overlap. `rop` must be SRCCOPY.
void StretchCopyPixels(const PixelRows& dst, int dx, int dy, int dw, int dh, const PixelRows& src,
                       int sx, int sy, int sw, int sh);

} // namespace qv::ui
