/*
 * Finds the user's base folders from environment variables and creates folder chains, accepting
 * absolute Windows paths only. Values read from the environment pass through FromAnsi, and paths
 * go through ToAnsi before each system call. The mode arguments have no effect on the folders
 * made.
 */
#include "platform/paths/UserFolders.h"
#include "platform/text/AnsiText.h"

#include <cstdlib>
#include <windows.h>

namespace qv {
namespace {

// "C:\x" and "C:/x" pass, but "C:x" does not, since it depends on the drive's current folder.
bool IsAbsolute(std::string_view path) {
    return (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) ||
           (path.size() >= 2 && path[0] == '\\' && path[1] == '\\');
}

std::string WithoutTrailingSeparators(std::string folder) {
    // Three characters are kept so that "C:\" stays a root; "C:" would mean the drive's current
    // folder.
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(ToAnsi(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// The user's profile folder.
std::string HomeFolder() {
    if (const char* profile = std::getenv("USERPROFILE"); profile && IsAbsolute(profile))
        return WithoutTrailingSeparators(FromAnsi(profile));
    return {};
}

std::string XdgFolder(const char* variable, const char* underHome) {
    if (const char* value = std::getenv(variable); value && IsAbsolute(value))
        return WithoutTrailingSeparators(FromAnsi(value));
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    std::string folder = home + "\\" + underHome;
    // `underHome` comes with forward slashes: '.local/state' ends up as '.local\state'.
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    return WithoutTrailingSeparators(folder);
}

// Windows has no runtime folder of the user's session.
std::string RuntimeFolder() {
    return {};
}

bool MakePrivateFolders(const std::string& path) {
    return MakeFolders(path, 0700);
}

// The folders inherit the protection of the folder they are made in (the user's profile
// is the user's own); the mode has no meaning here.
bool MakeFolders(const std::string& path, mode_t /*mode*/) {
    // The system call takes a null-terminated string, so an embedded null would cut the path short
    // and name another folder.
    if (!IsAbsolute(path) || path.find('\0') != std::string::npos)
        return false;
    const std::size_t rootEnd = path[1] == ':' ? 3 : path.find_first_of("\\/", 2);
    for (std::size_t slash = path.find_first_of("\\/", rootEnd);;
         slash = path.find_first_of("\\/", slash + 1)) {
        // "C:\a\b" is searched from index 3, past the drive root, which gives "C:\a" and then the
        // whole path.
        const std::string prefix = path.substr(0, slash);
        if (!IsFolder(prefix) && !CreateDirectoryA(ToAnsi(prefix).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return IsFolder(path);
}

} // namespace qv
