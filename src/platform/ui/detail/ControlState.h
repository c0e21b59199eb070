#pragma once

// What every control keeps whatever shows it on the screen, and the steps the toolkit side
// takes when it changes. Each toolkit's ControlImpl is a ControlState; the code that both
// builds share works on the state alone.
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

namespace qv::ui {

struct FontRecord {
    std::string name{"MS Sans Serif"};
    double size{8.25};
    bool bold{false};
    bool italic{false};
    bool strikethrough{false};
    bool underline{false};

    bool operator==(const FontRecord&) const = default;
};

struct WindowState;

struct ControlState {
    virtual ~ControlState() = default;

    // Top-level windows: their own state.
    virtual WindowState* windowState() { return nullptr; }

    // The toolkit's side: shows the recorded state.
    virtual void applyFont() = 0;
    virtual void applyColours() = 0;
    virtual void applyGeometry() = 0;
    virtual void applyVisible() = 0;
    virtual void applyEnabled() = 0;
    virtual void applyToolTip() = 0;
    // After `container` has changed: the control lies in its new container, in front.
    virtual void applyContainer() = 0;
    virtual void bringToFront() = 0;
    virtual void refresh() = 0;
    // Gives the control the input focus; false when it is not on the screen.
    virtual bool takeFocus() = 0;
    virtual bool hasFocusNow() const = 0;
    virtual void applyTabStop() = 0;
    virtual void applyAccessibleName() = 0;
    // Controls with a text: its words, alignment and frame. Transparency shows through
    // applyColours.
    virtual void applyText() {}
    virtual void applyAlignment() {}
    virtual void applyBorder() {}

    // Canvases: the persistent image, in pixels. Redrawing it drops what was drawn and shows
    // the background colour with the picture at the top left.
    virtual void redrawSurface() {}
    virtual Picture surfaceImage() { return {}; }
    virtual Colour surfacePixel(int /*x*/, int /*y*/) { return -1; }
    virtual void setSurfacePixel(int /*x*/, int /*y*/, Colour /*colour*/) {}
    // A copy into the image as StretchCopy makes it, shown on the screen after.
    virtual void copyToSurface(const Picture& /*source*/, int /*dx*/, int /*dy*/, int /*dw*/,
                               int /*dh*/, int /*sx*/, int /*sy*/, int /*sw*/, int /*sh*/,
                               uint32_t /*rop*/) {}

    Control* self{nullptr};
    Canvas* container{nullptr};
    int index{-1};

    // Position and size in twips as set; the control covers the nearest whole pixels.
    double left{0};
    double top{0};
    double width{0};
    double height{0};
    bool visible{true};
    bool enabled{true};
    bool tabStop{false};
    std::string tag;
    std::string toolTip;
    AccessibleRole accessibleRole{AccessibleRole::Default};
    std::string accessibleName;
    bool hasFocusMark{false}; // canvases
    FocusMark focusMark;
    Colour fore{0};
    Colour back{Rgb(192, 192, 192)};
    FontRecord font;

    // The caption of a window, label or button, the text of a text box.
    std::string text;
    Alignment alignment{Alignment::Left};
    bool transparent{true}; // labels: what lies behind shows
    bool border{true};      // text boxes

    // Canvases only.
    ScaleMode scaleMode{ScaleMode::Twips};
    Picture picture;
    bool isCanvas{false};
    // The control raises its click from a release over it (push buttons have their own).
    bool ownsClick{true};

    int pixelWidth() const { return std::max(0, TwipsToPixels(width)); }
    int pixelHeight() const { return std::max(0, TwipsToPixels(height)); }
};

// The state behind a control.
ControlState& StateOf(const Control& control);

// The steps of a new control once its state is in place: it learns its control and shows
// its font, colours and place.
void ControlCreated(Control& control);

enum class PointerAction { Press, Release, Move };

// Delivers a pointer event to the control's handlers: `button` is the button pressed or
// released, or for a move the buttons held (MouseButton bits); (x, y) is in pixels inside the
// control, `inside` whether that point lies on the control (a left release there clicks).
void DeliverPointerEvent(ControlState& d, PointerAction action, int button, int shift, double x,
                         double y, bool inside);

// Delivers a key to the control's handler: false when the control has no handler for it (the
// toolkit handles it then).
bool DeliverKeyEvent(ControlState& d, bool press, Key key, int shift, bool autoRepeat);

// The lines of a text: CR LF, CR and LF each end one. The empty text is one empty line.
template <typename Each> void ForEachLine(std::string_view text, Each&& each) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            each(text.substr(start));
            return;
        }
        each(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

// The toolkit's measures of a font: the width of a text without line breaks, and the height
// of one line, in pixels.
int LineWidthPixels(const FontRecord& font, std::string_view line);
int LineHeightPixels(const FontRecord& font);

} // namespace qv::ui
