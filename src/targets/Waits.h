#pragma once

#include "platform/process/ProcessStart.h"

#include <functional>
#include <string>

namespace qv {

// The user's way out of a wait, asked on every pass: true ends the wait. Empty: none.
using StopRequest = std::function<bool()>;

// Starts a command line, its program's first window shown as `show` says, and waits, with
// the window events processed, until its program has ended or the user stops the wait.
// False when no program could be started.
bool ShellAndWait(const std::string& commandLine, WindowShow show, const StopRequest& stop = {});
// The same, giving the program's process id (0 when none could be started).
int StartAndWait(const std::string& commandLine, WindowShow show, const StopRequest& stop = {});

// Waits, with the window events processed, until the program that the menu started as
// `pid` has ended or the user stops the wait; at once for 0 or any other id.
void WaitForProcess(int pid, const StopRequest& stop = {});

// Whether a program that the menu started is still running; false for any other id.
bool IsProcessRunning(int pid);

// Waits, with the window events processed, until a top-level window of the class and title
// has appeared and gone again, or the user stops the wait; an empty class or title matches
// any. Returns at once without a display to search.
void WaitForWindow(const std::string& windowClass, const std::string& windowTitle,
                   const StopRequest& stop = {});

// The window wait of a program the menu started as `pid`. Where the search sees the
// program's windows, WaitForWindow. Where it may not (no X display, or a Wayland display
// on which the program's windows are its own), the wait also ends once no process of the
// program's session is left and the window was not seen: the window, if any, has gone with
// them.
void WaitForProgramWindow(const std::string& windowClass, const std::string& windowTitle, int pid,
                          const StopRequest& stop = {});

// WaitForWindow for the window of a Windows program that runs through wine: the class and
// title are those the program gave its window, as a Windows disc names them, matched by
// wine itself. Where wine cannot be asked (its helper is missing), WaitForWindow.
void WaitForWineWindow(const std::string& windowClass, const std::string& windowTitle,
                       const StopRequest& stop = {});

// One pass of a wait: processes the pending window events, then sleeps until the next event
// or the next poll is due, so that a wait never keeps a processor busy.
void WaitPass();

} // namespace qv
