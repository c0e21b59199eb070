#pragma once

#include "platform/process/ProcessStart.h"

#include <string>

namespace qv {

// Starts a command line (its program asked to show its window in `windowStyle`, every start
// asks for NormalFocusWindow) and waits, with the window events processed, until its program has
// ended. False when no program could be started.
bool ShellAndWait(const std::string& commandLine, int windowStyle);

// Whether a program that the menu started is still running; false for any other id.
bool IsProcessRunning(int pid);

// Waits, with the window events processed, until a top-level window of the class and title
// has appeared and gone again; an empty class or title matches any. Returns at once
// without a display to search.
void WaitForWindow(const std::string& windowClass, const std::string& windowTitle);

// One pass of a wait: processes the pending window events, then sleeps until the next event
// or the next poll is due, so that a wait never keeps a processor busy.
void WaitPass();

} // namespace qv
