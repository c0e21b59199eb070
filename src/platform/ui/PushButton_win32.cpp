/*
 * Implements a push button without a system control: it paints itself with GDI and reacts to
 * pointer, key and focus calls. A press sets `down`, a release clears it, and both ask for a
 * repaint that shows the new state. Releases over the button and the accepted keys meet in
 * click(), which calls the owner's handler.
 */
#include "platform/ui/PushButton.h"
#include "platform/ui/win32/ControlImpl.h"
#include "platform/ui/win32/TextDrawing.h"
#include "platform/ui/win32/WindowImpl.h"

namespace qv::ui {

namespace {

// A push button, drawn as the system draws its own; it is pressed by the left button and
// clicked by a release over it, or by the space bar or Enter while it has the focus.
struct PushButtonImpl : ControlImpl {
    bool down{false};

    bool hasFocus() const {
        const WindowImpl* window = topLevel();
        return window && window->focus == this;
    }

    void paint(const PaintTarget& target, POINT origin, const RECT& clip) override {
        RECT r{origin.x, origin.y, origin.x + pixelWidth(), origin.y + pixelHeight()};
        GdiFlush();
        // The clip is narrowed for this drawing only; RestoreDC brings back the caller's.
        const int saved = SaveDC(target.dc);
        IntersectClipRect(target.dc, clip.left, clip.top, clip.right, clip.bottom);
        RECT face = r;
        DrawFrameControl(target.dc, &face, DFC_BUTTON,
                         DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0) |
                             (enabled ? 0 : DFCS_INACTIVE));
        RestoreDC(target.dc, saved);
        RECT caption = r;
        // The caption moves one pixel right and down with the pushed face.
        if (down)
            OffsetRect(&caption, 1, 1);
        DrawTextIn(target, text, caption, clip, font,
                   enabled ? ColourRef(fore) : GetSysColor(COLOR_GRAYTEXT),
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (hasFocus()) {
            RECT focusRect = r;
            InflateRect(&focusRect, -4, -4);
            const int again = SaveDC(target.dc);
            IntersectClipRect(target.dc, clip.left, clip.top, clip.right, clip.bottom);
            // DrawFocusRect inverts pixels, so a second call would erase it; it has to follow a
            // freshly drawn face.
            DrawFocusRect(target.dc, &focusRect);
            RestoreDC(target.dc, again);
        }
    }

    bool takesFocus() const override { return true; }
    void focusChanged(bool) override { invalidate(); }
    void pointerPressed() override {
        down = true;
        invalidate();
    }
    void pointerReleased(bool inside) override {
        // Cleared before click(), so the handler already finds the button up.
        down = false;
        invalidate();
        if (inside)
            click();
    }
    // Acts when the key goes down, without the pushed look, so a key that repeats clicks again.
    void keyDown(WPARAM key) override {
        if (key == VK_SPACE || key == VK_RETURN)
            click();
    }
    void click() {
        // Pointer and keyboard both end here, so this one test keeps a disabled button or one
        // without a handler silent.
        if (!self || !self->onClick || !enabled)
            return;
        MouseEvent e;
        e.index = index;
        e.button = MouseButton::Left;
        Control& c = *self;
        InvokeHandler([&] { c.onClick(e); });
    }
};

std::unique_ptr<ControlImpl> MakePushButtonImpl(Canvas& container) {
    auto impl = std::make_unique<PushButtonImpl>();
    impl->width = 1095;
    impl->height = 375;
    impl->ownsClick = false;
    impl->attachTo(container);
    return impl;
}

} // namespace

PushButton::PushButton(Canvas& container) : Control(MakePushButtonImpl(container)) {}

} // namespace qv::ui
