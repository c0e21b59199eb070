#include "platform/system/InstanceLock.h"

#include <windows.h>

namespace qv {
namespace {

// One name for every copy in the user's session.
constexpr const char* MutexName = "Local\\Quorvel.Qv32.SingleInstance";

} // namespace

// The first copy makes the mutex and holds it while it runs; a later copy finds it made.
// Started programs do not inherit it. When no mutex can be made the program runs
// unguarded.
std::unique_ptr<InstanceLock> InstanceLock::Acquire() {
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, MutexName);
    if (!mutex)
        return std::unique_ptr<InstanceLock>(new InstanceLock(-1));
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return nullptr;
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(reinterpret_cast<std::intptr_t>(mutex)));
}

InstanceLock::~InstanceLock() {
    if (m_held != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_held));
}

} // namespace qv
