#pragma once

#include "targets/LaunchHost.h"

#include <string>

namespace qv {

// APP: starts the command line from its program's folder and returns at once.
bool ProcessAppTarget(const LaunchContext& context, std::string targ);

// APPWAIT: "command line, wait mode, wait text, window class, window title, closing
// message". Shows the wait dialog, starts the command line and waits for its program
// (unless the mode is NOWAIT) and then for the window to come and go, and ends with the
// closing message.
bool ProcessAppWaitTarget(const LaunchContext& context, const std::string& targ);

} // namespace qv
