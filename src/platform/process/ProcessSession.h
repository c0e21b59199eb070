#pragma once

#include <vector>

// The processes of a session. Every program that StartCommandLine (ProcessStart.h) starts
// leads a session of its own, whose id is the program's process id; what the program starts
// stays in it unless it makes a session of its own.
namespace qv {

// The processes of the session, ended ones (not yet reaped) left out; none for an id of 0
// or below.
std::vector<int> SessionProcesses(int sessionId);

} // namespace qv
