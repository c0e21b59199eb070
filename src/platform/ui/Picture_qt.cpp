/*
 * Keeps pictures as QImage pixels in RGB32, inside a PictureData that several Picture values can
 * share. Reading goes straight to the shared data; writing goes through mutableData, which first
 * gives the picture data of its own if anyone else may see it. A stretched copy holds on to its
 * source before it asks for the writable destination, so a picture can be copied onto itself.
 * Without data a picture is null: its size is 0 and writes to it do nothing.
 */
#include "platform/base/Error.h"
#include "platform/ui/Picture.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"
#include "platform/ui/detail/PixelRows.h"

#include <memory>

namespace qv::ui {

Picture MakePicture(QImage image) {
    if (image.isNull())
        return {};
    // pixel, setPixel and RowsOf cast the image's memory to 32-bit pixels, so no other format may
    // be stored.
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    auto data = std::make_shared<PictureData>();
    data->image = std::move(image);
    return detail::Access::makePicture(std::move(data));
}

// Gives a view of part of an image without copying pixels. `rect` must lie inside the source,
// which is not checked, and the format must use whole bytes per pixel: at 32 bits, a left edge of
// 10 is 40 bytes into the row.
QImage SharedRegion(const QImage& source, const QRect& rect) {
    if (rect == source.rect())
        return source;
    // The view keeps a reference to the source's pixels; writing to either copies them.
    auto keep = std::make_unique<QImage>(source);
    // These values are read into locals because keep.release() below empties `keep`, and the order
    // in which arguments are evaluated is not fixed.
    const uchar* first = keep->constScanLine(rect.top()) + rect.left() * (keep->depth() / 8);
    const qsizetype bytesPerLine = keep->bytesPerLine();
    const QImage::Format format = keep->format();
    // The view steps by the source's full row length, so it skips the pixels beside the rectangle.
    // The heap copy passes to the clean-up function, which deletes it when the last image that
    // uses this memory goes.
    return QImage(
        first, rect.width(), rect.height(), bytesPerLine, format,
        [](void* info) { std::unique_ptr<QImage>(static_cast<QImage*>(info)); }, keep.release());
}

// The pointer belongs to the picture's data and must not outlive it; a null picture gives nullptr.
const QImage* ImageOf(const Picture& picture) {
    return detail::Access::data(picture) ? &detail::Access::data(picture)->image : nullptr;
}

Picture Picture::Filled(int width, int height, Colour colour) {
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(MakeQColor(colour));
    return MakePicture(std::move(image));
}

int Picture::width() const {
    return m_data ? m_data->image.width() : 0;
}
int Picture::height() const {
    return m_data ? m_data->image.height() : 0;
}

// Answers -1 for a null picture or a point outside it.
Colour Picture::pixel(int x, int y) const {
    if (!m_data || x < 0 || y < 0 || x >= width() || y >= height())
        return -1;
    const QRgb rgb = reinterpret_cast<const QRgb*>(m_data->image.constScanLine(y))[x];
    return Rgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

PictureData* Picture::mutableData() {
    // Data that the picture loader may still hand out is copied too: a later load of the
    // file must not see what was drawn here.
    if (m_data && (m_data.use_count() > 1 || m_data->sharedByLoader)) {
        // This copies the PictureData, but its QImage still shares the pixels; they are duplicated
        // when scanLine or bits is first called for writing. The flag comes along in the copy, and
        // unless cleared it would cause a new copy at each write.
        m_data = std::make_shared<PictureData>(*m_data);
        m_data->sharedByLoader = false;
    }
    return m_data.get();
}

void Picture::setPixel(int x, int y, Colour colour) {
    if (!m_data || x < 0 || y < 0 || x >= width() || y >= height())
        return;
    QImage& image = mutableData()->image;
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
        qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// Two null pictures are equal, a null one and a real one are not. For RGB32, QImage's comparison
// ignores the unused top byte.
bool Picture::samePixels(const Picture& other) const {
    if (isNull() || other.isNull())
        return isNull() == other.isNull();
    return m_data->image == other.m_data->image;
}

namespace {
// bits() detaches the image from others that share its pixels, so the rows can be written without
// changing those.
PixelRows RowsOf(QImage& image) {
    return {reinterpret_cast<uint32_t*>(image.bits()), image.bytesPerLine() / 4, image.width(),
            image.height()};
}
// constBits() does not detach, so this costs no copy. The const is cast away only because
// PixelRows has one pointer type for both uses.
PixelRows RowsOf(const QImage& image) {
    // Read only.
    return {const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(image.constBits())),
            image.bytesPerLine() / 4, image.width(), image.height()};
}
} // namespace

void StretchCopyImage(QImage& dst, int dx, int dy, int dw, int dh, const QImage& src, int sx,
                      int sy, int sw, int sh, uint32_t rop) {
    if (rop != SRCCOPY)
        throw InvalidArgumentError();
    // Only zero extents end the call; negative ones go on to StretchCopyPixels, which walks that
    // axis backwards and so mirrors the picture.
    if (dst.isNull() || src.isNull() || dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return;
    const QImage source = src;        // a shared copy: reading stays right when src is dst
    const PixelRows to = RowsOf(dst); // writing detaches dst from the copy
    StretchCopyPixels(to, dx, dy, dw, dh, RowsOf(source), sx, sy, sw, sh);
}

void StretchCopy(Picture& dst, int dx, int dy, int dw, int dh, const Picture& src, int sx, int sy,
                 int sw, int sh, uint32_t rop) {
    if (rop != SRCCOPY)
        throw InvalidArgumentError();
    if (dst.isNull() || src.isNull())
        return;
    // Must come before mutableData: the extra reference raises the use count, so a destination
    // that shares the data, or is the same object, moves to its own copy while `source` keeps the
    // old pixels.
    const Picture source = src; // keeps the source pixels when src and dst share them
    StretchCopyImage(detail::Access::mutableData(dst)->image, dx, dy, dw, dh,
                     detail::Access::data(source)->image, sx, sy, sw, sh, rop);
}

} // namespace qv::ui
