#include "platform/ui/Window.h"

#include "platform/ui/detail/ControlState.h"
#include "platform/ui/detail/Handlers.h"
#include "platform/ui/detail/WindowState.h"

namespace qv::ui {

namespace {

int g_openWindows = 0;

WindowState& WindowOf(const Window& w) {
    return *StateOf(w).windowState();
}

} // namespace

void NotifyWindowResized(Window& window) {
    WindowState& w = WindowOf(window);
    const ControlState& d = StateOf(window);
    if (w.inResize || (d.width == w.lastWidth && d.height == w.lastHeight))
        return;
    w.lastWidth = d.width;
    w.lastHeight = d.height;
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
    if (g_openWindows == 0)
        QuitEventLoopSoon();
}

int Window::OpenWindowCount() {
    return g_openWindows;
}

} // namespace qv::ui
