/*
 * Takes the version record and the Windows directory from the ANSI system calls;
 * WindowsDirectoryPosix does the directory lookup that both other directory functions return.
 */
#include "platform/system/SystemInfo.h"
#include "platform/text/AnsiText.h"

#include <windows.h>

namespace qv::sys {

OsVersion GetOsVersion() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    // A failed query still names the NT family, so the version word built from it has its top bit
    // clear.
    if (!GetVersionExA(&info))
        return {0, 0, 0, PlatformWindowsNT};
    return {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber, info.dwPlatformId};
}

std::string WindowsDirectoryPosix() {
    char folder[MAX_PATH + 1] = {};
    const UINT n = GetWindowsDirectoryA(folder, sizeof folder);
    // The call returns 0 on failure and the needed size when the buffer is too small.
    if (n == 0 || n >= sizeof folder)
        return {};
    return FromAnsi(std::string_view(folder, n));
}

std::string WindowsDirectory() {
    return WindowsDirectoryPosix();
}

// The programs the menu starts are Windows programs, with the same Windows directory.
std::string WineWindowsDirectory() {
    return WindowsDirectory();
}

} // namespace qv::sys
