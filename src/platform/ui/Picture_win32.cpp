/*
 * Keeps pictures as a plain array of 32-bit pixels, top row first and without padding, in a
 * PictureData that several Picture values can share. Readers use the shared array; writers go
 * through mutableData, which replaces it by a private copy when another holder or the picture
 * loader may still use it. The stretched copy takes its own reference to the source first and only
 * then asks for writable rows, which lets a picture be copied onto itself.
 */
#include "platform/base/Error.h"
#include "platform/ui/Picture.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/win32/ControlImpl.h"

#include <algorithm>
#include <cstring>

namespace qv::ui {

Picture NewPicture(int width, int height) {
    if (width <= 0 || height <= 0)
        return {};
    auto data = std::make_shared<PictureData>();
    data->width = width;
    data->height = height;
    data->pixels.resize(static_cast<std::size_t>(width) * height);
    return detail::Access::makePicture(std::move(data));
}

const PictureData* DataOf(const Picture& picture) {
    return detail::Access::data(picture);
}

// For reading only, in spite of the pointer type: a write here would bypass mutableData and show
// in each picture that shares the data.
PixelRows RowsOf(const Picture& picture) {
    const PictureData* d = detail::Access::data(picture);
    if (!d)
        return {};
    return {const_cast<uint32_t*>(d->pixels.data()), d->width, d->width, d->height};
}

// Detaches the picture first, so the rows belong to it alone at that moment. Rows taken earlier
// from the same picture may still point to the old data.
PixelRows WritableRowsOf(Picture& picture) {
    PictureData* d = detail::Access::mutableData(picture);
    if (!d)
        return {};
    return {d->pixels.data(), d->width, d->width, d->height};
}

Picture Picture::Filled(int width, int height, Colour colour) {
    Picture picture = NewPicture(width, height);
    if (PictureData* d = detail::Access::mutableData(picture))
        std::fill(d->pixels.begin(), d->pixels.end(), PixelOf(ColourRef(colour)));
    return picture;
}

int Picture::width() const {
    return m_data ? m_data->width : 0;
}
int Picture::height() const {
    return m_data ? m_data->height : 0;
}

Colour Picture::pixel(int x, int y) const {
    if (!m_data || x < 0 || y < 0 || x >= width() || y >= height())
        return -1;
    const uint32_t p = m_data->pixels[static_cast<std::size_t>(y) * m_data->width + x];
    // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0xFFFF8000 gives 255, 128, 0.
    return Rgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

PictureData* Picture::mutableData() {
    // Data that the picture loader may still hand out is copied too: a later load of the
    // file must not see what was drawn here.
    if (m_data && (m_data.use_count() > 1 || m_data->sharedByLoader)) {
        // Only the size and pixels are copied. The budget share and the loader's mark stay with
        // the original, so the copy is not counted as a loaded picture.
        auto copy = std::make_shared<PictureData>();
        copy->width = m_data->width;
        copy->height = m_data->height;
        copy->pixels = m_data->pixels;
        m_data = std::move(copy);
    }
    return m_data.get();
}

void Picture::setPixel(int x, int y, Colour colour) {
    if (!m_data || x < 0 || y < 0 || x >= width() || y >= height())
        return;
    PictureData* d = mutableData();
    // The row length is the width, so the pixel (2, 3) of a picture 10 wide is number 32.
    d->pixels[static_cast<std::size_t>(y) * d->width + x] =
        0xFF000000u | uint32_t(RedOf(colour)) << 16 | uint32_t(GreenOf(colour)) << 8 |
        uint32_t(BlueOf(colour));
}

bool Picture::samePixels(const Picture& other) const {
    if (isNull() || other.isNull())
        return isNull() == other.isNull();
    if (m_data == other.m_data)
        return true;
    // Equal sizes also mean arrays of equal length, which the loop relies on when it indexes both
    // with i.
    if (width() != other.width() || height() != other.height())
        return false;
    for (std::size_t i = 0; i < m_data->pixels.size(); ++i)
        if ((m_data->pixels[i] ^ other.m_data->pixels[i]) & 0xFFFFFF)
            return false;
    return true;
}

void StretchCopy(Picture& dst, int dx, int dy, int dw, int dh, const Picture& src, int sx, int sy,
                 int sw, int sh, uint32_t rop) {
    if (rop != SRCCOPY)
        throw InvalidArgumentError();
    // Negative extents pass on purpose; StretchCopyPixels mirrors along them.
    if (dst.isNull() || src.isNull() || dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return;
    // Taken before WritableRowsOf, so that the higher use count makes a destination sharing this
    // data detach, and overlapping areas are read from unchanged pixels.
    const Picture source = src; // keeps the source pixels when src and dst share them
    const PixelRows to = WritableRowsOf(dst);
    StretchCopyPixels(to, dx, dy, dw, dh, RowsOf(source), sx, sy, sw, sh);
}

} // namespace qv::ui
