#pragma once

#include "platform/base/WakeSource.h"

#include <optional>
#include <string>

namespace qv {

// The window style every start asks for: a normal window with the focus.
inline constexpr int NormalFocusWindow = 1;

// Starts a command line and waits, with the window events processed, until its program has
// ended. False when no program could be started.
bool ShellAndWait(const std::string& commandLine, int windowStyle);

// Whether a program that the menu started is still running; false for any other id.
bool IsProcessRunning(int pid);

// Waits, with the window events processed, until a top-level window of the class and title
// has appeared and gone again; an empty class or title matches any. Returns at once
// without a display to search.
void WaitForWindow(const std::string& windowClass, const std::string& windowTitle);

// One pass of a wait: processes the pending window events, then sleeps until the next event
// comes or `source` is signalled (at most `maxMilliseconds`, a net in case a wake-up were
// ever lost); without a source, until the next poll is due. A wait never keeps a processor
// busy.
inline constexpr int PollIntervalMs = 50;
inline constexpr int WakeNetMs = 1000;
void WaitPass(const std::optional<WakeSource>& source = std::nullopt,
              int maxMilliseconds = WakeNetMs);

} // namespace qv
