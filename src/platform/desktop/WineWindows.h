#pragma once

#include "platform/base/Result.h"

#include <string>

// The windows of the Windows programs that wine runs, as those programs see them: by their
// Win32 class and title. Wine's X11 windows carry the program's name as their class, so the
// question goes to wine itself: a small Windows helper of ours (qvfindwindow.exe, beside
// the program or in its private library folder) asks FindWindowW in the same prefix.
namespace qv {

// A wait, run by the helper, until a top-level window of a class and title (each compared
// without regard to case; empty matches any) has appeared in wine and gone again. The
// helper is ended with the object when it is still waiting.
class WineWindowWait {
public:
    // Starts the helper. Fails when it is not there or cannot be started (no wine).
    static Result<WineWindowWait> Start(const std::string& windowClass,
                                        const std::string& windowTitle);

    WineWindowWait(WineWindowWait&& other) noexcept;
    WineWindowWait& operator=(WineWindowWait&& other) noexcept;
    WineWindowWait(const WineWindowWait&) = delete;
    WineWindowWait& operator=(const WineWindowWait&) = delete;
    ~WineWindowWait();

    // Whether the helper is still waiting.
    bool Waiting() const;
    // Whether it has ended, having seen the window come and go (status 0); false when wine
    // could not run it.
    bool SawWindowGo() const;

private:
    explicit WineWindowWait(int pid) : m_pid(pid) {}

    int m_pid{0};
};

} // namespace qv
