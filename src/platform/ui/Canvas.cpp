#include "platform/ui/Canvas.h"

#include "platform/ui/detail/ControlImpl.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

namespace qv::ui {

void ControlImpl::redrawSurface() {
    if (surface.isNull())
        return;
    surface.fill(MakeQColor(back));
    if (const QImage* pic = ImageOf(picture)) {
        QPainter p(&surface);
        p.drawImage(0, 0, *pic);
    }
    if (widget)
        widget->update();
}

void ControlImpl::resizeSurface() {
    const int w = pixelWidth(), h = pixelHeight();
    if (surface.width() == w && surface.height() == h)
        return;
    QImage old = surface;
    if (w == 0 || h == 0) {
        surface = QImage();
        return;
    }
    surface = QImage(w, h, QImage::Format_RGB32);
    surface.fill(MakeQColor(back));
    QPainter p(&surface);
    if (const QImage* pic = ImageOf(picture))
        p.drawImage(0, 0, *pic);
    if (!old.isNull())
        p.drawImage(0, 0, old);
    p.end();
    if (widget)
        widget->update();
}

ScaleMode Canvas::scaleMode() const {
    return impl().scaleMode;
}
void Canvas::setScaleMode(ScaleMode mode) {
    impl().scaleMode = mode;
}

double Canvas::scaleWidth() const {
    return impl().scaleMode == ScaleMode::Pixels ? impl().pixelWidth() : impl().width;
}
double Canvas::scaleHeight() const {
    return impl().scaleMode == ScaleMode::Pixels ? impl().pixelHeight() : impl().height;
}

double Canvas::toPixels(double v) const {
    return impl().scaleMode == ScaleMode::Pixels ? v : v / TwipsPerPixel;
}
double Canvas::fromPixels(double px) const {
    return impl().scaleMode == ScaleMode::Pixels ? px : px * TwipsPerPixel;
}

const Picture& Canvas::picture() const {
    return impl().picture;
}

Picture Canvas::image() const {
    return MakePicture(impl().surface);
}

void Canvas::setBackColour(Colour c) {
    if (c == impl().back)
        return;
    Control::setBackColour(c);
    impl().redrawSurface();
}

Colour Canvas::pixel(int x, int y) const {
    const QImage& s = impl().surface;
    if (x < 0 || y < 0 || x >= s.width() || y >= s.height())
        return -1;
    const QRgb rgb = reinterpret_cast<const QRgb*>(s.constScanLine(y))[x];
    return Rgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

void Canvas::setPixel(int x, int y, Colour colour) {
    QImage& s = impl().surface;
    if (x < 0 || y < 0 || x >= s.width() || y >= s.height())
        return;
    reinterpret_cast<QRgb*>(s.scanLine(y))[x] =
        qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
    if (impl().widget)
        impl().widget->update(x, y, 1, 1);
}

void Canvas::paintPicture(const Picture& source, double dx, double dy, double dw, double dh,
                          double sx, double sy, double sw, double sh, uint32_t rop) {
    const QImage* src = ImageOf(source);
    if (!src)
        return;
    auto px = [this](double v) { return RoundEven(toPixels(v)); };
    StretchCopyImage(impl().surface, px(dx), px(dy), px(dw), px(dh), *src, px(sx), px(sy), px(sw),
                     px(sh), rop);
    refresh();
}

void Canvas::paintPicture(const Picture& source, double dx, double dy) {
    const QImage* src = ImageOf(source);
    if (!src)
        return;
    const int x = RoundEven(toPixels(dx)), y = RoundEven(toPixels(dy));
    StretchCopyImage(impl().surface, x, y, src->width(), src->height(), *src, 0, 0, src->width(),
                     src->height(), SRCCOPY);
    refresh();
}

void Canvas::clear() {
    impl().redrawSurface();
}

double Canvas::textWidth(std::string_view text) const {
    return fromPixels(TextWidthPixels(*this, text));
}
double Canvas::textHeight(std::string_view text) const {
    return fromPixels(TextHeightPixels(*this, text));
}

namespace {
QStringList LinesOf(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s.split(QLatin1Char('\n'));
}
} // namespace

int TextWidthPixels(const Control& fontOf, std::string_view text) {
    const QFontMetrics fm(MakeQFont(fontOf.impl().font));
    int widest = 0;
    for (const QString& line : LinesOf(text))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

int TextHeightPixels(const Control& fontOf, std::string_view text) {
    const QFontMetrics fm(MakeQFont(fontOf.impl().font));
    return static_cast<int>(LinesOf(text).size()) * fm.height();
}

} // namespace qv::ui
