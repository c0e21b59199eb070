#include "targets/Waits.h"

#include "platform/base/Error.h"
#include "platform/desktop/WindowSearch.h"
#include "platform/process/ProcessQuery.h"
#include "platform/process/ProcessStart.h"
#include "platform/ui/Events.h"

#include <algorithm>
#include <memory>

namespace qv {

void WaitPass(const std::optional<WakeSource>& source, int maxMilliseconds) {
    if (source)
        ui::WaitForEvents(maxMilliseconds, std::span(&*source, 1));
    else
        ui::WaitForEvents(std::min(maxMilliseconds, PollIntervalMs));
}

bool ShellAndWait(const std::string& commandLine, int /*windowStyle*/) {
    int pid = 0;
    try {
        pid = StartCommandLine(commandLine);
    } catch (const Error&) {
        return false;
    }
    if (pid == 0)
        return false;
    // Woken by the program's end where the system tells of it.
    const std::unique_ptr<ProcessEndSignal> ended = ProcessEndSignal::For(pid);
    while (IsProcessRunning(pid))
        WaitPass(ended ? std::optional(ended->Source()) : std::nullopt);
    return true;
}

bool IsProcessRunning(int pid) {
    const std::optional<uint32_t> code = ProcessExitCode(pid);
    return code && *code == StillActive;
}

void WaitForWindow(const std::string& windowClass, const std::string& windowTitle) {
    if (!WindowSearchAvailable())
        return;
    // Woken by the display's news of windows made, changed or gone.
    while (!TopLevelWindowExists(windowClass, windowTitle)) {
        WaitPass(WindowSearchChangeSource());
        if (!WindowSearchAvailable())
            return; // the display went away: nothing can show up any more
    }
    while (TopLevelWindowExists(windowClass, windowTitle))
        WaitPass(WindowSearchChangeSource());
}

} // namespace qv
