#pragma once

#include "platform/base/Error.h"

#include <string>

namespace qv {

namespace ui {
class Window;
} // namespace ui

// The message of an error that ends start-up: the description, "(", the number, ").", a
// line break and "Quorvel execution terminated.".
std::string StartupErrorText(const Error& error);

// Reports an error raised while the settings and screens were read, in one message box with
// the stop icon and OK, then closes the wait dialog and the main window (which was never
// shown); with the task-bar window that follows it, the program's last window is gone.
void ReportStartupError(const Error& error, ui::Window& waitDialog, ui::Window& mainWindow);

} // namespace qv
