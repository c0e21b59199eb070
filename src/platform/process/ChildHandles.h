#pragma once

#include <cstdint>

// The processes that StartCommandLine started on Windows, by their handles, shared by
// ProcessStart_win32.cpp and ProcessQuery_win32.cpp. Internal to the platform layer.
namespace qv::children {

// Keeps the process handle of a child whose exit code the caller will ask for, so that the
// code stays readable under its pid after the child has ended (the system may give an
// ended process's pid to a new one once no handle is left).
void Keep(std::uint32_t pid, void* processHandle);

} // namespace qv::children
