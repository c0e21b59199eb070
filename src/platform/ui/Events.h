#pragma once

namespace qv::ui {

// Processes the window events that are waiting, once, and returns.
void ProcessPendingEvents();

// Processes waiting events; when there are none, sleeps until the next event arrives or at
// most `maxMilliseconds` have passed.
void WaitForEvents(int maxMilliseconds);

} // namespace qv::ui
