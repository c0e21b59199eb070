// The restart as Windows programs ask for it: the shutdown privilege enabled in the
// process's token, then ExitWindowsEx.
#include "platform/system/ErrorText.h"
#include "platform/system/SystemRestart.h"

#include <windows.h>

namespace qv::sys {
namespace {} // namespace

bool IsWindowsNT() {
    return (GetVersion() & 0x80000000u) == 0;
}

// Neither step waits for another process: the bounds and passes of `BusWait` have nothing
// to bound here.
Result<RebootPermission> EnableShutdownPrivilege(const BusWait& /*wait*/) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        const DWORD error = GetLastError();
        return Error(error != 0 ? static_cast<int>(error) : 5,
                     "the process's token cannot be opened (" + sys::SystemErrorText(error) + ")");
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    RebootPermission permission;
    if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
        // Success is told by the last error: a privilege the token lacks is no failure of
        // the call (ERROR_NOT_ALL_ASSIGNED); the restart then fails.
        SetLastError(ERROR_SUCCESS);
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
        if (GetLastError() == ERROR_NOT_ALL_ASSIGNED)
            permission.noAnswer = "the user does not hold the shutdown privilege";
    } else {
        permission.noAnswer =
            "the shutdown privilege is unknown (" + sys::SystemErrorText(GetLastError()) + ")";
    }
    CloseHandle(token);
    return permission;
}

Result<void> RequestReboot(std::chrono::milliseconds /*timeout*/, const BusWait& /*wait*/) {
    if (ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_INSTALLATION |
                                      SHTDN_REASON_FLAG_PLANNED))
        return {};
    const DWORD error = GetLastError();
    return Error(error != 0 ? static_cast<int>(error) : 5,
                 "the system refused to restart (" + sys::SystemErrorText(error) + ")");
}

} // namespace qv::sys
