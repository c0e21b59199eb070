#include "platform/ui/detail/ControlImpl.h"

#include <QGuiApplication>
#include <QPainter>

namespace qv::ui {

void ControlImpl::redrawSurface() {
    surface = QImage();
    surfaceDrawn = false;
    if (widget)
        widget->update();
}

const QImage& ControlImpl::readSurface() {
    const int w = pixelWidth(), h = pixelHeight();
    if (!surface.isNull() || w == 0 || h == 0)
        return surface;
    const QImage* pic = ImageOf(picture);
    if (pic && pic->width() >= w && pic->height() >= h) {
        surface = SharedRegion(*pic, QRect(0, 0, w, h));
        return surface;
    }
    surface = QImage(w, h, QImage::Format_RGB32);
    surface.fill(MakeQColor(back));
    if (pic) {
        QPainter p(&surface);
        p.drawImage(0, 0, *pic);
    }
    return surface;
}

QImage& ControlImpl::drawingSurface() {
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
        redrawSurface();
        return;
    }
    const QImage old = surface;
    surface = QImage(w, h, QImage::Format_RGB32);
    surface.fill(MakeQColor(back));
    QPainter p(&surface);
    if (const QImage* pic = ImageOf(picture))
        p.drawImage(0, 0, *pic);
    p.drawImage(0, 0, old);
    p.end();
    if (widget)
        widget->update();
}

bool PaintsEveryPixel() {
    return !qGuiApp || qGuiApp->devicePixelRatio() == 1.0;
}

namespace {

// The rectangle of the widget grown to whole device pixels, in the painter's coordinates:
// painting it covers every device pixel the widget touches, which a picture drawn at the
// widget's own size does not where its edges fall between device pixels.
QRectF DeviceAligned(const QPainter& painter, const QRect& rect) {
    const QTransform& toDevice = painter.deviceTransform();
    const QRect aligned = toDevice.mapRect(QRectF(rect)).toAlignedRect();
    return toDevice.inverted().mapRect(QRectF(aligned));
}

} // namespace

void ControlImpl::paintCanvas(QPainter& painter, const QRect& rect) const {
    if (painter.deviceTransform().type() > QTransform::TxTranslate) {
        // Scaled: the whole canvas, stretched over every device pixel it touches, so that no
        // line between it and its neighbours is left unpainted.
        const QRect all(0, 0, pixelWidth(), pixelHeight());
        if (all.isEmpty())
            return;
        const QRectF target = DeviceAligned(painter, all);
        const QImage* pic = ImageOf(picture);
        if (!surface.isNull()) {
            painter.drawImage(target, surface, QRectF(surface.rect()));
            return;
        }
        painter.fillRect(target, MakeQColor(back));
        if (pic && !pic->isNull()) {
            const QRect covered = all & pic->rect();
            const qreal sx = target.width() / all.width(), sy = target.height() / all.height();
            painter.drawImage(QRectF(target.left() + covered.left() * sx,
                                     target.top() + covered.top() * sy, covered.width() * sx,
                                     covered.height() * sy),
                              *pic, QRectF(covered));
        }
        return;
    }
    if (!surface.isNull()) {
        painter.drawImage(rect.topLeft(), surface, rect);
        return;
    }
    const QImage* pic = ImageOf(picture);
    const QRect covered = pic ? rect & pic->rect() : QRect();
    if (covered != rect)
        painter.fillRect(rect, MakeQColor(back));
    if (!covered.isEmpty())
        painter.drawImage(covered.topLeft(), *pic, covered);
}

namespace {

// A plain copy of a rectangle of `source` over the whole canvas needs no pixels of its own:
// the canvas shares them with the source.
bool ShareCoveringCopy(ControlImpl& d, const QImage& source, int dx, int dy, int dw, int dh, int sx,
                       int sy, int sw, int sh, uint32_t rop) {
    const QRect from(sx, sy, sw, sh);
    if (rop != SRCCOPY || dx != 0 || dy != 0 || dw != d.pixelWidth() || dh != d.pixelHeight() ||
        dw <= 0 || dh <= 0 || sw != dw || sh != dh || !source.rect().contains(from))
        return false;
    d.surface = SharedRegion(source, from);
    d.surfaceDrawn = true;
    return true;
}

// Shows again what was drawn in `drawn` (the canvas's pixels): only that rectangle where the
// widget shows the canvas pixel for pixel, so that an animation frame repaints the frame and
// what lies over it, not the whole window; all of it when zoomed or scaled.
void RefreshDrawn(ControlImpl& d, const QRect& drawn) {
    if (!d.widget)
        return;
    if (d.windowZoom() != 1 || !PaintsEveryPixel()) {
        d.widget->update();
        return;
    }
    const QRect shown = drawn.normalized() & QRect(0, 0, d.pixelWidth(), d.pixelHeight());
    if (!shown.isEmpty())
        d.widget->update(shown);
}

} // namespace

Picture ControlImpl::surfaceImage() {
    return MakePicture(readSurface());
}

Colour ControlImpl::surfacePixel(int x, int y) {
    const QImage& s = readSurface();
    if (x < 0 || y < 0 || x >= s.width() || y >= s.height())
        return -1;
    const QRgb rgb = reinterpret_cast<const QRgb*>(s.constScanLine(y))[x];
    return Rgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

void ControlImpl::setSurfacePixel(int x, int y, Colour colour) {
    QImage& s = drawingSurface();
    reinterpret_cast<QRgb*>(s.scanLine(y))[x] =
        qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
    if (widget)
        widget->update(x, y, 1, 1);
}

void ControlImpl::copyToSurface(const Picture& source, int dx, int dy, int dw, int dh, int sx,
                                int sy, int sw, int sh, uint32_t rop) {
    const QImage* src = ImageOf(source);
    if (!src)
        return;
    if (!ShareCoveringCopy(*this, *src, dx, dy, dw, dh, sx, sy, sw, sh, rop))
        StretchCopyImage(drawingSurface(), dx, dy, dw, dh, *src, sx, sy, sw, sh, rop);
    RefreshDrawn(*this, QRect(dx, dy, dw, dh));
}

} // namespace qv::ui
