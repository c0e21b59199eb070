#pragma once

class QWidget;

namespace qv::ui {

// Asks the window manager to leave the window out of the task bar
// (_NET_WM_STATE_SKIP_TASKBAR). Does nothing on other platforms than X11.
void MarkSkipTaskbar(QWidget* window);

} // namespace qv::ui
