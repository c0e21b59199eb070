#pragma once

#include <chrono>
#include <thread>

namespace qv::test {

// Checks a condition until it holds or `bound` has passed, sleeping `step` between the
// checks; true once it holds. For what another process or thread brings about: nothing of
// the test's own runs meanwhile (ProcessEventsUntil, in UiDriver.h, runs the window
// system's events instead).
template <class Condition>
bool PollUntil(Condition condition, std::chrono::milliseconds bound = std::chrono::seconds(20),
               std::chrono::milliseconds step = std::chrono::milliseconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

} // namespace qv::test
