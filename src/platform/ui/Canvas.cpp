/*
 * Draws, sizes and measures in the control's own scale on a surface that works in pixels.
 * Coordinates given to paintPicture() pass through toPixels() and are rounded; measured text comes
 * back through fromPixels(). The state lives in the ControlState that StateOf() finds, with the
 * size kept in twips, so a change of scale mode converts no stored value.
 */
#include "platform/ui/Canvas.h"

#include "platform/ui/PictureBox.h"
#include "platform/ui/detail/ControlState.h"

namespace qv::ui {

ScaleMode Canvas::scaleMode() const {
    return StateOf(*this).scaleMode;
}
void Canvas::setScaleMode(ScaleMode mode) {
    StateOf(*this).scaleMode = mode;
}

double Canvas::scaleWidth() const {
    const ControlState& d = StateOf(*this);
    return d.scaleMode == ScaleMode::Pixels ? d.pixelWidth() : d.width;
}
double Canvas::scaleHeight() const {
    const ControlState& d = StateOf(*this);
    return d.scaleMode == ScaleMode::Pixels ? d.pixelHeight() : d.height;
}

double Canvas::toPixels(double v) const {
    return StateOf(*this).scaleMode == ScaleMode::Pixels ? v : v / TwipsPerPixel;
}
double Canvas::fromPixels(double px) const {
    return StateOf(*this).scaleMode == ScaleMode::Pixels ? px : px * TwipsPerPixel;
}

const Picture& Canvas::picture() const {
    return StateOf(*this).picture;
}

void Canvas::setPicture(const Picture& picture) {
    ControlState& d = StateOf(*this);
    d.picture = picture;
    // Only a PictureBox with autoSize follows its picture, and a null picture keeps the present
    // size. The new size is applied first, so that the redraw below finds it in place.
    if (auto* box = dynamic_cast<PictureBox*>(this); box && box->autoSize() && !picture.isNull()) {
        const double w = picture.width() * TwipsPerPixel, h = picture.height() * TwipsPerPixel;
        if (w != d.width || h != d.height) {
            d.width = w;
            d.height = h;
            d.applyGeometry();
        }
    }
    d.redrawSurface();
}

Picture Canvas::image() const {
    return StateOf(*this).surfaceImage();
}

void Canvas::setBackColour(Colour c) {
    // An unchanged colour returns early, since the redraw below is the same call that clear()
    // makes.
    if (c == StateOf(*this).back)
        return;
    Control::setBackColour(c);
    StateOf(*this).redrawSurface();
}

Colour Canvas::pixel(int x, int y) const {
    return StateOf(*this).surfacePixel(x, y);
}

void Canvas::setPixel(int x, int y, Colour colour) {
    ControlState& d = StateOf(*this);
    // On a surface 64 pixels wide, x = 63 is set and x = 64 is ignored.
    if (x < 0 || y < 0 || x >= d.pixelWidth() || y >= d.pixelHeight())
        return;
    d.setSurfacePixel(x, y, colour);
}

void Canvas::paintPicture(const Picture& source, double dx, double dy, double dw, double dh,
                          double sx, double sy, double sw, double sh, uint32_t rop) {
    if (source.isNull())
        return;
    // The source rectangle is in the canvas's scale too, not in the picture's pixels; each value
    // is rounded on its own.
    auto px = [this](double v) { return RoundEven(toPixels(v)); };
    StateOf(*this).copyToSurface(source, px(dx), px(dy), px(dw), px(dh), px(sx), px(sy), px(sw),
                                 px(sh), rop);
}

void Canvas::paintPicture(const Picture& source, double dx, double dy) {
    if (source.isNull())
        return;
    // Only the position is scaled; the size is the picture's own, so a 32 x 32 picture covers 32 x
    // 32 pixels in either mode.
    const int x = RoundEven(toPixels(dx)), y = RoundEven(toPixels(dy));
    const int w = source.width(), h = source.height();
    StateOf(*this).copyToSurface(source, x, y, w, h, 0, 0, w, h, SRCCOPY);
}

void Canvas::clear() {
    StateOf(*this).redrawSurface();
}

void Canvas::setFocusMark(const FocusMark& mark) {
    ControlState& d = StateOf(*this);
    d.hasFocusMark = true;
    d.focusMark = mark;
    if (d.hasFocusNow())
        d.refresh();
}

double Canvas::textWidth(std::string_view text) const {
    return fromPixels(TextWidthPixels(*this, text));
}
double Canvas::textHeight(std::string_view text) const {
    return fromPixels(TextHeightPixels(*this, text));
}

int TextWidthPixels(const Control& fontOf, std::string_view text) {
    const FontRecord& font = StateOf(fontOf).font;
    // Lines of 40 and 55 pixels give 55, not 95; text without a line gives 0.
    int widest = 0;
    ForEachLine(text, [&](std::string_view line) {
        widest = std::max(widest, LineWidthPixels(font, line));
    });
    return widest;
}

int TextHeightPixels(const Control& fontOf, std::string_view text) {
    int lines = 0;
    ForEachLine(text, [&](std::string_view) { ++lines; });
    return lines * LineHeightPixels(StateOf(fontOf).font);
}

} // namespace qv::ui
