#include "platform/process/ProcessQuery.h"
#include "platform/process/ProcessStart.h"
#include "support/ChildProgram.h"

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using qv::ProcessExitCode;
using qv::StartCommandLine;
using qv::StillActive;
using qv::test::WaitForExitCode;

namespace {

// exit_after by its POSIX path (drive Z:), quoted in case the path holds blanks.
std::string ExitAfter(int milliseconds, int code) {
    return "\"Z:" + qv::test::ExitAfterProgram() + "\" " + std::to_string(milliseconds) + " " +
           std::to_string(code);
}

TEST(ProcessExitCode, IsStillActiveWhileTheChildRuns) {
    EXPECT_EQ(StillActive, 259u);
    const int pid = StartCommandLine(ExitAfter(10000, 0)).Value();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(ProcessExitCode(pid), StillActive);
    EXPECT_EQ(ProcessExitCode(pid), StillActive);
    // A stopped child has not ended.
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    EXPECT_EQ(ProcessExitCode(pid), StillActive);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    // A signal's end reads as 128 + its number.
    EXPECT_EQ(WaitForExitCode(pid), 128u + SIGKILL);
}

TEST(ProcessEndSignal, IsSignalledWhenTheChildEndsAndOnlyForChildren) {
    const int pid = StartCommandLine(ExitAfter(300, 4)).Value();
    const std::unique_ptr<qv::ProcessEndSignal> ended = qv::ProcessEndSignal::For(pid);
    ASSERT_TRUE(ended);
    pollfd ready{static_cast<int>(ended->Source().native), POLLIN, 0};
    // A signal (the child's own SIGCHLD among them) may cut a poll short.
    const auto pollReady = [&](int timeoutMs) {
        int result;
        do
            result = ::poll(&ready, 1, timeoutMs);
        while (result < 0 && errno == EINTR);
        return result;
    };
    EXPECT_EQ(pollReady(0), 0);
    EXPECT_EQ(pollReady(20000), 1);
    EXPECT_EQ(WaitForExitCode(pid), 4u);
    // Still signalled once the child is reaped.
    EXPECT_EQ(pollReady(0), 1);
    EXPECT_FALSE(qv::ProcessEndSignal::For(::getpid()));
    EXPECT_FALSE(qv::ProcessEndSignal::For(0));
}

TEST(ProcessExitCode, GivesTheCodeOfAnEndedChildAgainAndAgain) {
    const int pid = StartCommandLine(ExitAfter(50, 7)).Value();
    EXPECT_EQ(WaitForExitCode(pid), 7u);
    EXPECT_EQ(ProcessExitCode(pid), 7u);
    EXPECT_EQ(ProcessExitCode(pid), 7u);

    const int terminated = StartCommandLine(ExitAfter(10000, 0)).Value();
    ASSERT_EQ(::kill(terminated, SIGTERM), 0);
    EXPECT_EQ(WaitForExitCode(terminated), 128u + SIGTERM);
    EXPECT_EQ(ProcessExitCode(terminated), 128u + SIGTERM);
}

TEST(ProcessExitCode, AnswersNothingForAProcessThatIsNoChildStartedHere) {
    EXPECT_EQ(ProcessExitCode(0), std::nullopt);
    EXPECT_EQ(ProcessExitCode(-1), std::nullopt);
    EXPECT_EQ(ProcessExitCode(1), std::nullopt);
    EXPECT_EQ(ProcessExitCode(::getpid()), std::nullopt);
    EXPECT_EQ(ProcessExitCode(0x3fffffff), std::nullopt);

    // A child of another part of the program: not answered for, and its status is left to
    // its owner.
    const pid_t own = ::fork();
    ASSERT_GE(own, 0);
    if (own == 0)
        ::_exit(6);
    EXPECT_EQ(ProcessExitCode(own), std::nullopt);
    ::usleep(50 * 1000);
    EXPECT_EQ(ProcessExitCode(own), std::nullopt);
    int status = 0;
    ASSERT_EQ(::waitpid(own, &status, 0), own);
    EXPECT_EQ(WEXITSTATUS(status), 6);
}

// Windows callers take a real exit code of 259 for "still running". Linux keeps the low 8
// bits of an exit status, so a child that exits with 259 ends with 3, and no ended child can
// read as 259: the caller sees it end.
TEST(ProcessExitCode, AnExitCodeKeepsItsLowEightBitsSoNoEndedChildReadsAsStillActive) {
    const int pid = StartCommandLine(ExitAfter(0, 259)).Value();
    EXPECT_EQ(WaitForExitCode(pid), 259u & 0xffu);
    EXPECT_EQ(WaitForExitCode(StartCommandLine(ExitAfter(0, 255)).Value()), 255u);
    EXPECT_EQ(WaitForExitCode(StartCommandLine(ExitAfter(0, 256)).Value()), 0u);
}

TEST(ProcessExitCode, RemembersTheCodesOfTheLast64EndedChildren) {
    const int first = StartCommandLine(ExitAfter(0, 11)).Value();
    ASSERT_EQ(WaitForExitCode(first), 11u);
    std::vector<int> later;
    for (int i = 0; i < 64; ++i) {
        later.push_back(StartCommandLine(ExitAfter(0, i)).Value());
        ASSERT_EQ(WaitForExitCode(later.back()), static_cast<uint32_t>(i));
    }
    EXPECT_EQ(ProcessExitCode(first), std::nullopt);
    EXPECT_EQ(ProcessExitCode(later.front()), 0u);
    EXPECT_EQ(ProcessExitCode(later.back()), 63u);
}

TEST(ProcessExitCode, AnswersForChildrenReapedWhenDone) {
    const int running = StartCommandLine(ExitAfter(10000, 0), qv::Reaping::WhenDone).Value();
    EXPECT_EQ(ProcessExitCode(running), StillActive);
    ASSERT_EQ(::kill(running, SIGTERM), 0);
    EXPECT_EQ(WaitForExitCode(running), 128u + SIGTERM);
    qv::ReapFinishedChildren();
    EXPECT_EQ(ProcessExitCode(running), 128u + SIGTERM);
}

} // namespace
