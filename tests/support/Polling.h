#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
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

// Whether a descriptor becomes readable within `bound` (0: is readable now). A signal that
// interrupts the wait (the file watch's, a child's end) does not end it.
inline bool BecomesReadable(int fd, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        const int n = ::poll(&ready, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (n >= 0 || errno != EINTR)
            return n == 1;
    }
}

} // namespace qv::test
