#pragma once

#include "platform/base/Result.h"

#include <string>

// The windows of the Windows programs that wine runs, as those programs see them: by their
// Win32 class and title. Wine's X11 windows carry the program's name as their class, so the
// question goes to wine itself: a small Windows helper of ours (qvfindwindow.exe, beside
// the program or in its private library folder) asks FindWindowW in the same prefix.
namespace qv {

// Starts the helper, which waits until a top-level window of the class and title (each
// compared without regard to case; empty matches any) has appeared in wine and gone again,
// and then ends with status 0. Gives its pid, which ProcessExitCode (ProcessQuery.h)
// answers for; the caller waits for its end. Fails when the helper is not there or cannot
// be started (no wine).
Result<int> StartWineWindowWait(const std::string& windowClass, const std::string& windowTitle);

} // namespace qv
