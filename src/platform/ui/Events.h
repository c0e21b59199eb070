#pragma once

namespace qv::ui {

// Processes the window events that are waiting, once, and returns.
void ProcessPendingEvents();

// Processes waiting events; when there are none, sleeps until the next event arrives or at
// most `maxMilliseconds` have passed.
void WaitForEvents(int maxMilliseconds);

// How many of the program's event handlers are running now, one inside another: a handler
// that waits or shows a modal window processes events, which run further handlers. 1 inside
// a handler called by the event loop itself, 0 outside every handler.
int RunningHandlerCount();

} // namespace qv::ui
