#include "platform/ui/Events.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/win32/WindowImpl.h"
#include "support/UiDriver.h"

namespace qv::test {

namespace {

WPARAM g_held = 0;

HWND HandleOf(ui::Window& window) {
    return static_cast<ui::WindowImpl&>(ui::detail::Access::impl(window)).hwnd;
}

WPARAM KeyOf(Button b) {
    switch (b) {
    case Button::Right:
        return MK_RBUTTON;
    case Button::Middle:
        return MK_MBUTTON;
    default:
        return MK_LBUTTON;
    }
}

// The message is handled as the system's own pointer messages are: by the window's
// procedure, then whatever it posted.
void Send(ui::Window& window, UINT message, int x, int y) {
    SendMessageW(HandleOf(window), message, g_held, MAKELPARAM(x, y));
    ui::ProcessPendingEvents();
}

UINT DownOf(Button b) {
    return b == Button::Right    ? WM_RBUTTONDOWN
           : b == Button::Middle ? WM_MBUTTONDOWN
                                 : WM_LBUTTONDOWN;
}
UINT UpOf(Button b) {
    return b == Button::Right ? WM_RBUTTONUP : b == Button::Middle ? WM_MBUTTONUP : WM_LBUTTONUP;
}

} // namespace

void PointerPress(ui::Window& window, int x, int y, Button button) {
    g_held |= KeyOf(button);
    Send(window, DownOf(button), x, y);
}

void PointerRelease(ui::Window& window, int x, int y, Button button) {
    g_held &= ~KeyOf(button);
    Send(window, UpOf(button), x, y);
}

void PointerMove(ui::Window& window, int x, int y) {
    Send(window, WM_MOUSEMOVE, x, y);
}

void KeyPress(ui::Window& window, TestKey key) {
    static constexpr WORD keys[] = {VK_TAB, VK_TAB,  VK_RETURN, VK_SPACE, VK_ESCAPE,
                                    VK_UP,  VK_DOWN, VK_LEFT,   VK_RIGHT};
    const WORD code = keys[static_cast<int>(key)];
    // Shift with Tab as the thread's key state holds it, which the window reads.
    BYTE state[256] = {};
    GetKeyboardState(state);
    const BYTE shiftBefore = state[VK_SHIFT];
    if (key == TestKey::BackTab) {
        state[VK_SHIFT] = 0x80;
        SetKeyboardState(state);
    }
    const HWND hwnd = HandleOf(window);
    SendMessageW(hwnd, WM_KEYDOWN, code, 1);
    ui::ProcessPendingEvents();
    SendMessageW(hwnd, WM_KEYUP, code, 1 | 1u << 30 | 1u << 31);
    ui::ProcessPendingEvents();
    if (key == TestKey::BackTab) {
        state[VK_SHIFT] = shiftBefore;
        SetKeyboardState(state);
    }
}

void ShowAndWait(ui::Window& window) {
    // The system's own pointer rests off the window, so that only the driven events reach it.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    window.show();
    for (int i = 0; i < 100 && !(HandleOf(window) && IsWindowVisible(HandleOf(window))); ++i)
        ui::WaitForEvents(10);
    ui::ProcessPendingEvents();
}

} // namespace qv::test
