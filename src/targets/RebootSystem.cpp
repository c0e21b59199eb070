#include "targets/RebootSystem.h"

#include "platform/base/ProductTitles.h"

#include <string>

namespace qv {

void EnableShutdownPrivilege(LaunchHost& host) {
    const Result<sys::RebootPermission> privilege = sys::EnableShutdownPrivilege();
    if (!privilege)
        host.ShowMessage("OpenProcessToken error==" + std::to_string(privilege.Failure().Number()),
                         ui::MessageButtons::Ok, ui::MessageIcon::None, ApplicationTitle);
}

bool RebootSystem(LaunchHost& host) {
    if (IsWindowsNT())
        EnableShutdownPrivilege(host);
    return sys::RequestReboot().HasValue();
}

} // namespace qv
