#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the program asks of the system about itself: the OS version record and the Windows
// directory. The system's locale is in text/Locale.h.
namespace qv::sys {

// Platform identifiers of the version record. Linux reports one that is neither of the
// two Windows families.
inline constexpr uint32_t PlatformLinux = 0;
inline constexpr uint32_t PlatformWindows9x = 1;
inline constexpr uint32_t PlatformWindowsNT = 2;

struct OsVersion {
    uint32_t majorVersion{0};
    uint32_t minorVersion{0};
    uint32_t buildNumber{0};
    uint32_t platformId{PlatformLinux};
};

// The running kernel: major, minor and patch level of its release ('6.1.0-18-amd64').
OsVersion GetOsVersion();
// The version numbers of a kernel release text; missing numbers are 0.
OsVersion OsVersionFromRelease(std::string_view release);

// The Windows directory in DOS form: $XDG_STATE_HOME/quorvel/windows (default
// ~/.local/state/quorvel/windows), created with mode 0700. Where that cannot be formed (no
// home) or is not a real folder of the user's own (a symbolic link, another user's), the
// same below the runtime folder, else $TMPDIR/quorvel-UID/windows. Also exported to programs
// the menu starts as QUORVEL_WINDIR (POSIX form).
std::string WindowsDirectory();
// The same folder in POSIX form, created and exported as above; empty when none of them can
// be had.
std::string WindowsDirectoryPosix();

// The wine prefix that Windows programs run in: WINEPREFIX when it is an absolute path, else
// ~/.wine, without trailing slashes; empty when there is no home folder. Nothing is created.
std::string WinePrefixFolder();

// The Windows directory of the programs that wine runs: drive_c/windows of the wine prefix,
// created with the prefix's missing folders private to the user; in DOS form, empty when
// there is no home folder.
std::string WineWindowsDirectory();

} // namespace qv::sys
