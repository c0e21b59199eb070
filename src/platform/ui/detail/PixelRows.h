#pragma once

// Pixels as both toolkits hold them: rows of 32-bit values 0x..RRGGBB (the top byte is not
// read), a fixed number of pixels from one row to the next.
#include <array>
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

// Two independent 64-bit hashes (FNV-1a, and a multiply-rotate one) of what is mixed in:
// words, and rows of bytes eight at a time, as PixelDigest gives them.
class PixelDigester {
public:
    void mix(std::uint64_t word) {
        m_a = (m_a ^ word) * 1099511628211ull;
        m_b = ((m_b ^ word) * 0xBF58476D1CE4E5B9ull);
        m_b ^= m_b >> 31;
    }
    void mixRow(const unsigned char* row, std::size_t bytes);
    std::array<std::uint64_t, 2> result() const { return {m_a, m_b}; }

private:
    std::uint64_t m_a{14695981039346656037ull};
    std::uint64_t m_b{0x9E3779B97F4A7C15ull};
};

} // namespace qv::ui
