#pragma once

#include <memory>
#include <string>

class QWidget;
struct _XDisplay; // Xlib's Display

namespace qv::ui {

struct X11DisplayCloser {
    void operator()(_XDisplay* display) const;
};
using X11Connection = std::unique_ptr<_XDisplay, X11DisplayCloser>;

// A connection of its own to the X display `name` (which must not be empty); none when it
// cannot be opened.
X11Connection OpenX11Display(const std::string& name);

struct WindowStyle;

// Asks the window manager to leave the window out of the task bar
// (_NET_WM_STATE_SKIP_TASKBAR). Does nothing on other platforms than X11.
void MarkSkipTaskbar(QWidget* window);

// Tells the window manager which parts of the frame a bordered window has and what the user
// may do with it (_MOTIF_WM_HINTS), from the window's style: Qt's own hints always allow
// resizing and leave the decorations to the window manager when a window has a caption
// but no buttons. Call it before the window is mapped. Does nothing on other platforms.
void SetFrameHints(QWidget* window, const WindowStyle& style);

} // namespace qv::ui
