#include "platform/ui/Window.h"
#include "platform/ui/detail/X11Support.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
// Xlib comes last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace qv::ui {

namespace {

// Qt's X display, none on other platforms.
Display* X11Display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The Motif window manager hints: which fields are given, the functions the user may use, the
// decorations of the frame.
constexpr long MwmHintsFunctions = 1L << 0, MwmHintsDecorations = 1L << 1;
constexpr long MwmFuncResize = 1L << 1, MwmFuncMove = 1L << 2, MwmFuncMinimize = 1L << 3,
               MwmFuncMaximize = 1L << 4, MwmFuncClose = 1L << 5;
constexpr long MwmDecorBorder = 1L << 1, MwmDecorResizeHandle = 1L << 2, MwmDecorTitle = 1L << 3,
               MwmDecorMenu = 1L << 4, MwmDecorMinimize = 1L << 5, MwmDecorMaximize = 1L << 6;

} // namespace

void X11DisplayCloser::operator()(_XDisplay* display) const {
    if (display)
        XCloseDisplay(display);
}

X11Connection OpenX11Display(const std::string& name) {
    return X11Connection(name.empty() ? nullptr : XOpenDisplay(name.c_str()));
}

void SetFrameHints(QWidget* window, const WindowStyle& style) {
    Display* display = X11Display();
    if (!display || !window)
        return;
    long functions = MwmFuncMove;
    long decorations = MwmDecorBorder | MwmDecorTitle;
    if (style.resizable) {
        functions |= MwmFuncResize;
        decorations |= MwmDecorResizeHandle;
    }
    if (style.minMaxButtons) {
        functions |= MwmFuncMinimize | MwmFuncMaximize;
        decorations |= MwmDecorMinimize | MwmDecorMaximize;
    }
    if (style.closeButton)
        functions |= MwmFuncClose;
    if (style.systemMenu)
        decorations |= MwmDecorMenu;
    // Format 32 properties are passed to Xlib as longs.
    const long hints[5] = {MwmHintsFunctions | MwmHintsDecorations, functions, decorations, 0, 0};
    const ::Window win = static_cast<::Window>(window->winId());
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, win, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
    XFlush(display);
}

void MarkSkipTaskbar(QWidget* window) {
    Display* display = X11Display();
    if (!display || !window)
        return;
    const ::Window win = static_cast<::Window>(window->winId());
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom skip = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);

    // The property itself, for a window that is not mapped yet or has no window manager.
    bool present = false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, win, state, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
            present = present || atoms[i] == skip;
        XFree(data);
    }
    if (!present)
        XChangeProperty(display, win, state, XA_ATOM, 32, PropModeAppend,
                        reinterpret_cast<const unsigned char*>(&skip), 1);

    // And the request to a running window manager.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = win;
    event.xclient.message_type = state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // add
    event.xclient.data.l[1] = static_cast<long>(skip);
    event.xclient.data.l[3] = 1; // from a normal application
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

} // namespace qv::ui
