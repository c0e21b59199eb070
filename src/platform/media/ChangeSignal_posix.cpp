#include "platform/media/ChangeSignal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace qv::change_signal {
namespace {

// Set from the signal handler and the mount-table thread, so lock-free by necessity.
std::atomic<bool> g_pending{true};
std::atomic<bool> g_mountWatchRunning{false};
// Each arrangement has a number; the arranging thread remembers the one it holds.
std::atomic<std::uint64_t> g_arrangement{0};
thread_local std::uint64_t t_heldArrangement = 0;

static_assert(std::atomic<bool>::is_always_lock_free);

void OnSignal(int) {
    g_pending.store(true);
}

bool InstallHandler() {
    struct sigaction current {};
    if (::sigaction(SIGIO, nullptr, &current) != 0)
        return false;
    const bool ours = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == OnSignal;
    if (ours)
        return true;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL)
        return false; // someone else's
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGIO, &action, nullptr) == 0;
}

bool SignalOpenOnThisThread() {
    sigset_t mask;
    return ::pthread_sigmask(SIG_BLOCK, nullptr, &mask) == 0 && !sigismember(&mask, SIGIO);
}

// The kernel flags an open mount table on every mount and unmount after its open.
void WatchMounts(int table) {
    for (;;) {
        pollfd wait{table, POLLPRI, 0};
        const int ready = ::poll(&wait, 1, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (wait.revents & POLLNVAL)) {
            g_mountWatchRunning.store(false);
            g_pending.store(true);
            ::close(table);
            return;
        }
        if (wait.revents & (POLLPRI | POLLERR))
            g_pending.store(true);
    }
}

// One thread for the life of the process (a forked child starts its own), with every
// signal blocked so that none meant for the program lands there.
bool StartMountWatch() {
    if (g_mountWatchRunning.load())
        return true;
    const int table = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (table < 0)
        return false;
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    bool started = true;
    try {
        std::thread(WatchMounts, table).detach();
    } catch (const std::system_error&) {
        started = false;
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (!started) {
        ::close(table);
        return false;
    }
    g_mountWatchRunning.store(true);
    return true;
}

} // namespace

bool Arrange(int inotifyDescriptor) {
    if (!InstallHandler() || !SignalOpenOnThisThread())
        return false;
    const int flags = ::fcntl(inotifyDescriptor, F_GETFL);
    const f_owner_ex owner{F_OWNER_TID, ::gettid()};
    if (flags < 0 || ::fcntl(inotifyDescriptor, F_SETOWN_EX, &owner) != 0)
        return false;
    if (::fcntl(inotifyDescriptor, F_SETFL, flags | O_ASYNC) != 0)
        return false;
    if (!StartMountWatch()) {
        ::fcntl(inotifyDescriptor, F_SETFL, flags);
        return false;
    }
    g_pending.store(true);
    t_heldArrangement = g_arrangement.fetch_add(1) + 1;
    return true;
}

bool ArrivesOnThisThread() {
    return t_heldArrangement != 0 && t_heldArrangement == g_arrangement.load() &&
           g_mountWatchRunning.load();
}

bool TakePending() {
    return g_pending.exchange(false);
}

bool Pending() {
    return g_pending.load();
}

void ForgetInChild() {
    g_mountWatchRunning.store(false);
    g_arrangement.fetch_add(1);
    t_heldArrangement = 0;
    g_pending.store(true);
}

} // namespace qv::change_signal
