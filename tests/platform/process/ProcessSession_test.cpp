#include "platform/process/ProcessSession.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using qv::SessionProcesses;

namespace {

bool Holds(const std::vector<int>& pids, int pid) {
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

// A session of its own, as the programs the menu starts have: its leader ends at once and
// leaves one process behind (named with blanks and parentheses, which /proc/PID/stat
// shows as they are). Gives the session's id and the process left.
std::pair<int, int> SessionWithOneLeftBehind() {
    int channel[2];
    EXPECT_EQ(::pipe(channel), 0);
    const pid_t leader = ::fork();
    if (leader == 0) {
        ::setsid();
        const pid_t left = ::fork();
        if (left == 0) {
            ::prctl(PR_SET_NAME, "left) (behind", 0, 0, 0);
            ::pause();
            ::_exit(0);
        }
        (void)!::write(channel[1], &left, sizeof left);
        ::_exit(0);
    }
    pid_t left = 0;
    EXPECT_EQ(::read(channel[0], &left, sizeof left), static_cast<ssize_t>(sizeof left));
    ::close(channel[0]);
    ::close(channel[1]);
    int status = 0;
    ::waitpid(leader, &status, 0);
    return {leader, left};
}

TEST(SessionProcesses, FindsWhatIsLeftOfASessionUntilItEnds) {
    const auto [session, left] = SessionWithOneLeftBehind();
    ASSERT_GT(left, 0);
    EXPECT_EQ(SessionProcesses(session), std::vector<int>{left});
    EXPECT_FALSE(Holds(SessionProcesses(session), ::getpid()));
    ::kill(left, SIGKILL);
    // The process left behind belongs to init now, which reaps it in its own time; ended,
    // it no longer counts.
    for (int i = 0; i < 200 && !SessionProcesses(session).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(SessionProcesses(session).empty());
}

TEST(SessionProcesses, KnowsASessionLeaderItselfAndNoneForIdsBelowOne) {
    // The test's own session may have its leader outside this PID namespace (getsid gives 0
    // in a container), so a child leads a session of its own and looks for itself.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const pid_t session = ::setsid();
        ::_exit(session > 0 && Holds(SessionProcesses(session), ::getpid()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(SessionProcesses(0).empty());
    EXPECT_TRUE(SessionProcesses(-1).empty());
}

} // namespace
