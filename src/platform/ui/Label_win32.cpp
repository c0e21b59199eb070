/*
 * Paints labels with GDI and provides the text drawing they use. No native window is created for a
 * label: attachTo puts it among its container's children, and paint fills the background unless
 * the label is transparent, then draws the text over it.
 */
#include "platform/ui/Label.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/win32/ControlImpl.h"
#include "platform/ui/win32/TextDrawing.h"

namespace qv::ui {

void DrawTextIn(const PaintTarget& target, std::string_view text, const RECT& rect,
                const RECT& clip, const FontRecord& font, COLORREF colour, UINT format) {
    if (text.empty())
        return;
    const std::wstring wide = Wide(text);
    // Restoring this state at the end undoes the clip, font, colour and background mode, so later
    // drawing is unaffected.
    const int saved = SaveDC(target.dc);
    IntersectClipRect(target.dc, clip.left, clip.top, clip.right, clip.bottom);
    SelectObject(target.dc, FontOf(font));
    SetTextColor(target.dc, colour);
    SetBkMode(target.dc, TRANSPARENT);
    RECT r = rect;
    // Without DT_NOPREFIX, A&B would be drawn as AB with the B underlined.
    DrawTextW(target.dc, wide.c_str(), static_cast<int>(wide.size()), &r, format | DT_NOPREFIX);
    RestoreDC(target.dc, saved);
}

UINT AlignmentFormat(Alignment alignment) {
    return alignment == Alignment::Right    ? DT_RIGHT
           : alignment == Alignment::Centre ? DT_CENTER
                                            : DT_LEFT;
}

namespace {

// A label: its words wrap within its width from the top.
struct LabelImpl : ControlImpl {
    void paint(const PaintTarget& target, POINT origin, const RECT& clip) override {
        const RECT r{origin.x, origin.y, origin.x + pixelWidth(), origin.y + pixelHeight()};
        if (!transparent)
            FillArea(target, r, clip, ColourRef(back));
        // Lines break within the full rectangle, not the clip, so a partial repaint wraps the text
        // the same way.
        DrawTextIn(target, text, r, clip, font, ColourRef(fore),
                   DT_WORDBREAK | DT_TOP | AlignmentFormat(alignment));
    }
};

std::unique_ptr<ControlImpl> MakeLabelImpl(Canvas& container) {
    auto impl = std::make_unique<LabelImpl>();
    impl->width = 1200;
    impl->height = 255;
    impl->back = SystemColour::ButtonFace;
    impl->attachTo(container);
    return impl;
}

} // namespace

Label::Label(Canvas& container) : Control(MakeLabelImpl(container)) {}

} // namespace qv::ui
