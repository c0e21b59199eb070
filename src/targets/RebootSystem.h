#pragma once

#include "platform/system/SystemRestart.h"
#include "targets/LaunchHost.h"

namespace qv {

// True on the NT family, whose restart needs the privilege step; true on Linux as well
// (see platform/system/SystemRestart.h).
using sys::IsWindowsNT;

// Enables what the restart needs. When the system cannot be asked at all (the bus is out of
// reach), shows "OpenProcessToken error==" and the error number, with OK, no icon and the
// application title, and goes on.
void EnableShutdownPrivilege(LaunchHost& host);

// Asks the system to restart the computer, after the privilege step on the NT family. True
// when the request was accepted; shows nothing of its own on a refusal.
bool RebootSystem(LaunchHost& host);

} // namespace qv
