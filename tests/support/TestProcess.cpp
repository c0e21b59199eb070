/*
 * Starts a program by fork and execve with a changed copy of the environment, waits for it with a
 * bound and reaps it. m_pid holds the state: the constructor sets it, and waitForEnd and stop set
 * it back to -1 once the child is reaped, after which both return at once. The free functions at
 * the end find programs and read one line from a descriptor under a deadline.
 */
#include "support/TestProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qv::test {

namespace {

// Inherited entries named in `changes` are dropped before the new values are added, so no changed
// variable occurs twice. With A=1 and an empty B, the result holds one A=1 and no B.
std::vector<std::string> ChangedEnvironment(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!changes.contains(text.substr(0, text.find('='))))
            entries.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty())
            entries.push_back(name + "=" + value);
    return entries;
}

// The pointers lead into the strings' own buffers, so `texts` must stay alive and unchanged until
// execve has run. The closing null is how execve finds the end.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

TestProcess::TestProcess(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& environment, int keepOpen,
                         int keepOpenAs) {
    std::vector<std::string> arguments = argv;
    // Both lists are built before the fork, because allocating memory in the child is not
    // async-signal-safe.
    std::vector<std::string> variables = ChangedEnvironment(environment);
    const auto argp = Pointers(arguments);
    const auto envp = Pointers(variables);
    // Read before the fork for the child to compare: if the parent dies before prctl takes effect,
    // no signal will come, and the changed getppid() makes the child quit.
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("cannot start " + argv.at(0));
    if (m_pid == 0) {
        // Only async-signal-safe calls here. The program ends with the test process, even
        // when a crash skips every destructor of the test.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
            _exit(127);
        // The copy made by dup2 lacks the close-on-exec flag, so it survives execve even when
        // `keepOpen` itself does not.
        if (keepOpen >= 0 && dup2(keepOpen, keepOpenAs) < 0)
            _exit(127);
        // execve does not search PATH, so argv[0] must be a path; it returns only on failure.
        execve(argp[0], argp.data(), envp.data());
        _exit(127);
    }
}

TestProcess::~TestProcess() {
    stop();
}

bool TestProcess::waitForEnd(std::chrono::milliseconds bound) {
    if (m_pid < 0)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(m_pid, &status, WNOHANG);
        // ECHILD means there is no child left to collect: it counts as ended, but the exit code
        // stays -1. An end by SIGTERM (15) gives 143.
        if (ended == m_pid || (ended < 0 && errno == ECHILD)) {
            if (ended == m_pid)
                m_exitCode = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
            m_pid = -1;
            return true;
        }
        // Tested after waitpid, so even a bound of zero looks at the child once.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void TestProcess::stop() {
    if (m_pid < 0)
        return;
    kill(m_pid, SIGTERM);
    if (!waitForEnd(std::chrono::seconds(5))) {
        // SIGKILL cannot be caught, so the wait may block. The exit code stays -1 on this path.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

std::string HelperProgram(const std::string& name) {
    if (const char* bin = std::getenv("QV_BIN_DIR"); bin && *bin)
        return std::string(bin) + "/" + name;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        // Without a colon, substr takes all that is left. An empty folder, as in "a::b", is
        // skipped.
        const std::string folder(rest.substr(0, colon));
        if (const std::string path = folder + "/" + name;
            !folder.empty() && access(path.c_str(), X_OK) == 0)
            return path;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return {};
}

std::string ReadFirstLine(int fd, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::string text;
    for (;;) {
        // Worked out anew each round, so interruptions and partial lines do not extend the bound.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {};
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return {};
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // At the end of the stream, text without a newline is dropped.
        if (got <= 0)
            return {};
        text.append(buffer, static_cast<std::size_t>(got));
        // Bytes read beyond the newline are lost to later readers of the descriptor.
        if (const auto end = text.find('\n'); end != std::string::npos)
            return text.substr(0, end);
    }
}

} // namespace qv::test
