#pragma once

#include "targets/LaunchHost.h"

#include <string>

namespace qv {

// What APP starts: its program (the first word, blanks and commas separating), the
// program's folder, made the current directory, and the command line started there: the
// argument with every occurrence of the folder removed, ignoring case, and a backslash
// that then leads it dropped. So 'SETUP\SETUP.EXE' starts '.EXE' in SETUP, as on Windows.
struct AppStart {
    std::string program;
    std::string folder;
    std::string commandLine;
};
AppStart ReadAppTarget(const std::string& targ);

// APP: starts the command line from its program's folder and returns at once.
bool ProcessAppTarget(const LaunchContext& context, std::string targ);

// APPWAIT: "command line, wait mode, wait text, window class, window title, closing
// message". Shows the wait dialog, starts the command line and waits for its program
// (unless the mode is NOWAIT) and then for the window to come and go, and ends with the
// closing message.
bool ProcessAppWaitTarget(const LaunchContext& context, const std::string& targ);

} // namespace qv
