#pragma once

#include "platform/system/SystemRestart.h"
#include "targets/LaunchHost.h"

#include <chrono>

namespace qv {

// True on the NT family, whose restart needs the privilege step; true on Linux as well
// (see platform/system/SystemRestart.h).
using sys::IsWindowsNT;

// How long the restart's steps may wait for the system: the platform's bounds unless a
// caller (a test) gives others. While a step waits, the window events are processed, so
// the menu repaints, and the wait ends at once when the program is ending.
struct RestartBounds {
    std::chrono::milliseconds connect{sys::BusConnectTimeout};
    std::chrono::milliseconds call{sys::BusCallTimeout};
    std::chrono::milliseconds reboot{sys::RebootCallTimeout};
};

// Enables what the restart needs. When the system cannot be asked at all (the bus is out of
// reach, or does not answer), shows "OpenProcessToken error==" and the error number, with
// OK, no icon and the application title, and goes on.
void EnableShutdownPrivilege(LaunchHost& host, const RestartBounds& bounds = {});

// Asks the system to restart the computer, after the privilege step on the NT family. True
// when the request was accepted; shows nothing of its own on a refusal.
bool RebootSystem(LaunchHost& host, const RestartBounds& bounds = {});

} // namespace qv
