/*
 * Runs the wine helper as a child process and keeps only its pid. Start finds the executable and
 * launches it with the class and title; later questions read its exit code through
 * ProcessExitCode. A pid of 0 marks a moved-from object, which owns no helper.
 */
#include "platform/base/Error.h"
#include "platform/desktop/WineWindows.h"
#include "platform/paths/DosPath.h"
#include "platform/process/ProcessQuery.h"
#include "platform/process/ProcessStart.h"

#include <csignal>
#include <sys/stat.h>
#include <utility>

namespace qv {
namespace {

constexpr const char* HelperName = "qvfindwindow.exe";

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The helper beside the program, or where an installation puts it, relative to the
// program's own folder.
std::string HelperPath() {
    const std::string folder = dos::ExecutableFolderPosix();
    // Without an absolute folder the result is empty, which Start reports as file not found.
    if (folder.empty() || folder.front() != '/')
        return {};
    std::string path = folder + "/" + HelperName;
#ifdef QV_HELPERS_INSTALLED_DIR
    // The copy beside the program wins. With "../lib/x" as the installed folder, /opt/bin gives
    // /opt/bin/../lib/x/qvfindwindow.exe.
    if (!Exists(path))
        path = folder + "/" QV_HELPERS_INSTALLED_DIR "/" + HelperName;
#endif
    return Exists(path) ? path : std::string();
}

} // namespace

Result<WineWindowWait> WineWindowWait::Start(const std::string& windowClass,
                                             const std::string& windowTitle) {
    const std::string helper = HelperPath();
    if (helper.empty())
        return FileNotFoundError(HelperName);
    // Reaped as it ends: its code stays readable for the questions below.
    const Result<int> pid =
        StartProgram(dos::ToDosPath(helper), {"--class=" + windowClass, "--title=" + windowTitle},
                     Reaping::WhenDone);
    if (!pid)
        return pid.Failure();
    return WineWindowWait(pid.Value());
}

// Zeroing the source leaves one owner, so the helper is not ended twice.
WineWindowWait::WineWindowWait(WineWindowWait&& other) noexcept
    : m_pid(std::exchange(other.m_pid, 0)) {}

WineWindowWait& WineWindowWait::operator=(WineWindowWait&& other) noexcept {
    if (this != &other) {
        this->~WineWindowWait();
        m_pid = std::exchange(other.m_pid, 0);
    }
    return *this;
}

WineWindowWait::~WineWindowWait() {
    // Waiting rules out pid 0, with which kill would signal the caller's whole process group.
    if (Waiting())
        ::kill(m_pid, SIGTERM);
}

bool WineWindowWait::Waiting() const {
    return m_pid > 0 && ProcessExitCode(m_pid) == StillActive;
}

bool WineWindowWait::SawWindowGo() const {
    // Status 2, the helper's answer to unknown arguments, gives false.
    return m_pid > 0 && ProcessExitCode(m_pid) == 0u;
}

} // namespace qv
