#include "platform/ui/Events.h"

#include <algorithm>
#include <vector>
#include <windows.h>

namespace qv::ui {

// The sources are handles: the sleep ends when one is signalled or a message arrives. A wait
// takes at most MAXIMUM_WAIT_OBJECTS - 1 handles besides the message queue; the sources past
// that many are looked at again after a short sleep, as the caller asks again anyway.
void WaitForEvents(int maxMilliseconds, std::span<const WakeSource> sources) {
    ProcessPendingEvents();
    std::vector<HANDLE> handles;
    handles.reserve(sources.size());
    for (const WakeSource& source : sources) {
        if (source.ready || source.native == -1 || source.native == 0)
            return;
        handles.push_back(reinterpret_cast<HANDLE>(source.native));
    }
    if (maxMilliseconds == 0)
        return;
    constexpr std::size_t MostHandles = MAXIMUM_WAIT_OBJECTS - 1;
    DWORD timeout = maxMilliseconds < 0 ? INFINITE : static_cast<DWORD>(maxMilliseconds);
    if (handles.size() > MostHandles) {
        handles.resize(MostHandles);
        timeout = std::min<DWORD>(timeout, 50);
    }
    MsgWaitForMultipleObjectsEx(static_cast<DWORD>(handles.size()), handles.data(), timeout,
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    ProcessPendingEvents();
}

} // namespace qv::ui
