#include "platform/ui/detail/PixelRows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace qv::ui {

namespace {

// Source pixel number for destination pixel number i: nearest-neighbour sampling at the
// centre of the destination pixel.
int SampleIndex(int i, int sourceExtent, int destExtent) {
    return static_cast<int>((2LL * i + 1) * sourceExtent / (2LL * destExtent));
}

} // namespace

void StretchCopyPixels(const PixelRows& dst, int dx, int dy, int dw, int dh, const PixelRows& src,
                       int sx, int sy, int sw, int sh) {
    if (!dst.first || !src.first || dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return;
    const int adw = std::abs(dw), adh = std::abs(dh), asw = std::abs(sw), ash = std::abs(sh);
    const int dxStep = dw > 0 ? 1 : -1, dyStep = dh > 0 ? 1 : -1;
    const int sxStep = sw > 0 ? 1 : -1, syStep = sh > 0 ? 1 : -1;
    // The destination rows j with both ends inside their pictures; `copyRow` fills one.
    const auto forEachRow = [&](const auto& copyRow) {
        for (int j = 0; j < adh; ++j) {
            const int y = dy + dyStep * j;
            const int ys = sy + syStep * SampleIndex(j, ash, adh);
            if (y < 0 || y >= dst.height || ys < 0 || ys >= src.height)
                continue;
            copyRow(dst.row(y), src.row(ys));
        }
    };
    if (dw == sw && dxStep == 1) {
        // A plain copy (same extents, both left to right) moves one run of each row: the
        // columns inside both pictures, worked out without a table (an animation frame is
        // copied this way on every tick).
        const int first = std::max({0, -dx, -sx});
        const int last = std::min({adw, dst.width - dx, src.width - sx});
        if (first >= last)
            return;
        const std::size_t runBytes = static_cast<std::size_t>(last - first) * sizeof(uint32_t);
        forEachRow([&](uint32_t* out, const uint32_t* in) {
            std::memmove(out + dx + first, in + sx + first, runBytes);
        });
        return;
    }
    // Destination columns i with both ends inside their pictures, as pairs (x, xs).
    std::vector<std::pair<int, int>> columns;
    columns.reserve(static_cast<std::size_t>(adw));
    for (int i = 0; i < adw; ++i) {
        const int x = dx + dxStep * i;
        const int xs = sx + sxStep * SampleIndex(i, asw, adw);
        if (x >= 0 && x < dst.width && xs >= 0 && xs < src.width)
            columns.emplace_back(x, xs);
    }
    if (columns.empty())
        return;
    forEachRow([&](uint32_t* out, const uint32_t* in) {
        for (const auto& [x, xs] : columns)
            out[x] = in[xs];
    });
}

void PixelDigester::mixRow(const unsigned char* row, std::size_t bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, row + i, 8);
        mix(word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, row + i, bytes - i);
    mix(tail ^ (static_cast<std::uint64_t>(bytes - i) << 56));
}

} // namespace qv::ui
