// The files go at exit() and on the C run-time's ending signals (SIGTERM, SIGINT, SIGABRT:
// abort among them); the handler removes them and lets the signal end the program.
#include "platform/system/ExitCleanup.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <windows.h>

namespace qv {

namespace {

constexpr std::array<int, 3> EndingSignals{SIGTERM, SIGINT, SIGABRT};

char g_paths[FilesRemovedAtExit::MaxFiles][MAX_PATH];
volatile std::sig_atomic_t g_count = 0;
void (*g_previous[EndingSignals.size()])(int);

void RemoveFiles() {
    for (std::sig_atomic_t i = 0; i < g_count; ++i)
        DeleteFileA(g_paths[i]);
}

void OnEndingSignal(int signal) {
    RemoveFiles();
    g_count = 0;
    for (std::size_t i = 0; i < EndingSignals.size(); ++i)
        if (EndingSignals[i] == signal) {
            std::signal(signal, g_previous[i] == SIG_ERR ? SIG_DFL : g_previous[i]);
            std::raise(signal);
        }
}

void RemoveFilesAtExit() {
    RemoveFiles();
}

} // namespace

FilesRemovedAtExit::FilesRemovedAtExit(const std::vector<std::string>& posixPaths) {
    static const bool atExitSet = std::atexit(RemoveFilesAtExit) == 0;
    (void)atExitSet;
    std::sig_atomic_t count = 0;
    for (const std::string& path : posixPaths) {
        if (count == MaxFiles || path.empty() || path.size() >= MAX_PATH)
            continue;
        std::memcpy(g_paths[count], path.c_str(), path.size() + 1);
        ++count;
    }
    g_count = count;
    for (std::size_t i = 0; i < EndingSignals.size(); ++i) {
        g_previous[i] = std::signal(EndingSignals[i], OnEndingSignal);
        // A signal the program ignores stays ignored.
        if (g_previous[i] == SIG_IGN)
            std::signal(EndingSignals[i], SIG_IGN);
    }
}

FilesRemovedAtExit::~FilesRemovedAtExit() {
    for (std::size_t i = 0; i < EndingSignals.size(); ++i)
        if (g_previous[i] != SIG_IGN)
            std::signal(EndingSignals[i], g_previous[i] == SIG_ERR ? SIG_DFL : g_previous[i]);
    g_count = 0;
}

} // namespace qv
