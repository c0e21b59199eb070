#include "platform/paths/Folder.h"
#include "platform/paths/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

std::string XdgFolder(const char* variable, const char* underHome) {
    std::string folder;
    if (const char* value = std::getenv(variable); value && *value == '/') {
        folder = value;
    } else {
        const std::string home = HomeFolder();
        if (home.empty() || home.front() != '/')
            return {};
        folder = home + "/" + underHome;
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string RuntimeFolder() {
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    if (!value || *value != '/')
        return {};
    std::string folder = value;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return {};
    return folder;
}

bool MakePrivateFolders(const std::string& path) {
    return MakeFolders(path, 0700);
}

bool MakeFolders(const std::string& path, mode_t mode) {
    if (path.empty() || path.front() != '/')
        return false;
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return IsFolder(path);
}

} // namespace qv
