#include "platform/ui/TextBox.h"
#include "platform/ui/win32/ControlImpl.h"
#include "platform/ui/win32/TextDrawing.h"

namespace qv::ui {

namespace {

// The read-only text box: a frame around its text, which wraps at word boundaries and is
// cut off below, with no scrolling.
struct TextBoxImpl : ControlImpl {
    // The space between the frame and the text, as the platform's text boxes keep it.
    static constexpr int TextMargin = 4;
    // The frame: a line of one pixel in the grey the Linux build's toolkit draws it in, so
    // that both builds show the same pane.
    static constexpr int FrameWidth = 1;
    static constexpr Colour FrameColour = Rgb(0x94, 0x94, 0x94);

    void paint(const PaintTarget& target, POINT origin, const RECT& clip) override {
        RECT r{origin.x, origin.y, origin.x + pixelWidth(), origin.y + pixelHeight()};
        if (border) {
            FillArea(target, r, clip, ColourRef(FrameColour));
            InflateRect(&r, -FrameWidth, -FrameWidth);
        }
        FillArea(target, r, clip, ColourRef(back));
        InflateRect(&r, -TextMargin, -TextMargin);
        DrawTextIn(target, text, r, clip, font, ColourRef(fore),
                   DT_WORDBREAK | DT_TOP | DT_EDITCONTROL | AlignmentFormat(alignment));
    }
    bool takesFocus() const override { return true; }
    void focusChanged(bool has) override {
        if (has && self)
            InvokeHandler(self->onGotFocus);
    }
};

std::unique_ptr<ControlImpl> MakeTextBoxImpl(Canvas& container) {
    auto impl = std::make_unique<TextBoxImpl>();
    impl->width = 1500;
    impl->height = 1000;
    impl->back = Rgb(255, 255, 255);
    impl->attachTo(container);
    return impl;
}

} // namespace

TextBox::TextBox(Canvas& container) : Control(MakeTextBoxImpl(container)) {}

} // namespace qv::ui
