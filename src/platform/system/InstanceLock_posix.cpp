#include "platform/paths/UserFolders.h"
#include "platform/system/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace qv {

namespace {

constexpr const char* LockFileName = "/quorvel.lock";

// The lock file in the program's state folder, which is made (0700) when missing; empty
// when there is no such folder.
std::string StateLockPath() {
    std::string state = XdgFolder("XDG_STATE_HOME", ".local/state");
    if (state.empty())
        return {};
    state += "/quorvel";
    return MakePrivateFolders(state) ? state + LockFileName : std::string();
}

// An exclusive lock on one file, released when the object goes.
class HeldFile {
public:
    enum class State { Held, Busy, Unavailable };

    // Busy: another process holds it. Unavailable: no lock can be had there (no file can
    // be made, or the file system does not lock).
    explicit HeldFile(const std::string& path) {
        if (path.empty())
            return;
        // Close-on-exec: programs the menu starts must not keep the lock after it ends.
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            m_state = State::Held;
            return;
        }
        if (errno == EWOULDBLOCK)
            m_state = State::Busy;
        close(fd);
    }
    ~HeldFile() {
        if (m_fd >= 0)
            close(m_fd);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    State state() const { return m_state; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd{-1};
    State m_state{State::Unavailable};
};

} // namespace

// A running copy holds the runtime folder's lock when RuntimeFolder names one, else the
// state folder's. Qt makes a missing runtime folder as the program starts, so a copy may
// find the folder that an earlier copy, still running on the state folder's lock, did not.
// Every start therefore takes the state folder's lock first and looks at the runtime folder
// only while it holds it; a copy that goes on to the runtime folder lets the state folder's
// lock go again once it holds the other.
std::unique_ptr<InstanceLock> InstanceLock::Acquire() {
    HeldFile state(StateLockPath());
    if (state.state() == HeldFile::State::Busy)
        return nullptr;
    if (const std::string runtime = RuntimeFolder(); !runtime.empty()) {
        HeldFile own(runtime + LockFileName);
        if (own.state() == HeldFile::State::Busy)
            return nullptr;
        if (own.state() == HeldFile::State::Held)
            return std::unique_ptr<InstanceLock>(new InstanceLock(own.release()));
    }
    // The state folder's lock, or none at all: then the program runs unguarded.
    return std::unique_ptr<InstanceLock>(new InstanceLock(state.release()));
}

InstanceLock::~InstanceLock() {
    if (m_held >= 0)
        close(static_cast<int>(m_held));
}

} // namespace qv
