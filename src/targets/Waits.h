#pragma once

#include "platform/process/ProcessStart.h"

#include <string>

namespace qv {

// Starts a command line, its program's first window shown as `show` says, and waits, with
// the window events processed, until the program has ended. False when no program could be
// started.
bool ShellAndWait(const std::string& commandLine, WindowShow show);

// Waits, with the window events processed, until the program that the menu started as
// `pid` has ended; at once for 0 or any other id.
void WaitForProcess(int pid);

// Whether a program that the menu started is still running; false for any other id.
bool IsProcessRunning(int pid);

// Waits, with the window events processed, until a top-level window of the class and title
// has appeared and gone again; an empty class or title matches any. Returns at once
// without a display to search.
void WaitForWindow(const std::string& windowClass, const std::string& windowTitle);

// WaitForWindow for the window of a Windows program that runs through wine: the class and
// title are those the program gave its window, as a Windows disc names them, matched by
// wine itself. Where wine cannot be asked (its helper is missing), WaitForWindow.
void WaitForWineWindow(const std::string& windowClass, const std::string& windowTitle);

// One pass of a wait: processes the pending window events, then sleeps until the next event
// or the next poll is due, so that a wait never keeps a processor busy.
void WaitPass();

} // namespace qv
