/*
 * Holds the part of a window's life that needs no system calls: opening, the close query, closing,
 * fitting into a work area and reporting size changes. The platform code supplies the native steps
 * through WindowState and calls in here when a window is created or its geometry changes. The open
 * flag and the count of open windows change together, and finishClose() ends the event loop when
 * the count reaches zero.
 */
#include "platform/ui/Window.h"

#include "platform/ui/detail/ControlState.h"
#include "platform/ui/detail/Handlers.h"
#include "platform/ui/detail/WindowState.h"

#include <algorithm>

namespace qv::ui {

namespace {

int g_openWindows = 0;

WindowState& WindowOf(const Window& w) {
    return *StateOf(w).windowState();
}

} // namespace

// A zoomed length stays at least one pixel: 1 at zoom 0.25 rounds to 0 and becomes 1.
int ShownWindowLength(int pixels, double zoom) {
    return zoom == 1 ? pixels : std::max(1, RoundEven(pixels * zoom));
}

// A window of 1600 by 600 pixels in an area of 1280 by 720 gets zoom 0.8, is shown 1280 by 480,
// and its top lies at most 240 pixels below the area's top.
WindowFit FitInWorkArea(const ControlState& window, int areaLeft, int areaTop, int areaWidth,
                        int areaHeight, bool mayShrink) {
    const int w = window.pixelWidth(), h = window.pixelHeight();
    WindowFit fit;
    if ((w > areaWidth || h > areaHeight) && mayShrink && w > 0 && h > 0)
        fit.zoom =
            std::min(static_cast<double>(areaWidth) / w, static_cast<double>(areaHeight) / h);
    const int x = TwipsToPixels(window.left), y = TwipsToPixels(window.top);
    // The near edge is limited last, so a window that is too large and may not shrink still shows
    // its left and top.
    fit.left =
        std::max(areaLeft, std::min(x, areaLeft + areaWidth - ShownWindowLength(w, fit.zoom)));
    fit.top = std::max(areaTop, std::min(y, areaTop + areaHeight - ShownWindowLength(h, fit.zoom)));
    return fit;
}

// Compares whole pixels, so a place that already rounds to the right pixel keeps its twips: 100
// twips round to pixel 7 and are not changed to 105.
bool MoveToFit(ControlState& window, const WindowFit& fit) {
    bool moved = false;
    if (fit.left != TwipsToPixels(window.left)) {
        window.left = fit.left * TwipsPerPixel;
        moved = true;
    }
    if (fit.top != TwipsToPixels(window.top)) {
        window.top = fit.top * TwipsPerPixel;
        moved = true;
    }
    return moved;
}

void ApplyWindowVisible(ControlState& d) {
    if (!d.self)
        return;
    auto* window = static_cast<Window*>(d.self);
    if (d.visible)
        window->show();
    else
        window->hide();
}

void NotifyWindowResized(ControlState& d) {
    WindowState* const state = d.windowState();
    if (!state || !d.self)
        return;
    WindowState& w = *state;
    // A size that the handler itself sets is not recorded here, so the next notification after it
    // still counts as a change.
    if (w.inResize || (d.width == w.lastWidth && d.height == w.lastHeight))
        return;
    w.lastWidth = d.width;
    w.lastHeight = d.height;
    Window& window = *static_cast<Window*>(d.self);
    if (!window.onResize)
        return;
    w.inResize = true;
    InvokeHandler(window.onResize);
    w.inResize = false;
}

void WindowCreated(Window& window) {
    ++g_openWindows;
    window.centreOnScreen();
}

Window::~Window() {
    WindowState& w = WindowOf(*this);
    if (w.open) {
        w.open = false;
        --g_openWindows;
    }
    w.endModalLoop();
    StateOf(*this).self = nullptr;
}

const std::string& Window::caption() const {
    return StateOf(*this).text;
}
void Window::setCaption(const std::string& text) {
    ControlState& d = StateOf(*this);
    if (text == d.text)
        return;
    d.text = text;
    d.applyText();
}

void Window::centreOnScreen() {
    int left = 0, top = 0, width = 0, height = 0;
    if (!PrimaryScreenPixels(left, top, width, height))
        return;
    move((width * TwipsPerPixel - this->width()) / 2 + left * TwipsPerPixel,
         (height * TwipsPerPixel - this->height()) / 2 + top * TwipsPerPixel);
}

void Window::show() {
    WindowState& w = WindowOf(*this);
    if (!w.open) {
        w.open = true;
        ++g_openWindows;
    }
    StateOf(*this).visible = true;
    w.showNative();
}

void Window::hide() {
    StateOf(*this).visible = false;
    WindowOf(*this).hideNative();
}

void Window::close() {
    WindowState& w = WindowOf(*this);
    if (!w.open || w.closing)
        return;
    if (!runCloseQuery(UnloadMode::FromCode))
        return;
    finishClose();
}

bool Window::isOpen() const {
    return WindowOf(*this).open;
}
bool Window::isActive() const {
    return WindowOf(*this).isActiveNative();
}

bool Window::runCloseQuery(int unloadMode) {
    bool cancel = false;
    if (onQueryUnload)
        InvokeHandler([&] { onQueryUnload(cancel, unloadMode); });
    return !cancel;
}

void Window::finishClose() {
    WindowState& w = WindowOf(*this);
    if (!w.open || w.closing)
        return;
    // Set before onUnload runs, so that a close() from that handler returns at once; the window
    // still counts as open there.
    w.closing = true;
    if (onUnload)
        InvokeHandler(onUnload);
    w.closingFromCode = true;
    w.closeNative();
    w.closingFromCode = false;
    StateOf(*this).visible = false;
    w.open = false;
    w.closing = false;
    --g_openWindows;
    w.endModalLoop();
    // A window opened by onUnload is in the count by now, and the loop then goes on.
    if (g_openWindows == 0)
        QuitEventLoopSoon();
}

int Window::OpenWindowCount() {
    return g_openWindows;
}

} // namespace qv::ui
