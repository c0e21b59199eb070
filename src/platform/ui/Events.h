#pragma once

#include "platform/base/WakeSource.h"

#include <span>

namespace qv::ui {

// Processes the window events that are waiting, once, and returns.
void ProcessPendingEvents();

// Processes waiting events; when there are none, sleeps until the next event arrives or at
// most `maxMilliseconds` have passed.
void WaitForEvents(int maxMilliseconds);

// The same, woken also when one of the sources is signalled; a negative `maxMilliseconds`
// sets no limit. A source that is ready already, or that is not valid, lets it sleep not at
// all. Nothing is read from the sources: the caller asks what happened.
void WaitForEvents(int maxMilliseconds, std::span<const WakeSource> sources);

// How many of the program's event handlers are running now, one inside another: a handler
// that waits or shows a modal window processes events, which run further handlers. 1 inside
// a handler called by the event loop itself, 0 outside every handler.
int RunningHandlerCount();

} // namespace qv::ui
