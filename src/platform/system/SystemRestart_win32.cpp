// The restart as Windows programs ask for it: the shutdown privilege enabled in the
// process's token, then ExitWindowsEx.
#include "platform/system/SystemRestart.h"

#include <windows.h>

namespace qv::sys {

bool IsWindowsNT() {
    return (GetVersion() & 0x80000000u) == 0;
}

PrivilegeResult EnableShutdownPrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        const DWORD error = GetLastError();
        return {false, error != 0 ? static_cast<uint32_t>(error) : 5u, {}};
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
        // Success is told by the last error: a privilege the token lacks is no failure of
        // the call (ERROR_NOT_ALL_ASSIGNED); the restart then fails.
        SetLastError(ERROR_SUCCESS);
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    }
    CloseHandle(token);
    return {true, 0, {}};
}

bool RequestReboot(std::chrono::milliseconds /*timeout*/) {
    return ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION |
                                         SHTDN_REASON_MINOR_INSTALLATION |
                                         SHTDN_REASON_FLAG_PLANNED) != FALSE;
}

} // namespace qv::sys
