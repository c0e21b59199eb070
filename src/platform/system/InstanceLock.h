#pragma once

#include <cstdint>
#include <memory>

namespace qv {

// Keeps a second copy of the program from running: an exclusive lock on a file in the
// user's runtime folder ($XDG_RUNTIME_DIR when it names an existing folder that may be
// written to, in every other case the program's state folder), held while the object
// lives; on Windows a named mutex of the user's session. Copies started with the same environment
// are kept apart whatever the others do meanwhile. Programs started by the menu do not inherit it.
class InstanceLock {
public:
    // The lock, or nullptr when another instance holds it. When no lock file can be made at
    // all the program runs unguarded rather than not at all.
    static std::unique_ptr<InstanceLock> Acquire();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(std::intptr_t held) : m_held(held) {}
    // What holds the lock: a file descriptor (Linux) or a mutex handle (Windows); -1 for
    // none.
    std::intptr_t m_held{-1};
};

} // namespace qv
