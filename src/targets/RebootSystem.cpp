/*
 * Requests a restart in two steps, permission and then the reboot itself, both waiting through the
 * same pair of callbacks so that the program's end can cut either short.
 */
#include "targets/RebootSystem.h"

#include "platform/base/ProductTitles.h"
#include "targets/Waits.h"

#include <string>

namespace qv {

namespace {

// The second callback holds a reference to host, which must outlive the returned value.
sys::BusWait WaitOf(LaunchHost& host, const RestartBounds& bounds) {
    return {[] { WaitPass(); }, [&host] { return host.ProgramEnding(); }, bounds.connect,
            bounds.call};
}

} // namespace

void EnableShutdownPrivilege(LaunchHost& host, const RestartBounds& bounds) {
    const Result<sys::RebootPermission> privilege =
        sys::EnableShutdownPrivilege(WaitOf(host, bounds));
    if (!privilege && !host.ProgramEnding())
        host.ShowMessage("OpenProcessToken error==" + std::to_string(privilege.Failure().Number()),
                         ui::MessageButtons::Ok, ui::MessageIcon::None, ApplicationTitle);
}

bool RebootSystem(LaunchHost& host, const RestartBounds& bounds) {
    if (IsWindowsNT())
        EnableShutdownPrivilege(host, bounds);
    // A refused permission does not stop the restart: the request is still made unless the program
    // is ending.
    if (host.ProgramEnding())
        return false;
    return sys::RequestReboot(bounds.reboot, WaitOf(host, bounds)).HasValue();
}

} // namespace qv
