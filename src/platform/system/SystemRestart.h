#pragma once

#include "platform/base/Result.h"
#include "platform/system/SystemInfo.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// Restarting the computer through logind (org.freedesktop.login1 on the system bus), in the
// two steps of the Windows program: enabling what the restart needs, then the request.
namespace qv::sys {

// The platform version word of a version record: major version in bits 0-7, minor in bits
// 8-15, the build number's low 15 bits in bits 16-30, and bit 31 set only for the Windows
// 95/98 family. Linux is no member of that family, so its word has the top bit clear.
uint32_t PlatformVersionWord(const OsVersion& version);
// True exactly when the top bit of the version word is clear.
bool IsWindowsNT(uint32_t versionWord);
// The answer for the running system. On Linux it is true: like NT, Linux restarts only for
// a user the system allows to (logind asks polkit), so the privilege step runs before every
// request. The OS version text ('Linux 6.1 Build 0') holds no "NT" all the same; that text
// chooses screens and targets for the desktop family, which is a different question.
bool IsWindowsNT();

// What the privilege step found on the system bus.
struct RebootPermission {
    // logind's CanReboot answer ("yes", "challenge", "no", "na"); empty when logind gave
    // none (not running, or the call failed).
    std::string canReboot{};
    // Why logind gave none: the D-Bus message; empty when it answered.
    std::string noAnswer{};
};

// How long a step may wait for the system bus: to connect (the authentication and the bus's
// greeting, which a local bus answers at once), and for a call that cannot prompt
// (CanReboot). A bus that takes connections but never answers fails at these bounds.
inline constexpr std::chrono::milliseconds BusConnectTimeout{std::chrono::seconds(5)};
inline constexpr std::chrono::milliseconds BusCallTimeout{std::chrono::seconds(10)};

// How a step waits for the bus. The exchange runs on a main context of its own, looked at
// between calls of `pass`, in which the menu processes its window events (and may sleep up
// to 50 ms); without a `pass` the step sleeps until the bus answers or a bound has passed.
// `stop`, asked on every look, ends the wait at once as a failure (the program ending).
struct BusWait {
    std::function<void()> pass{};
    std::function<bool()> stop{};
    std::chrono::milliseconds connectBound{BusConnectTimeout};
    std::chrono::milliseconds callBound{BusCallTimeout};
};

// Asks logind whether this user may restart the computer (CanReboot), over a connection of
// its own to the system bus (DBUS_SYSTEM_BUS_ADDRESS when set), closed before it returns.
// The error when the bus cannot be reached, so that the process has nothing to ask: its
// number the errno number that names why (2 ENOENT: no socket at the bus address, 111
// ECONNREFUSED: nobody listens there, 13 EACCES, 22 EINVAL: an address that cannot be
// used, ENOTDIR, ETIMEDOUT, EMFILE, and 5 EIO for any other failure), its description
// GIO's message; 110 ETIMEDOUT when the bus did not answer within the bound, 125
// ECANCELED when `wait.stop` ended the wait.
Result<RebootPermission> EnableShutdownPrivilege(const BusWait& wait = {});

// How long a restart request waits for logind's answer. Interactive authorization lets the
// desktop ask the user for a password before logind answers, which may take a while; the
// bound keeps a service that never answers from holding the modal menu for ever.
inline constexpr std::chrono::milliseconds RebootCallTimeout{std::chrono::seconds(120)};

// Asks logind to restart the computer: Reboot(interactive = true), allowing interactive
// authorization, over a connection of its own. Done when logind accepted the request; the
// error when it refused or failed, when nobody answered within the timeout, or when the
// bus or logind cannot be reached: an errno number as above (EACCES for a refusal of
// access, ETIMEDOUT) and the D-Bus message. It returns once it knows, waiting as `wait`
// says (connecting within its bound, the call within `timeout`).
Result<void> RequestReboot(std::chrono::milliseconds timeout = RebootCallTimeout,
                           const BusWait& wait = {});

} // namespace qv::sys
