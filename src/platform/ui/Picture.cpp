#include "platform/ui/Picture.h"

#include "platform/base/Error.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace qv::ui {

Picture MakePicture(QImage image) {
    if (image.isNull())
        return {};
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    auto data = std::make_shared<PictureData>();
    data->image = std::move(image);
    return detail::Access::makePicture(std::move(data));
}

QImage SharedRegion(const QImage& source, const QRect& rect) {
    if (rect == source.rect())
        return source;
    // The view keeps a reference to the source's pixels; writing to either copies them.
    auto keep = std::make_unique<QImage>(source);
    const uchar* first = keep->constScanLine(rect.top()) + rect.left() * (keep->depth() / 8);
    const qsizetype bytesPerLine = keep->bytesPerLine();
    const QImage::Format format = keep->format();
    return QImage(
        first, rect.width(), rect.height(), bytesPerLine, format,
        [](void* info) { std::unique_ptr<QImage>(static_cast<QImage*>(info)); }, keep.release());
}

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

bool Picture::samePixels(const Picture& other) const {
    if (isNull() || other.isNull())
        return isNull() == other.isNull();
    return m_data->image == other.m_data->image;
}

// Source pixel number for destination pixel number i: nearest-neighbour sampling at the
// centre of the destination pixel.
static int SampleIndex(int i, int sourceExtent, int destExtent) {
    return static_cast<int>((2LL * i + 1) * sourceExtent / (2LL * destExtent));
}

void StretchCopyImage(QImage& dst, int dx, int dy, int dw, int dh, const QImage& src, int sx,
                      int sy, int sw, int sh, uint32_t rop) {
    if (rop != SRCCOPY)
        throw InvalidArgumentError();
    if (dst.isNull() || src.isNull() || dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return;
    const QImage source = src; // a shared copy: reading stays right when src is dst
    const int adw = std::abs(dw), adh = std::abs(dh), asw = std::abs(sw), ash = std::abs(sh);
    const int dxStep = dw > 0 ? 1 : -1, dyStep = dh > 0 ? 1 : -1;
    const int sxStep = sw > 0 ? 1 : -1, syStep = sh > 0 ? 1 : -1;
    const int dstW = dst.width(), dstH = dst.height();
    const int srcW = source.width(), srcH = source.height();
    // The destination rows j with both ends inside their pictures; `copyRow` fills one.
    const auto forEachRow = [&](const auto& copyRow) {
        for (int j = 0; j < adh; ++j) {
            const int y = dy + dyStep * j;
            const int ys = sy + syStep * SampleIndex(j, ash, adh);
            if (y < 0 || y >= dstH || ys < 0 || ys >= srcH)
                continue;
            copyRow(reinterpret_cast<QRgb*>(dst.scanLine(y)),
                    reinterpret_cast<const QRgb*>(source.constScanLine(ys)));
        }
    };
    if (dw == sw && dxStep == 1 && sxStep == 1) {
        // A plain copy (same extents, both left to right) moves one run of each row: the
        // columns inside both pictures, worked out without a table (an animation frame is
        // copied this way on every tick).
        const int first = std::max({0, -dx, -sx});
        const int last = std::min({adw, dstW - dx, srcW - sx});
        if (first >= last)
            return;
        const std::size_t runBytes = static_cast<std::size_t>(last - first) * sizeof(QRgb);
        forEachRow([&](QRgb* out, const QRgb* in) {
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
        if (x >= 0 && x < dstW && xs >= 0 && xs < srcW)
            columns.emplace_back(x, xs);
    }
    if (columns.empty())
        return;
    forEachRow([&](QRgb* out, const QRgb* in) {
        for (const auto& [x, xs] : columns)
            out[x] = in[xs];
    });
}

void StretchCopy(Picture& dst, int dx, int dy, int dw, int dh, const Picture& src, int sx, int sy,
                 int sw, int sh, uint32_t rop) {
    if (rop != SRCCOPY)
        throw InvalidArgumentError();
    if (dst.isNull() || src.isNull())
        return;
    const Picture source = src; // keeps the source pixels when src and dst share them
    StretchCopyImage(detail::Access::mutableData(dst)->image, dx, dy, dw, dh,
                     detail::Access::data(source)->image, sx, sy, sw, sh, rop);
}

} // namespace qv::ui
