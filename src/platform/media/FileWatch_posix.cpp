#include "platform/media/ChangeSignal.h"
#include "platform/media/FileWatch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string_view>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {
namespace {

constexpr uint32_t FileEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
// A folder on the path: its entry for the next name, and the folder itself. No event that
// can happen to an entry's own inode (attributes, writes): asking for one makes the kernel
// mark every entry of the folder, a pass over a folder of thousands of files.
constexpr uint32_t FolderEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM |
                                  IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

// File systems whose changes are all made through this kernel, so that inotify sees them.
bool ReportsChanges(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0)
        return false;
    constexpr std::array<unsigned long, 10> Local = {
        0xEF53,     // ext2, ext3, ext4
        0x58465342, // xfs
        0x9123683E, // btrfs
        0x01021994, // tmpfs
        0x858458F6, // ramfs
        0x9660,     // iso9660
        0x15013346, // udf
        0x4D44,     // vfat
        0x2011BAB0, // exfat
        0x794C7630, // overlay
    };
    const auto type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFul;
    return std::find(Local.begin(), Local.end(), type) != Local.end();
}

// An absolute path without empty, '.' or '..' components.
bool IsPlainAbsolute(const std::string& path) {
    if (path.size() < 2 || path.front() != '/' || path.back() == '/')
        return false;
    for (size_t begin = 1; begin <= path.size();) {
        const size_t slash = std::min(path.find('/', begin), path.size());
        const std::string_view name = std::string_view(path).substr(begin, slash - begin);
        if (name.empty() || name == "." || name == "..")
            return false;
        begin = slash + 1;
    }
    return true;
}

// The device and inode of the regular file the path names itself; none for anything else.
std::optional<std::pair<dev_t, ino_t>> RegularFileItself(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

} // namespace

// The process's one inotify instance and its mount-table poll, shared by every watch.
class FileWatcher {
public:
    // Never destroyed: a watch held by an object with static storage may end after it.
    static FileWatcher& Instance() {
        static FileWatcher* const watcher = std::make_unique<FileWatcher>().release();
        return *watcher;
    }
    FileWatcher() {
        pthread_atfork([] { Instance().m_lock.lock(); }, [] { Instance().m_lock.unlock(); },
                       [] { Instance().ForgetInChild(); });
    }

    std::unique_ptr<FileWatch> Start(const std::string& path);
    bool Changed(FileWatch& watch);
    void Stop(FileWatch& watch);
    std::optional<WakeSource> ChangeSource();

private:
    struct Subscriber {
        FileWatch* watch;
        std::string name; // the entry that matters in a folder; empty for the file itself
    };
    // The file a watch was started on: a change of the mounts matters to it only where its
    // path now leads to another file.
    struct WatchedFile {
        std::string path;
        std::pair<dev_t, ino_t> identity;
    };

    bool OpenLocked();
    void CloseLocked();
    void ForgetInChild();
    // Takes every queued event; whether there was anything.
    bool PollLocked();
    bool NewsMayWait() const;
    bool ReadEventsLocked();
    void MarkAllLocked();
    void MarkMovedByMountsLocked();
    void Dispatch(const inotify_event& event);
    bool AddLocked(FileWatch& watch, const std::string& path, uint32_t events, std::string name);
    void RemoveLocked(FileWatch& watch);

    std::mutex m_lock;
    int m_inotify{-1};
    int m_mounts{-1};
    int m_epoll{-1}; // both of the above: one cheap wait tells whether either has news
    std::atomic<bool> m_signalled{false}; // the kernel signals queued events (ChangeSignal)
    std::atomic<unsigned> m_generation{1};
    std::unordered_map<int, std::vector<Subscriber>> m_byDescriptor;
    std::unordered_map<FileWatch*, std::vector<int>> m_descriptors;
    std::unordered_map<FileWatch*, WatchedFile> m_files;
};

bool FileWatcher::OpenLocked() {
    if (m_inotify >= 0)
        return true;
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0)
        return false;
    // The kernel flags this open file on every mount and unmount after the open.
    m_mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event inotifyReady{EPOLLIN, {.fd = m_inotify}};
    epoll_event mountsChanged{EPOLLPRI, {.fd = m_mounts}};
    if (m_mounts < 0 || m_epoll < 0 ||
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_inotify, &inotifyReady) != 0 ||
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_mounts, &mountsChanged) != 0) {
        CloseLocked();
        return false;
    }
    m_signalled = change_signal::Arrange(m_inotify);
    return true;
}

void FileWatcher::CloseLocked() {
    if (m_inotify >= 0)
        ::close(m_inotify);
    if (m_mounts >= 0)
        ::close(m_mounts);
    if (m_epoll >= 0)
        ::close(m_epoll);
    m_inotify = m_mounts = m_epoll = -1;
    m_signalled = false;
    MarkAllLocked();
    m_byDescriptor.clear();
    m_descriptors.clear();
    m_files.clear();
    ++m_generation;
}

// A forked child shares the open instance with its parent; it lets go of it (reading
// from it would take the parent's events) and starts its own when it needs one.
void FileWatcher::ForgetInChild() {
    change_signal::ForgetInChild();
    CloseLocked();
    m_lock.unlock(); // taken by the forking thread before the fork
}

void FileWatcher::MarkAllLocked() {
    for (auto& [watch, descriptors] : m_descriptors)
        watch->m_changed = true;
}

// A mount or unmount elsewhere (another program's removable medium, a test's image) leaves
// a watched path leading to the same file; one on the path makes it lead to another, or to
// nothing.
void FileWatcher::MarkMovedByMountsLocked() {
    for (auto& [watch, file] : m_files)
        if (RegularFileItself(file.path) != std::optional(file.identity))
            watch->m_changed = true;
}

void FileWatcher::Dispatch(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) {
        MarkAllLocked();
        return;
    }
    const auto found = m_byDescriptor.find(event.wd);
    if (found == m_byDescriptor.end())
        return;
    const std::string_view name =
        event.len > 0 ? std::string_view(event.name, ::strnlen(event.name, event.len))
                      : std::string_view();
    for (const Subscriber& subscriber : found->second)
        if (name.empty() || subscriber.name.empty() || subscriber.name == name)
            subscriber.watch->m_changed = true;
    if (event.mask & IN_IGNORED) {
        // The kernel dropped the watch (the file or folder is gone, or unmounted).
        for (const Subscriber& subscriber : found->second) {
            auto& list = m_descriptors[subscriber.watch];
            list.erase(std::remove(list.begin(), list.end(), event.wd), list.end());
        }
        m_byDescriptor.erase(found);
    }
}

bool FileWatcher::PollLocked() {
    std::array<epoll_event, 2> ready{};
    int count = 0;
    do
        count = ::epoll_wait(m_epoll, ready.data(), ready.size(), 0);
    while (count < 0 && errno == EINTR);
    if (count < 0) {
        MarkAllLocked();
        return true;
    }
    bool events = false;
    bool news = false;
    for (int i = 0; i < count; ++i) {
        if (ready[i].data.fd == m_mounts) {
            // (The kernel reports each change of the mounts to one poll.)
            MarkMovedByMountsLocked();
            news = true;
        } else if (ready[i].events & (EPOLLERR | EPOLLHUP)) {
            MarkAllLocked();
            news = true;
        } else {
            events = true;
        }
    }
    return (events && ReadEventsLocked()) || news;
}

// On the thread the kernel signals, no signal since the last poll means no event queued:
// the signal is raised inside the writer's system call, and it is taken by this thread
// before it returns from any system call of its own. Elsewhere only a poll can tell.
bool FileWatcher::NewsMayWait() const {
    if (!m_signalled || !change_signal::ArrivesOnThisThread())
        return true;
    return change_signal::TakePending();
}

bool FileWatcher::ReadEventsLocked() {
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    bool read = false;
    for (;;) {
        const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0 && errno != EAGAIN)
                MarkAllLocked();
            return read || n < 0;
        }
        read = true;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            // The kernel pads each name so that the next event is aligned.
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            Dispatch(*event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        // Room was left for another event: the queue was empty.
        if (static_cast<size_t>(n) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer)
            return true;
    }
}

bool FileWatcher::AddLocked(FileWatch& watch, const std::string& path, uint32_t events,
                            std::string name) {
    const int wd = ::inotify_add_watch(m_inotify, path.c_str(), events | IN_MASK_ADD);
    if (wd < 0)
        return false;
    m_byDescriptor[wd].push_back({&watch, std::move(name)});
    m_descriptors[&watch].push_back(wd);
    return true;
}

void FileWatcher::RemoveLocked(FileWatch& watch) {
    m_files.erase(&watch);
    const auto found = m_descriptors.find(&watch);
    if (found == m_descriptors.end())
        return;
    for (const int wd : found->second) {
        const auto subscribers = m_byDescriptor.find(wd);
        if (subscribers == m_byDescriptor.end())
            continue;
        auto& list = subscribers->second;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const Subscriber& s) { return s.watch == &watch; }),
                   list.end());
        if (list.empty()) {
            ::inotify_rm_watch(m_inotify, wd);
            m_byDescriptor.erase(subscribers);
        }
    }
    m_descriptors.erase(found);
}

std::unique_ptr<FileWatch> FileWatcher::Start(const std::string& path) {
    if (!IsPlainAbsolute(path))
        return nullptr;
    const std::lock_guard guard(m_lock);
    if (!OpenLocked())
        return nullptr;
    // Events already queued concern the watches there are, not this one.
    PollLocked();
    auto watch = std::make_unique<FileWatch>(FileWatch::Key{});
    watch->m_generation = m_generation.load();
    // Folders from the root down, then the file, none through a symbolic link (a folder
    // watch fails on a link; the file must be a regular file itself): a name swapped on
    // the way after its folder is watched is reported, and one swapped before fails here.
    bool ok = true;
    std::string folder = "/";
    for (size_t begin = 1; ok && begin < path.size();) {
        const size_t slash = path.find('/', begin);
        const bool last = slash == std::string::npos;
        const std::string name = path.substr(begin, last ? std::string::npos : slash - begin);
        ok = ReportsChanges(folder) && AddLocked(*watch, folder, FolderEvents, name);
        if (last)
            break;
        folder = path.substr(0, slash);
        begin = slash + 1;
    }
    ok = ok && ReportsChanges(path) && AddLocked(*watch, path, FileEvents | IN_DONT_FOLLOW, {});
    const std::optional<std::pair<dev_t, ino_t>> identity =
        ok ? RegularFileItself(path) : std::nullopt;
    if (!identity) {
        RemoveLocked(*watch);
        watch->m_generation = 0; // nothing left to stop: the lock is held here
        return nullptr;
    }
    m_files[watch.get()] = {path, *identity};
    return watch;
}

bool FileWatcher::Changed(FileWatch& watch) {
    if (watch.m_changed.load())
        return true;
    // With no signal since the last poll every queued event has been dispatched, by that
    // poll under the lock, so the watch's flag is the answer and the lock is not needed.
    if (m_signalled.load() && change_signal::ArrivesOnThisThread() && !change_signal::Pending() &&
        watch.m_generation.load() == m_generation.load())
        return false;
    const std::lock_guard guard(m_lock);
    if (watch.m_generation != m_generation || m_inotify < 0)
        return true;
    if (!watch.m_changed && NewsMayWait())
        PollLocked();
    return watch.m_changed;
}

void FileWatcher::Stop(FileWatch& watch) {
    const std::lock_guard guard(m_lock);
    if (watch.m_generation == m_generation)
        RemoveLocked(watch);
}

std::optional<WakeSource> FileWatcher::ChangeSource() {
    const std::lock_guard guard(m_lock);
    if (!OpenLocked())
        return std::nullopt;
    const bool news = PollLocked();
    return WakeSource{m_epoll, news};
}

std::optional<WakeSource> FileWatch::ChangeSource() {
    return FileWatcher::Instance().ChangeSource();
}

std::unique_ptr<FileWatch> FileWatch::Start(const std::string& path) {
    return FileWatcher::Instance().Start(path);
}

FileWatch::~FileWatch() {
    if (m_generation != 0)
        FileWatcher::Instance().Stop(*this);
}

bool FileWatch::Changed() {
    return FileWatcher::Instance().Changed(*this);
}

} // namespace qv
