#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qv::test {

// A program a test starts (never through a shell) and owns: stopped and reaped at the end
// unless it has ended and been waited for, and sent SIGTERM by the kernel should the test
// process die first.
class TestProcess {
public:
    // Starts `argv[0]` with the test's environment, changed by `environment` (an empty
    // value removes the variable). Extra descriptors: `keepOpen` is passed to the child as
    // descriptor `keepOpenAs` (another number). Throws when it cannot be forked; a program
    // that cannot be run ends at once with status 127.
    explicit TestProcess(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& environment = {},
                         int keepOpen = -1, int keepOpenAs = -1);
    ~TestProcess();
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // Waits up to `bound` for the program to end; true when it has.
    bool waitForEnd(std::chrono::milliseconds bound);
    // Once waitForEnd has seen the end: the exit status, or 128 + the signal that ended it;
    // -1 before that.
    int exitCode() const { return m_exitCode; }
    // Sends SIGTERM, then SIGKILL when it has not ended within a few seconds, and reaps it.
    void stop();

private:
    pid_t m_pid{-1};
    int m_exitCode{-1};
};

// The first line a program writes to the descriptor, within `bound`; empty when it closes
// the descriptor first or the bound passes.
std::string ReadFirstLine(int fd, std::chrono::milliseconds bound);

// The folder of the test executables, where the helper programs are built.
std::string HelperProgram(const std::string& name);

// The path of a program found on PATH, empty when there is none.
std::string FindOnPath(const std::string& name);

} // namespace qv::test
