#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the program asks of the system about itself: the OS version record, the system's
// default locale as a Windows locale id, and the Windows directory.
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

// The system's default locale as a Windows locale id (1033 for en-US). The locale text is
// QUORVEL_SYSTEM_LOCALE when set (a test hook), else the system's configured locale, else
// the process locale.
uint32_t SystemDefaultLocaleId();
// The configured locale text: LANG, else LC_MESSAGES, of the first of the files that names
// one; then LC_ALL, LC_MESSAGES, LANG of the environment. Empty when none is set.
std::string SystemLocaleName(const std::vector<std::string>& localeFiles = {"/etc/locale.conf",
                                                                            "/etc/default/locale"});
// A POSIX locale text ('de_DE.UTF-8', 'de_DE@collation=phonebook') as a Windows locale id;
// 'C', 'POSIX' and an empty text count as en-US; an unknown locale gives 0.
uint32_t LocaleIdFromName(std::string_view localeName);

// The Windows directory in DOS form: $XDG_STATE_HOME/quorvel/windows (default
// ~/.local/state/quorvel/windows), created with mode 0700. Also exported to programs the
// menu starts as QUORVEL_WINDIR (POSIX form).
std::string WindowsDirectory();
// The same folder in POSIX form, created and exported as above; empty when there is no home.
std::string WindowsDirectoryPosix();

// The Windows directory of the programs that wine runs: drive_c/windows of the wine prefix
// (WINEPREFIX, else ~/.wine), created with the prefix's missing folders private to the user;
// in DOS form, empty when there is no home folder.
std::string WineWindowsDirectory();

} // namespace qv::sys
