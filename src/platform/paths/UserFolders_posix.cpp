/*
 * Finds the user's base folders from environment variables, with fallbacks for some of them, and
 * creates chains of folders on request. The lookups create nothing, so making the folder is a
 * separate step for the caller. MakeOwnFolders has the base built by path first, then walks down
 * the remaining names one descriptor at a time, so that each step starts from the folder that was
 * just checked.
 */
#include "platform/paths/Folder.h"
#include "platform/paths/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
        // HomeFolder hands on a relative HOME as it is, so the test for an absolute path is made
        // here.
        if (home.empty() || home.front() != '/')
            return {};
        folder = home + "/" + underHome;
    }
    // Stopping at one character keeps the root "/" from becoming an empty string.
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
    // Creating a file in a folder takes both write and search permission. AT_EACCESS tests them
    // for the effective ids, which also decide when a file is really made.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return {};
    return folder;
}

bool MakePrivateFolders(const std::string& path) {
    return MakeFolders(path, 0700);
}

namespace {

std::string WithoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// A descriptor that is closed when it goes.
class FolderHandle {
public:
    explicit FolderHandle(int fd) : m_fd(fd) {}
    ~FolderHandle() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    // The swap leaves the former descriptor in `other`, whose destructor closes it. In
    // MakeOwnFolders the parent folder is thus closed at the end of each pass.
    FolderHandle& operator=(FolderHandle&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::string MakeOwnFolders(const std::string& base, std::string_view below) {
    if (!MakePrivateFolders(base))
        return {};
    FolderHandle folder(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string path = WithoutTrailingSlashes(base);
    bool any = false;
    while (!below.empty()) {
        const std::size_t slash = below.find('/');
        const std::string name(below.substr(0, slash));
        // 'quorvel/windows' gives 'quorvel' and leaves 'windows'; the next pass finds no slash,
        // takes the whole rest and leaves `below` empty, which marks the last folder.
        below.remove_prefix(slash == std::string_view::npos ? below.size() : slash + 1);
        if (name.empty())
            continue;
        if (folder.Fd() < 0 || (::mkdirat(folder.Fd(), name.c_str(), 0700) != 0 && errno != EEXIST))
            return {};
        // O_NOFOLLOW refuses a link in the name's place; the checks are made on the
        // folder opened, so that it cannot be swapped in between.
        FolderHandle next(
            ::openat(folder.Fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (next.Fd() < 0 || ::fstat(next.Fd(), &info) != 0 || info.st_uid != ::geteuid())
            return {};
        // The mask takes in the set-id and sticky bits, so 02700 is also reset to 0700.
        if (below.empty() && (info.st_mode & 07777) != 0700 && ::fchmod(next.Fd(), 0700) != 0)
            return {};
        folder = std::move(next);
        path += (path == "/" ? "" : "/") + name;
        any = true;
    }
    return any ? path : std::string();
}

std::string TemporaryFolder() {
    const char* value = std::getenv("TMPDIR");
    return WithoutTrailingSlashes(value && *value == '/' ? value : "/tmp");
}

bool MakeFolders(const std::string& path, mode_t mode) {
    if (path.empty() || path.front() != '/')
        return false;
    // For "/a/b" the prefixes are "/a" and "/a/b": the search starts after the leading slash, and
    // npos makes the last prefix the whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST is also reported for a plain file, so the result rests on this last check.
    return IsFolder(path);
}

} // namespace qv
