#pragma once

#include <functional>

// The children that StartCommandLine started, shared by ProcessStart.cpp and
// ProcessQuery.cpp. Internal to the platform layer.
namespace qv::children {

// Calls `spawn` with the table locked (so no query can reap the new child before it is
// entered) and enters the pid it returns when that is positive. A child to be reaped when
// done gets a thread that waits for it. Returns what `spawn` returned.
int Start(const std::function<int()>& spawn, bool reapWhenDone);

// Enters a child that another part of the platform layer started (GIO, for a desktop
// entry) and that nothing else reaps, as Start enters its own.
void Adopt(int pid, bool reapWhenDone);

} // namespace qv::children
