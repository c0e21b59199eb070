/*
 * Checks that a wait for events ends long before its time limit when a wake source is signalled,
 * already marked ready, or has an invalid descriptor.
 */
#include "platform/ui/Events.h"
#include "support/WaitBound.h"

#include <array>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

using test::ReturnsWellBeforeTheBound;
constexpr int Bound = test::WaitBoundMs;

TEST(WaitForEvents, ASignalledSourceEndsTheSleep) {
    std::array<int, 2> pipe{};
    ASSERT_EQ(::pipe(pipe.data()), 0);
    std::atomic<bool> written{false};
    std::thread writer([&] {
        std::this_thread::sleep_for(50ms);
        // Set before the write, so the flag is already true when the byte ends the wait.
        written = true;
        ASSERT_EQ(::write(pipe[1], "x", 1), 1);
    });
    const WakeSource source{pipe[0], false};
    EXPECT_TRUE(ReturnsWellBeforeTheBound([&] { ui::WaitForEvents(Bound, {&source, 1}); }));
    EXPECT_TRUE(written);
    writer.join();
    ::close(pipe[0]);
    ::close(pipe[1]);
}

TEST(WaitForEvents, AReadyOrInvalidSourceLetsItSleepNotAtAll) {
    std::array<int, 2> pipe{};
    ASSERT_EQ(::pipe(pipe.data()), 0);
    // The first source is marked ready although its pipe is empty; the second has descriptor -1,
    // which could not signal.
    for (const WakeSource source : {WakeSource{pipe[0], true}, WakeSource{-1, false}})
        EXPECT_TRUE(ReturnsWellBeforeTheBound([&] { ui::WaitForEvents(Bound, {&source, 1}); }));
    ::close(pipe[0]);
    ::close(pipe[1]);
}

} // namespace
} // namespace qv
