#include "targets/Waits.h"

#include "platform/base/Error.h"
#include "platform/desktop/WindowSearch.h"
#include "platform/process/ProcessQuery.h"
#include "platform/process/ProcessStart.h"
#include "platform/ui/Events.h"

namespace qv {

namespace {

// How long a pass may sleep when no event comes: an ended program or a closed window is
// noticed within this time.
constexpr int PollIntervalMs = 50;

} // namespace

void WaitPass() {
    ui::WaitForEvents(PollIntervalMs);
}

bool ShellAndWait(const std::string& commandLine, int windowStyle) {
    int pid = 0;
    try {
        pid = StartCommandLine(commandLine, Reaping::ByCaller, windowStyle);
    } catch (const Error&) {
        return false;
    }
    if (pid == 0)
        return false;
    while (IsProcessRunning(pid))
        WaitPass();
    return true;
}

bool IsProcessRunning(int pid) {
    const std::optional<uint32_t> code = ProcessExitCode(pid);
    return code && *code == StillActive;
}

void WaitForWindow(const std::string& windowClass, const std::string& windowTitle) {
    if (!WindowSearchAvailable())
        return;
    while (!TopLevelWindowExists(windowClass, windowTitle)) {
        WaitPass();
        if (!WindowSearchAvailable())
            return; // the display went away: nothing can show up any more
    }
    while (TopLevelWindowExists(windowClass, windowTitle))
        WaitPass();
}

} // namespace qv
