// The window layer's waits on wake sources, which are handles on Windows.
#include "platform/ui/Events.h"
#include "support/WaitBound.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include <windows.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

using test::ReturnsWellBeforeTheBound;
constexpr int Bound = test::WaitBoundMs;

WakeSource SourceOf(HANDLE handle, bool ready = false) {
    return {reinterpret_cast<std::intptr_t>(handle), ready};
}

TEST(WaitForEvents, ASignalledHandleEndsTheSleep) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    std::atomic<bool> signalled{false};
    std::thread signaller([&] {
        std::this_thread::sleep_for(50ms);
        signalled = true;
        SetEvent(event);
    });
    const WakeSource source = SourceOf(event);
    EXPECT_TRUE(ReturnsWellBeforeTheBound([&] { ui::WaitForEvents(Bound, {&source, 1}); }));
    EXPECT_TRUE(signalled);
    signaller.join();
    CloseHandle(event);
}

// The wait takes the message queue and at most 63 handles at once: one signalled past them
// still ends the sleep soon.
TEST(WaitForEvents, AHandlePastTheSystemsLimitEndsTheSleepToo) {
    std::vector<HANDLE> events;
    for (int i = 0; i < 70; ++i)
        events.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    SetEvent(events.back());
    std::vector<WakeSource> sources;
    for (HANDLE e : events)
        sources.push_back(SourceOf(e));
    EXPECT_TRUE(ReturnsWellBeforeTheBound([&] { ui::WaitForEvents(Bound, sources); }));
    for (HANDLE e : events)
        CloseHandle(e);
}

TEST(WaitForEvents, AReadyOrInvalidSourceLetsItSleepNotAtAll) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    for (const WakeSource source : {SourceOf(event, true), WakeSource{-1, false}})
        EXPECT_TRUE(ReturnsWellBeforeTheBound([&] { ui::WaitForEvents(Bound, {&source, 1}); }));
    CloseHandle(event);
}

} // namespace
} // namespace qv
