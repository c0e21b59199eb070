/*
 * Keeps what is painted on a canvas in a picture that is made only when it is read or drawn on. A
 * null surface stands for plain background and picture; surfaceDrawn tells whether the pixels hold
 * painting that could not be made again from those two. Reading goes through readSurface and
 * drawing through drawingSurface, which sets that flag, and resizeSurface decides by it whether to
 * keep or drop the pixels.
 */
#include "platform/base/Error.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/win32/ControlImpl.h"

namespace qv::ui {

void ControlImpl::redrawSurface() {
    surface = Picture();
    surfaceDrawn = false;
    invalidate();
}

const Picture& ControlImpl::readSurface() {
    const int w = pixelWidth(), h = pixelHeight();
    if (!surface.isNull() || w == 0 || h == 0)
        return surface;
    if (picture.width() == w && picture.height() == h) {
        surface = picture; // shared until drawn on
        return surface;
    }
    surface = Picture::Filled(w, h, back);
    if (!picture.isNull())
        StretchCopy(surface, 0, 0, picture.width(), picture.height(), picture, 0, 0,
                    picture.width(), picture.height());
    return surface;
}

// For writing only: a mere read through here would make resizeSurface carry the pixels over
// instead of making them afresh.
Picture& ControlImpl::drawingSurface() {
    readSurface();
    surfaceDrawn = true;
    return surface;
}

void ControlImpl::resizeSurface() {
    const int w = pixelWidth(), h = pixelHeight();
    if (surface.width() == w && surface.height() == h)
        return;
    if (!surfaceDrawn || w == 0 || h == 0) {
        // Nothing but colour and picture: made again when next needed.
        surface = Picture();
        surfaceDrawn = false;
        return;
    }
    const Picture old = surface;
    surface = Picture::Filled(w, h, back);
    if (!picture.isNull())
        StretchCopy(surface, 0, 0, picture.width(), picture.height(), picture, 0, 0,
                    picture.width(), picture.height());
    // The old pixels go on last, unscaled: a painted canvas growing from 100 to 120 pixels wide
    // keeps its 100 columns, and the 20 new ones show background and picture.
    StretchCopy(surface, 0, 0, old.width(), old.height(), old, 0, 0, old.width(), old.height());
}

Picture ControlImpl::surfaceImage() {
    return readSurface();
}

Colour ControlImpl::surfacePixel(int x, int y) {
    return readSurface().pixel(x, y);
}

void ControlImpl::setSurfacePixel(int x, int y, Colour colour) {
    drawingSurface().setPixel(x, y, colour);
    const POINT at = originInWindow();
    // Right and bottom lie just outside the dot: with the origin at (30, 40), pixel (2, 3) gives
    // 32, 43, 33, 44.
    const RECT dot{at.x + x, at.y + y, at.x + x + 1, at.y + y + 1};
    invalidateRect(dot);
}

void ControlImpl::copyToSurface(const Picture& source, int dx, int dy, int dw, int dh, int sx,
                                int sy, int sw, int sh, uint32_t rop) {
    if (rop != SRCCOPY)
        throw InvalidArgumentError();
    // A plain copy of all of a picture of the canvas's size needs no pixels of its own: the
    // canvas shares them with the source.
    if (dx == 0 && dy == 0 && sx == 0 && sy == 0 && dw == pixelWidth() && dh == pixelHeight() &&
        dw > 0 && dh > 0 && sw == dw && sh == dh && source.width() == dw && source.height() == dh) {
        surface = source;
        // Set here because this branch bypasses drawingSurface; without it the next change of size
        // would drop the copy.
        surfaceDrawn = true;
    } else {
        StretchCopy(drawingSurface(), dx, dy, dw, dh, source, sx, sy, sw, sh, rop);
    }
    refresh();
}

} // namespace qv::ui
