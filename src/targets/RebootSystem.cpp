#include "targets/RebootSystem.h"

#include "platform/base/ProductTitles.h"

#include <string>

namespace qv {

void EnableShutdownPrivilege(LaunchHost& host) {
    const sys::PrivilegeResult privilege = sys::EnableShutdownPrivilege();
    if (!privilege.tokenOpened)
        host.ShowMessage("OpenProcessToken error==" + std::to_string(privilege.error),
                         ui::MessageButtons::Ok, ui::MessageIcon::None, ApplicationTitle);
}

bool RebootSystem(LaunchHost& host) {
    if (IsWindowsNT())
        EnableShutdownPrivilege(host);
    return sys::RequestReboot();
}

} // namespace qv
