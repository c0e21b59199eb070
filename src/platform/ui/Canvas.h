#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Picture.h"

#include <string_view>

namespace qv::ui {

// A control that holds other controls and draws: a window or a picture control. It has its
// own scale (twips or pixels) for its inner size and the positions of what it holds, a
// picture, and a persistent image: what is painted on it stays until painted over.
//
// Inner size: in twips it is the outer size; in pixels it is the whole number of pixels the
// control covers on the screen.
// A mark drawn over a canvas while it has the focus: a dotted rectangle `inset` pixels inside
// its edges, its dots alternately in the two colours, so that it shows on any picture.
struct FocusMark {
    int inset{0};
    Colour first{0};
    Colour second{0};
};

class Canvas : public Control {
public:
    ScaleMode scaleMode() const;
    void setScaleMode(ScaleMode mode);
    double scaleWidth() const;
    double scaleHeight() const;

    // Converts between this canvas's own units and pixels.
    double toPixels(double v) const;
    double fromPixels(double px) const;

    // The picture shown; setting it clears what was drawn and draws the picture at the top
    // left. A picture control that sizes itself takes the picture's size.
    const Picture& picture() const;
    void setPicture(const Picture& picture);
    // A snapshot of the persistent image.
    Picture image() const;

    // Setting the background colour clears what was drawn.
    void setBackColour(Colour c) override;

    // Pixels of the persistent image, in pixel coordinates.
    Colour pixel(int x, int y) const;
    void setPixel(int x, int y, Colour colour);

    // Copies a rectangle of `source` into the persistent image, stretched and, for negative
    // extents, mirrored (StretchCopy). All values are in this canvas's own units.
    void paintPicture(const Picture& source, double dx, double dy, double dw, double dh, double sx,
                      double sy, double sw, double sh, uint32_t rop = SRCCOPY);
    void paintPicture(const Picture& source, double dx, double dy);
    void clear();

    // The mark shown while the canvas has the focus; none until one is set.
    void setFocusMark(const FocusMark& mark);

    // Width and height of a text in this canvas's font, in its own units. A text of several
    // lines measures its widest line and all its lines; the empty text is one line high.
    double textWidth(std::string_view text) const;
    double textHeight(std::string_view text) const;

protected:
    using Control::Control;
};

// Width and height of a text in the font of a control, in pixels.
int TextWidthPixels(const Control& fontOf, std::string_view text);
int TextHeightPixels(const Control& fontOf, std::string_view text);

} // namespace qv::ui
