/*
 * Holds a single-instance lock as an flock on a file in a per-user folder. Acquire gives null only
 * when another holder has the lock; if the folder or file cannot be had, it still returns an
 * object, with descriptor -1, so callers must not read non-null as proof of a lock.
 */
#include "platform/InstanceLock.h"

#include "platform/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string LockFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && IsDirectory(runtime))
        return runtime;
    std::string state = XdgFolder("XDG_STATE_HOME", ".local/state");
    if (state.empty())
        return {};
    state += "/quorvel";
    return MakePrivateFolders(state) ? state : std::string();
}

} // namespace

std::unique_ptr<InstanceLock> InstanceLock::Acquire() {
    const std::string folder = LockFolder();
    if (folder.empty())
        return std::unique_ptr<InstanceLock>(new InstanceLock(-1));
    const std::string path = folder + "/quorvel.lock";
    // Close-on-exec: programs the menu starts must not keep the lock after it ends.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return std::unique_ptr<InstanceLock>(new InstanceLock(-1));
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno and the test below must see the flock
        // result.
        const int err = errno;
        close(fd);
        if (err == EWOULDBLOCK)
            return nullptr;
        return std::unique_ptr<InstanceLock>(new InstanceLock(-1));
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock() {
    // Closing the descriptor releases the flock; the lock file itself stays in place.
    if (m_fd >= 0)
        close(m_fd);
}

} // namespace qv
