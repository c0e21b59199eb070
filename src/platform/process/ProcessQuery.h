#pragma once

#include "platform/base/WakeSource.h"

#include <cstdint>
#include <memory>
#include <optional>

// Querying the programs that StartCommandLine (ProcessStart.h) started, as a Windows
// program asks for a process's exit code.
namespace qv {

// The exit code that stands for "still running" (Windows' STILL_ACTIVE).
inline constexpr uint32_t StillActive = 259;

// The exit code of a program that StartCommandLine started: StillActive while it runs (or
// is stopped), its exit status once it has ended (128 + the signal's number when a signal
// ended it). Nothing for a pid that is not such a child: any other process, or a child of
// another part of the program, whose status is never taken. Reading an ended child's
// status reaps it; the code stays readable for that pid (the last 64 ended children are
// remembered) until a new child gets the same pid.
// Linux keeps 8 bits of an exit status, so an ended child never reads as 259 (exit(259)
// reads as 3).
std::optional<uint32_t> ProcessExitCode(int pid);

// Reaps the children started with Reaping::WhenDone that have ended. Each of them is
// normally reaped the moment it ends by a thread of its own; this only catches those for
// which no thread could be started. Cheap; the event loop may call it now and then.
void ReapFinishedChildren();

// What the system signals when a program that StartCommandLine started ends, for a wait to
// sleep on (on Linux the process's pidfd); let go with the object. nullptr where the system
// has none for the pid: a wait then asks ProcessExitCode now and then.
class ProcessEndSignal {
public:
    static std::unique_ptr<ProcessEndSignal> For(int pid);
    ~ProcessEndSignal();
    ProcessEndSignal(const ProcessEndSignal&) = delete;
    ProcessEndSignal& operator=(const ProcessEndSignal&) = delete;

    WakeSource Source() const { return {m_native, false}; }

    explicit ProcessEndSignal(std::intptr_t native) : m_native(native) {}

private:
    std::intptr_t m_native;
};

} // namespace qv
