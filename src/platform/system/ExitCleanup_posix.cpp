#include "platform/system/ExitCleanup.h"

#include <array>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace qv {

namespace {

// The signals whose default action ends the process and that a handler can catch, as a
// session's end, a terminal or an abort sends them.
constexpr std::array<int, 5> EndingSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT};

// What the handler reads: plain storage, written before the handlers are installed and
// cleared after they are gone, so that reading it in a handler needs no lock.
char g_paths[FilesRemovedAtExit::MaxFiles][PATH_MAX];
volatile sig_atomic_t g_count = 0;
struct sigaction g_previous[EndingSignals.size()];

// Async-signal-safe: unlink only.
void RemoveFiles() {
    for (sig_atomic_t i = 0; i < g_count; ++i)
        ::unlink(g_paths[i]);
}

void OnEndingSignal(int signal) {
    RemoveFiles();
    g_count = 0;
    for (std::size_t i = 0; i < EndingSignals.size(); ++i) {
        if (EndingSignals[i] != signal)
            continue;
        // What the signal did before, done now: it is blocked while this handler runs, so
        // the raised one arrives as the handler returns.
        ::sigaction(signal, &g_previous[i], nullptr);
        ::raise(signal);
    }
}

void RemoveFilesAtExit() {
    RemoveFiles();
}

} // namespace

FilesRemovedAtExit::FilesRemovedAtExit(const std::vector<std::string>& posixPaths) {
    static const bool atExitSet = std::atexit(RemoveFilesAtExit) == 0;
    (void)atExitSet;
    sig_atomic_t count = 0;
    for (const std::string& path : posixPaths) {
        if (count == MaxFiles || path.empty() || path.size() >= PATH_MAX)
            continue;
        std::memcpy(g_paths[count], path.c_str(), path.size() + 1);
        ++count;
    }
    g_count = count;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : EndingSignals)
        sigaddset(&action.sa_mask, signal);
    for (std::size_t i = 0; i < EndingSignals.size(); ++i) {
        ::sigaction(EndingSignals[i], nullptr, &g_previous[i]);
        // A signal the program ignores stays ignored: it ends nothing.
        if (g_previous[i].sa_handler != SIG_IGN)
            ::sigaction(EndingSignals[i], &action, nullptr);
    }
}

FilesRemovedAtExit::~FilesRemovedAtExit() {
    for (std::size_t i = 0; i < EndingSignals.size(); ++i)
        if (g_previous[i].sa_handler != SIG_IGN)
            ::sigaction(EndingSignals[i], &g_previous[i], nullptr);
    g_count = 0;
}

} // namespace qv
