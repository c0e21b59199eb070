#include "targets/Waits.h"

#include "platform/desktop/WindowSearch.h"
#include "platform/desktop/WineWindows.h"
#include "platform/process/ProcessQuery.h"
#include "platform/process/ProcessSession.h"
#include "platform/ui/Events.h"

namespace qv {

namespace {

// How long a pass may sleep when no event comes: an ended program or a closed window is
// noticed within this time.
constexpr int PollIntervalMs = 50;

bool Stopped(const StopRequest& stop) {
    return stop && stop();
}

} // namespace

void WaitPass() {
    ui::WaitForEvents(PollIntervalMs);
}

int StartAndWait(const std::string& commandLine, WindowShow show, const StopRequest& stop) {
    const Result<int> started = StartCommandLine(commandLine, Reaping::ByCaller, show);
    const int pid = started ? started.Value() : 0;
    WaitForProcess(pid, stop);
    return pid;
}

bool ShellAndWait(const std::string& commandLine, WindowShow show, const StopRequest& stop) {
    return StartAndWait(commandLine, show, stop) != 0;
}

void WaitForProcess(int pid, const StopRequest& stop) {
    while (pid != 0 && IsProcessRunning(pid) && !Stopped(stop))
        WaitPass();
}

bool IsProcessRunning(int pid) {
    const std::optional<uint32_t> code = ProcessExitCode(pid);
    return code && *code == StillActive;
}

void WaitForWindow(const std::string& windowClass, const std::string& windowTitle,
                   const StopRequest& stop) {
    if (!WindowSearchAvailable())
        return;
    while (!TopLevelWindowExists(windowClass, windowTitle)) {
        if (Stopped(stop))
            return;
        WaitPass();
        if (!WindowSearchAvailable())
            return; // the display went away: nothing can show up any more
    }
    while (TopLevelWindowExists(windowClass, windowTitle) && !Stopped(stop))
        WaitPass();
}

void WaitForProgramWindow(const std::string& windowClass, const std::string& windowTitle, int pid,
                          const StopRequest& stop) {
    if (SearchSeesStartedPrograms()) {
        WaitForWindow(windowClass, windowTitle, stop);
        return;
    }
    bool seen = false;
    while (!Stopped(stop)) {
        const bool shown =
            WindowSearchAvailable() && TopLevelWindowExists(windowClass, windowTitle);
        if (shown)
            seen = true;
        else if (seen || SessionProcesses(pid).empty())
            return;
        WaitPass();
    }
}

void WaitForWineWindow(const std::string& windowClass, const std::string& windowTitle,
                       const StopRequest& stop) {
    // The helper is ended with the wait, however the wait ends.
    Result<WineWindowWait> helper = WineWindowWait::Start(windowClass, windowTitle);
    if (helper) {
        while (helper.Value().Waiting() && !Stopped(stop))
            WaitPass();
        if (Stopped(stop) || helper.Value().SawWindowGo())
            return;
    }
    WaitForWindow(windowClass, windowTitle, stop);
}

} // namespace qv
