#pragma once

#include "platform/ui/detail/WindowState.h"
#include "platform/ui/win32/ControlImpl.h"

#include <memory>
#include <vector>

namespace qv::ui {

// The class of the program's top-level windows, as window searches name it.
inline constexpr wchar_t WindowClassName[] = L"Qv32";

// A top-level window. Its system window is made when it is first shown.
struct WindowImpl : ControlImpl, WindowState {
    WindowImpl();
    ~WindowImpl() override;

    WindowState* windowState() override { return this; }
    void applyGeometry() override;
    void applyVisible() override;
    void applyEnabled() override;
    void applyText() override;
    bool takeFocus() override;

    void showNative() override;
    void hideNative() override;
    void closeNative() override;
    void endModalLoop() override {
        if (modalDone)
            *modalDone = true;
    }
    bool isActiveNative() const override;

    // The window procedure's work.
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    // Gives the focus to a control of the window (nullptr: to none).
    void setFocusTo(ControlImpl* control);
    // A control of the window is going away.
    void forget(ControlImpl* control);
    void applyIcon();

    // Below 1 while the window is larger than the work area: it is shown that much smaller,
    // all of it, its picture stretched to the system window. Its own pixels stay as they are.
    double zoom{1};
    // Whether the window's place or zoom changed to keep it inside the work area.
    bool keepOnScreen();
    // The size of the window on the screen, and a point of its system window in its pixels.
    SIZE shownSize() const;
    POINT fromShown(LPARAM point) const;

    HWND hwnd{nullptr};
    Picture icon;
    HICON bigIcon{nullptr};
    HICON smallIcon{nullptr};
    ControlImpl* focus{nullptr};
    // The control that got the press, and the buttons held.
    ControlImpl* pressed{nullptr};
    int held{0};
    // Set when the modal loop that shows the window is to end; the loop holds it too, as the
    // window may go while it runs.
    std::shared_ptr<bool> modalDone;
    DrawingBuffer buffer;
    // The tool tip of the window: it shows the tip of the control under the pointer (or of
    // the nearest container that has one).
    HWND tip{nullptr};
    const ControlImpl* tipOf{nullptr};
    std::wstring tipText;

private:
    void createTip();
    void updateTip(const MSG& message, ControlImpl* under);
    void create();
    void pointer(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    void keyDown(WPARAM key) override;
    // A key for the program's handlers (of the focused control, else of its containers and
    // the window); false when none takes it.
    bool keyToHandlers(WPARAM key, LPARAM flags, bool press);
};

// The open windows of the program that have a system window.
std::vector<WindowImpl*>& AllWindows();
WindowImpl* WindowOfHandle(HWND hwnd);

// Disables the program's windows but `except` while a modal window or box is shown, and
// enables them again.
std::vector<HWND> DisableProgramWindows(HWND except);
void EnableWindows(const std::vector<HWND>& windows);
// The program's window that lies in front of its others, if one is shown.
HWND FrontProgramWindow();

// The hidden window that owns the windows without a task-bar entry.
HWND OwnerWindow();
// Registers the window classes; false when that fails.
bool RegisterWindowClasses();

// The pointer the program shows over its windows now.
HCURSOR ProgramCursor();

} // namespace qv::ui
