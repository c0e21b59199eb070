#pragma once

#include "platform/base/WakeSource.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace qv {

// Tells whether a file may have changed since the watch began. The file, every folder
// above it and the mount table are watched by the process's single inotify instance; the
// kernel queues the events in the changing process's own system call, so a change made
// before a call of Changed() is reported by it. On the thread that the kernel signals when
// events are queued (ChangeSignal), a call with no signal since the last costs no system
// call; elsewhere it costs one poll.
class FileWatch {
public:
    // A watch on the regular file at a canonical absolute path, or nullptr where changes
    // could go unreported: no inotify, the watch limit reached, a file system that does
    // not report changes (network file systems), a path through a symbolic link.
    static std::unique_ptr<FileWatch> Start(const std::string& path);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // True once anything has happened that could change what the path names: a write or
    // attribute change of the file, a name on the path created, removed or renamed, a
    // mount or unmount, lost events. Stays true.
    bool Changed();

    // What a wait for a change of any watched file can sleep on: the process's watch, which
    // the kernel signals when it queues news of a change. Takes the news queued so far (the
    // watches that it concerns are marked changed; `ready` says there was some). Nothing
    // where the process cannot watch files.
    static std::optional<WakeSource> ChangeSource();

    // Made by Start only.
    class Key {
        friend class FileWatcher;
        Key() = default;
    };
    explicit FileWatch(Key) {}

private:
    friend class FileWatcher;

    // Written under the watcher's lock; read without it on the signalled thread.
    std::atomic<bool> m_changed{false};
    std::atomic<unsigned> m_generation{0};
};

} // namespace qv
