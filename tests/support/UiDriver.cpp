// What drives the window layer the same way in every build.
#include "support/UiDriver.h"

#include "platform/ui/Events.h"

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
