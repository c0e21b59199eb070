#include "targets/Waits.h"

#include "platform/desktop/WindowSearch.h"
#include "platform/desktop/WineWindows.h"
#include "platform/process/ProcessQuery.h"
#include "platform/process/ProcessSession.h"
#include "platform/ui/Events.h"

#include <algorithm>
#include <memory>

namespace qv {

namespace {

bool Stopped(const StopRequest& stop) {
    return stop && stop();
}

} // namespace

void WaitPass(const std::optional<WakeSource>& source, int maxMilliseconds) {
    if (source)
        ui::WaitForEvents(maxMilliseconds, std::span(&*source, 1));
    else
        ui::WaitForEvents(std::min(maxMilliseconds, PollIntervalMs));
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
    if (pid == 0)
        return;
    // Woken by the program's end where the system tells of it.
    const std::unique_ptr<ProcessEndSignal> ended = ProcessEndSignal::For(pid);
    while (IsProcessRunning(pid) && !Stopped(stop))
        WaitPass(ended ? std::optional(ended->Source()) : std::nullopt);
}

bool IsProcessRunning(int pid) {
    const std::optional<uint32_t> code = ProcessExitCode(pid);
    return code && *code == StillActive;
}

void WaitForWindow(const std::string& windowClass, const std::string& windowTitle,
                   const StopRequest& stop) {
    if (!WindowSearchAvailable())
        return;
    // Woken by the display's news of windows made, changed or gone.
    while (!TopLevelWindowExists(windowClass, windowTitle)) {
        if (Stopped(stop))
            return;
        WaitPass(WindowSearchChangeSource());
        if (!WindowSearchAvailable())
            return; // the display went away: nothing can show up any more
    }
    while (TopLevelWindowExists(windowClass, windowTitle) && !Stopped(stop))
        WaitPass(WindowSearchChangeSource());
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
