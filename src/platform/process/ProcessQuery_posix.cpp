#include "platform/process/ChildTable.h"
#include "platform/process/ProcessQuery.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unordered_map>

namespace qv {
namespace {

// Ended children whose code is kept; older ones are forgotten.
constexpr size_t RememberedEndedChildren = 64;
// The stack of a thread that only waits for one child.
constexpr size_t WatcherStackBytes = 256 * 1024;

uint32_t ExitCodeOf(int status) {
    if (WIFEXITED(status))
        return static_cast<uint32_t>(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return 128u + static_cast<uint32_t>(WTERMSIG(status));
    return 0;
}

// waitpid with no wait, restarted when a signal interrupts it.
pid_t WaitNoHang(pid_t pid, int& status) {
    pid_t result;
    do
        result = ::waitpid(pid, &status, WNOHANG);
    while (result < 0 && errno == EINTR);
    return result;
}

// Every child started and not yet reaped, and the codes of the last ones that ended. Only
// pids entered here are ever waited for, each by its own pid: the children of other parts
// of the program (Qt, GLib) keep their status.
class ChildTable {
public:
    // Never destroyed: the threads that wait for children may still finish one while the
    // process ends, after static objects are gone.
    static ChildTable& Instance() {
        static ChildTable& table = *std::unique_ptr<ChildTable>(new ChildTable).release();
        return table;
    }

    int Start(const std::function<int()>& spawn, bool reapWhenDone) {
        const std::lock_guard guard(m_lock);
        ReapUnwatchedLocked();
        const int pid = spawn();
        if (pid <= 0)
            return pid;
        // A pid comes back only after its former owner was reaped: a code kept for it is stale.
        std::erase_if(m_ended, [pid](const auto& entry) { return entry.first == pid; });
        Child& child = m_running[pid];
        child.reapWhenDone = reapWhenDone;
        child.watched = reapWhenDone && StartWatcher(pid);
        return pid;
    }

    std::optional<uint32_t> ExitCode(int pid) {
        if (pid <= 0) // 0 and negative pids name groups of processes to waitpid
            return std::nullopt;
        const std::lock_guard guard(m_lock);
        ReapUnwatchedLocked();
        if (const auto it = m_running.find(pid); it != m_running.end()) {
            int status = 0;
            const pid_t result = WaitNoHang(pid, status);
            if (result == 0)
                return StillActive;
            EraseLocked(it);
            if (result != pid) // reaped behind our back (SIGCHLD ignored): no code to tell
                return std::nullopt;
            return RecordLocked(pid, status);
        }
        for (const auto& [endedPid, code] : m_ended)
            if (endedPid == pid)
                return code;
        return std::nullopt;
    }

    void ReapWhenDone(bool onlyUnwatched) {
        const std::lock_guard guard(m_lock);
        ReapWhenDoneLocked(onlyUnwatched);
    }

private:
    struct Child {
        bool reapWhenDone = false;
        bool watched = false; // a thread waits for it
    };

    ChildTable() {
        // A forked child has none of these children: it starts with an empty table.
        pthread_atfork([] { Instance().m_lock.lock(); }, [] { Instance().m_lock.unlock(); },
                       [] {
                           ChildTable& table = Instance();
                           table.m_running.clear();
                           table.m_ended.clear();
                           table.m_unwatched = 0;
                           table.m_lock.unlock();
                       });
    }

    uint32_t RecordLocked(pid_t pid, int status) {
        const uint32_t code = ExitCodeOf(status);
        if (m_ended.size() >= RememberedEndedChildren)
            m_ended.pop_front();
        m_ended.emplace_back(pid, code);
        return code;
    }

    using Iterator = std::unordered_map<pid_t, Child>::iterator;

    Iterator EraseLocked(Iterator it) {
        if (it->second.reapWhenDone && !it->second.watched)
            --m_unwatched;
        return m_running.erase(it);
    }

    // Reaps the reap-when-done children that have ended (all, or those without a thread).
    void ReapWhenDoneLocked(bool onlyUnwatched) {
        for (auto it = m_running.begin(); it != m_running.end();) {
            const Child& child = it->second;
            int status = 0;
            pid_t result = 0;
            if (child.reapWhenDone && (!onlyUnwatched || !child.watched))
                result = WaitNoHang(it->first, status);
            if (result == 0) {
                ++it;
                continue;
            }
            if (result == it->first)
                RecordLocked(it->first, status);
            it = EraseLocked(it);
        }
    }

    void ReapUnwatchedLocked() {
        if (m_unwatched > 0)
            ReapWhenDoneLocked(true);
    }

    // A thread that sleeps in the kernel until the child has ended, then reaps it. The
    // wait leaves the child as it is (WNOWAIT): the reaping happens under the lock, so a
    // query at the same moment sees either the running child or its recorded code.
    bool StartWatcher(pid_t pid) {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0)
            return CountUnwatched();
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_attr_setstacksize(&attr, WatcherStackBytes);
        // The thread takes no signal meant for the process (SIGIO, SIGINT, SIGTERM...).
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        pthread_t thread;
        const int failed = pthread_create(&thread, &attr, &Watch,
                                          reinterpret_cast<void*>(static_cast<intptr_t>(pid)));
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        pthread_attr_destroy(&attr);
        return failed == 0 || CountUnwatched();
    }

    bool CountUnwatched() {
        ++m_unwatched;
        return false;
    }

    static void* Watch(void* argument) {
        const auto pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(argument));
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 &&
               errno == EINTR) {
        }
        Instance().Finish(pid);
        return nullptr;
    }

    // The watcher's end: the child has ended (or a query reaped it first).
    void Finish(pid_t pid) {
        const std::lock_guard guard(m_lock);
        const auto it = m_running.find(pid);
        if (it == m_running.end() || !it->second.watched)
            return;
        int status = 0;
        const pid_t result = WaitNoHang(pid, status);
        if (result == 0) { // not ended after all: leave it to the polls
            it->second.watched = false;
            ++m_unwatched;
            return;
        }
        EraseLocked(it);
        if (result == pid)
            RecordLocked(pid, status);
    }

    std::mutex m_lock;
    std::unordered_map<pid_t, Child> m_running;
    std::deque<std::pair<pid_t, uint32_t>> m_ended; // oldest first
    size_t m_unwatched = 0;                         // reap-when-done children without a thread
};

} // namespace

namespace children {

int Start(const std::function<int()>& spawn, bool reapWhenDone) {
    return ChildTable::Instance().Start(spawn, reapWhenDone);
}

void Adopt(int pid, bool reapWhenDone) {
    ChildTable::Instance().Start([pid] { return pid; }, reapWhenDone);
}

} // namespace children

std::optional<uint32_t> ProcessExitCode(int pid) {
    return ChildTable::Instance().ExitCode(pid);
}

void ReapFinishedChildren() {
    ChildTable::Instance().ReapWhenDone(false);
}

} // namespace qv
