// Waiting with the window events run, through the window layer alone: for every build.
#include "platform/ui/Events.h"
#include "support/UiDriver.h"

namespace qv::test {

bool ProcessEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ui::WaitForEvents(10);
    }
    return true;
}

} // namespace qv::test
