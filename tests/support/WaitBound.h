#pragma once

#include <chrono>
#include <functional>

namespace qv::test {

// The bound of 20 s given to a wait that something is to wake: one that returns long before
// it was woken, not timed out.
inline constexpr int WaitBoundMs = 20000;

inline bool ReturnsWellBeforeTheBound(const std::function<void()>& wait) {
    const auto start = std::chrono::steady_clock::now();
    wait();
    return std::chrono::steady_clock::now() - start < std::chrono::seconds(10);
}

} // namespace qv::test
