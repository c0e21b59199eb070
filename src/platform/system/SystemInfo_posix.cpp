/*
 * Fills the version record from uname and chooses the folders that serve as Windows directories.
 * WindowsDirectoryPosix tries its candidates in turn and exports the outcome; WindowsDirectory
 * only turns that result into DOS form. The wine side is independent of it: WineWindowsDirectory
 * builds on WinePrefixFolder. No folder is cached here, so every call reads its surroundings
 * again.
 */
#include "platform/paths/DosPath.h"
#include "platform/paths/UserFolders.h"
#include "platform/system/SystemInfo.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace qv::sys {
namespace {

// Leaves pos on the first character that is no digit, where the caller looks for a dot. Without a
// digit the result is 0 and pos stays put.
uint32_t ReadNumber(std::string_view text, size_t& pos) {
    uint64_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + static_cast<uint64_t>(text[pos] - '0');
        // Clamping on every digit keeps the next multiplication within 64 bits; a longer run of
        // digits is still consumed and gives 4294967295.
        if (value > std::numeric_limits<uint32_t>::max())
            value = std::numeric_limits<uint32_t>::max();
        ++pos;
    }
    return static_cast<uint32_t>(value);
}

} // namespace

// '6.1.0-18-amd64' gives 6, 1 and 0, ending at the dash; '6.8-rc1' gives 6 and 8 with build 0. The
// platform stays PlatformLinux, the record's default.
OsVersion OsVersionFromRelease(std::string_view release) {
    OsVersion version;
    size_t pos = 0;
    version.majorVersion = ReadNumber(release, pos);
    if (pos < release.size() && release[pos] == '.') {
        ++pos;
        version.minorVersion = ReadNumber(release, pos);
        if (pos < release.size() && release[pos] == '.') {
            ++pos;
            version.buildNumber = ReadNumber(release, pos);
        }
    }
    return version;
}

OsVersion GetOsVersion() {
    utsname name{};
    if (::uname(&name) != 0)
        return {};
    return OsVersionFromRelease(name.release);
}

std::string WindowsDirectoryPosix() {
    // The state folder's, else (no home to form it from, or something other than a folder
    // of the user's own at its name) the runtime folder's, else one of the user's own in the
    // temporary folder: always a private folder, never one that a link leads elsewhere.
    constexpr std::string_view Below = "quorvel/windows";
    std::string folder;
    if (const std::string state = XdgFolder("XDG_STATE_HOME", ".local/state"); !state.empty())
        folder = MakeOwnFolders(state, Below);
    if (const std::string runtime = RuntimeFolder(); folder.empty() && !runtime.empty())
        folder = MakeOwnFolders(runtime, Below);
    if (folder.empty())
        folder = MakeOwnFolders(TemporaryFolder(),
                                "quorvel-" + std::to_string(::geteuid()) + "/windows");
    // The variable follows the result both ways, so an inherited or earlier value does not outlast
    // a failure.
    if (folder.empty())
        ::unsetenv("QUORVEL_WINDIR");
    else
        ::setenv("QUORVEL_WINDIR", folder.c_str(), 1);
    return folder;
}

std::string WinePrefixFolder() {
    std::string prefix;
    // A relative or empty WINEPREFIX counts as unset.
    if (const char* value = std::getenv("WINEPREFIX"); value && *value == '/') {
        prefix = value;
    } else {
        const std::string home = HomeFolder();
        if (home.empty() || home.front() != '/')
            return {};
        prefix = home + "/.wine";
    }
    // The size test keeps a prefix of '/' from becoming empty, which WineWindowsDirectory reads as
    // no home folder.
    while (prefix.size() > 1 && prefix.back() == '/')
        prefix.pop_back();
    return prefix;
}

std::string WineWindowsDirectory() {
    const std::string prefix = WinePrefixFolder();
    if (prefix.empty())
        return {};
    const std::string folder = prefix + "/drive_c/windows";
    MakePrivateFolders(folder);
    return dos::ToDosPath(folder);
}

std::string WindowsDirectory() {
    const std::string folder = WindowsDirectoryPosix();
    return folder.empty() ? std::string() : dos::ToDosPath(folder);
}

} // namespace qv::sys
