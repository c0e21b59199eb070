#include "targets/Waits.h"

#include "platform/desktop/WindowSearch.h"
#include "platform/desktop/WineWindows.h"
#include "platform/process/ProcessQuery.h"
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

bool ShellAndWait(const std::string& commandLine, WindowShow show) {
    const Result<int> pid = StartCommandLine(commandLine, Reaping::ByCaller, show);
    if (!pid || pid.Value() == 0)
        return false;
    WaitForProcess(pid.Value());
    return true;
}

void WaitForProcess(int pid) {
    while (IsProcessRunning(pid))
        WaitPass();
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

void WaitForWineWindow(const std::string& windowClass, const std::string& windowTitle) {
    if (const Result<int> helper = StartWineWindowWait(windowClass, windowTitle)) {
        WaitForProcess(helper.Value());
        if (ProcessExitCode(helper.Value()) == 0u)
            return;
    }
    WaitForWindow(windowClass, windowTitle);
}

} // namespace qv
