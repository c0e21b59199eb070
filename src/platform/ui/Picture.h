#pragma once

#include "platform/ui/Units.h"

#include <memory>

namespace qv::ui {

namespace detail {
struct Access;
} // namespace detail

struct PictureData;

// An image in pixels: what a picture file holds, what a picture control shows and the
// snapshot of a control's persistent image. Copies share their pixels until one of them is
// written to. A default-constructed Picture is "no picture".
class Picture {
public:
    Picture() = default;
    static Picture Filled(int width, int height, Colour colour);

    bool isNull() const { return !m_data; }
    explicit operator bool() const { return !isNull(); }
    int width() const;
    int height() const;

    // The colour at (x, y) as 0x00BBGGRR; -1 outside the picture.
    Colour pixel(int x, int y) const;
    // Outside the picture nothing happens.
    void setPixel(int x, int y, Colour colour);

    bool samePixels(const Picture& other) const;

private:
    friend struct detail::Access;
    explicit Picture(std::shared_ptr<PictureData> data) : m_data(std::move(data)) {}
    const PictureData* data() const { return m_data.get(); }
    PictureData* mutableData();

    std::shared_ptr<PictureData> m_data;
};

// The raster operation of a plain copy of the source.
inline constexpr uint32_t SRCCOPY = 0xCC0020;

// Copies the source rectangle (sx, sy, sw, sh) into the destination rectangle (dx, dy, dw, dh),
// all in pixels, stretching by nearest-neighbour sampling. A negative extent runs from its
// start towards smaller coordinates, so a negative destination extent against a positive
// source extent mirrors. Destination pixel number i (0-based, counted from dx in the
// direction of dw) takes source pixel number floor((2i + 1) * |sw| / (2 * |dw|)) counted from
// sx in the direction of sw; likewise for rows. Pixels that fall outside either picture are
// left alone. Only SRCCOPY is supported; any other operation is the invalid-argument error.
void StretchCopy(Picture& dst, int dx, int dy, int dw, int dh, const Picture& src, int sx, int sy,
                 int sw, int sh, uint32_t rop = SRCCOPY);

} // namespace qv::ui
