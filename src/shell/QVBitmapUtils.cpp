#include "shell/QVBitmapUtils.h"

#include "platform/system/BitShimLibrary.h"
#include "platform/ui/Canvas.h"
#include "services/QVUtilities.h"

namespace qv {

namespace {

int32_t ShadeChannel(int32_t channel, int32_t delta) {
    return MaxOf<int32_t>(MinOf<int32_t>(channel + delta, 255), 0);
}

void ShadePixel(ui::Canvas& pic, int x, int y, int32_t delta) {
    BitShimLibrary& bits = BitShimLibrary::Instance();
    const int32_t c = pic.pixel(x, y);
    const int32_t r = c & 0xFF;
    const int32_t g = bits.emShiftRight(c, 8) & 0xFF;
    const int32_t b = bits.emShiftRight(c, 16) & 0xFF;
    pic.setPixel(x, y,
                 ui::Rgb(ShadeChannel(r, delta), ShadeChannel(g, delta), ShadeChannel(b, delta)));
}

// Adds `delta` to every channel of every pixel of the rectangle, column by column.
void ShadeRect(ui::Canvas& pic, int x0, int y0, int w, int h, int32_t delta) {
    for (int x = x0; x <= x0 + w - 1; ++x)
        for (int y = y0; y <= y0 + h - 1; ++y)
            ShadePixel(pic, x, y, delta);
}

// Shades an n x n square light above its anti-diagonal and dark on and below it.
void ShadeCorner(ui::Canvas& pic, int x0, int y0, int n, int32_t amount) {
    for (int x = x0; x <= x0 + n - 1; ++x)
        for (int y = y0; y <= y0 + n - 1; ++y)
            ShadePixel(pic, x, y, (x - x0) + (y - y0) < n ? amount : -amount);
}

} // namespace

void BevelBitmap(ui::Canvas& src, ui::Canvas& dst, int16_t edge, int16_t amount) {
    src.setScaleMode(ui::ScaleMode::Pixels);
    dst.setScaleMode(ui::ScaleMode::Pixels);
    auto W = [&] { return static_cast<int>(src.scaleWidth()); };
    auto H = [&] { return static_cast<int>(src.scaleHeight()); };

    ShadeRect(src, 0, 0, W(), edge, amount);
    ShadeRect(src, 0, edge, edge, H() - edge, amount);
    ShadeRect(src, 0, H() - edge, W(), edge, -amount);
    ShadeRect(src, W() - edge, 0, edge, H() - edge, -amount);
    ShadeCorner(src, 0, H() - edge, edge, amount);
    ShadeCorner(src, W() - edge, 0, edge, amount);

    // Negative destination extents mirror both ways: the shaded face turned by 180 degrees.
    const double dw = dst.scaleWidth(), dh = dst.scaleHeight();
    dst.paintPicture(src.image(), dw - 1, dh - 1, -dw, -dh, 0, 0, W() - 1, H() - 1, ui::SRCCOPY);
}

} // namespace qv
