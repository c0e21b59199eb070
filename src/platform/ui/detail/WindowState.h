#pragma once

// What a top-level window keeps whatever shows it, and the toolkit's steps for it.
#include "platform/ui/Window.h"

#include <memory>

namespace qv::ui {

struct ControlImpl;

struct WindowState {
    virtual ~WindowState() = default;

    // The toolkit's side.
    virtual void showNative() = 0;
    virtual void hideNative() = 0;
    // Closes the toolkit's window; closingFromCode is set meanwhile.
    virtual void closeNative() = 0;
    // Ends a modal loop that shows the window, if one runs.
    virtual void endModalLoop() = 0;
    virtual bool isActiveNative() const = 0;

    WindowStyle style;
    bool open{false};
    bool closing{false};
    bool closingFromCode{false};
    bool inResize{false};
    double lastWidth{0};
    double lastHeight{0};
};

// The steps of a new window once its control is made: it counts as open (the toolkit's
// window starts open, hidden, 4800 x 3600 twips) and lies in the middle of the screen.
void WindowCreated(Window& window);

// The primary screen's area in pixels; false when there is none.
bool PrimaryScreenPixels(int& left, int& top, int& width, int& height);

// Ends the program's event loop once the events being handled are done.
void QuitEventLoopSoon();

// A window on show inside the work area (pixels): `zoom` below 1 shows it whole where it is
// larger than the area (never when `mayShrink` is false), and its place (left, top, in
// pixels) is moved in as far as its shown size would reach past an edge.
struct WindowFit {
    double zoom{1};
    int left{0};
    int top{0};
};
struct ControlState;
WindowFit FitInWorkArea(const ControlState& window, int areaLeft, int areaTop, int areaWidth,
                        int areaHeight, bool mayShrink);
// The length on the screen of a window's side of `pixels` shown at `zoom`.
int ShownWindowLength(int pixels, double zoom);
// Moves the window's state to the fit's place; true when that moved it.
bool MoveToFit(ControlState& window, const WindowFit& fit);

// Shows or hides the window as its state's `visible` asks, through Window's own steps.
void ApplyWindowVisible(ControlState& window);

// Runs the window's resize handler when its size has changed since it last ran. Takes the
// window's state: it is called while the window is being made too, when its size is the
// one it was made with and the control is not a Window yet.
void NotifyWindowResized(ControlState& window);

} // namespace qv::ui
