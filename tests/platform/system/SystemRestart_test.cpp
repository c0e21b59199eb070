#include "platform/system/SystemRestart.h"
#include "support/PrivateSystemBus.h"

#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace qv::sys {
namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

const std::string AcceptedReboot = "Reboot(true) interactive-authorization";

TEST(PlatformVersionWord, OnlyThe9xFamilySetsTheTopBit) {
    // The major version is the lowest byte, the minor the next, and the build fills the upper
    // half. For 4.10.1998 that is 0x04, 0x0A and 0x07CE, and the 9x bit turns 0x07CE into 0x87CE.
    const struct {
        OsVersion version;
        uint32_t word;
        bool nt;
    } cases[] = {
        {{6, 1, 0, PlatformLinux}, 0x00000106u, true},
        {{4, 10, 1998, PlatformWindows9x}, 0x87CE0A04u, false},
        {{5, 1, 2600, PlatformWindowsNT}, 0x0A280105u, true},
        // The build keeps its low 15 bits, so a large one never reaches the top bit.
        {{6, 8, 70000, PlatformLinux}, 0x11700806u, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(PlatformVersionWord(c.version), c.word);
        EXPECT_EQ(IsWindowsNT(c.word), c.nt);
    }
}

TEST(PlatformVersionWord, LinuxTakesTheStepsOfTheNtFamily) {
    ASSERT_EQ(GetOsVersion().platformId, PlatformLinux);
    EXPECT_TRUE(IsWindowsNT());
}

using SystemRestart = test::PrivateSystemBusTest;

TEST_F(SystemRestart, ThePrivilegeStepKeepsLogindsAnswer) {
    for (const std::string answer : {"yes", "challenge", "no", "na"}) {
        SCOPED_TRACE(answer);
        const test::Login1StandIn login(*bus, {"--can-reboot", answer});
        const Result<RebootPermission> result = EnableShutdownPrivilege();
        // Success means that an answer came, even if that answer is "no"; the caller has to read
        // canReboot.
        ASSERT_TRUE(result) << result.Failure().Description();
        EXPECT_EQ(result.Value().canReboot, answer);
        EXPECT_EQ(login.calls(), Calls{"CanReboot"});
    }
}

TEST_F(SystemRestart, AnAcceptedRequestIsAnInteractiveReboot) {
    const test::Login1StandIn login(*bus);
    expectPrivateBus();
    EXPECT_TRUE(RequestReboot());
    EXPECT_EQ(login.calls(), Calls{AcceptedReboot});
}

TEST_F(SystemRestart, ARefusedRequestIsFalse) {
    for (const std::string refusal : {"org.freedesktop.DBus.Error.AccessDenied",
                                      "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
                                      "org.freedesktop.login1.OperationInProgress"}) {
        SCOPED_TRACE(refusal);
        const test::Login1StandIn login(*bus, {"--refuse", refusal});
        expectPrivateBus();
        const Result<void> refused = RequestReboot();
        ASSERT_FALSE(refused);
        // The D-Bus message is kept.
        EXPECT_NE(refused.Failure().Description().find("The stand-in refuses to restart."),
                  std::string::npos)
            << refused.Failure().Description();
        // The request did arrive, and just once: a refusal isn't followed by another try.
        EXPECT_EQ(login.calls(), Calls{AcceptedReboot});
    }
}

TEST_F(SystemRestart, WithoutLogindTheBusIsReachedButNothingIsGranted) {
    const test::Login1StandIn other(*bus, {"--unregistered"});
    const Result<RebootPermission> result = EnableShutdownPrivilege();
    ASSERT_TRUE(result) << result.Failure().Description();
    EXPECT_EQ(result.Value().canReboot, "");
    // The reason for the empty answer is kept apart from it, so a caller can tell silence from a
    // "no".
    EXPECT_NE(result.Value().noAnswer, "");
    expectPrivateBus();
    EXPECT_FALSE(RequestReboot());
    EXPECT_TRUE(other.calls().empty());
}

TEST_F(SystemRestart, AnUnansweredRequestEndsAtItsBound) {
    const test::Login1StandIn login(*bus, {"--no-reply"});
    expectPrivateBus();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RequestReboot(300ms));
    // Generous for a slow machine, but below the 25 seconds that D-Bus libraries commonly wait by
    // default, so a bound that was ignored would show.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    EXPECT_EQ(login.calls(), Calls{AcceptedReboot});
}

// A socket file that nothing listens on, as a bus that has crashed leaves behind.
std::string StaleSocket(const test::ScratchDir& folder) {
    const std::string path = folder.file("stale-bus");
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    // copy() adds no terminator. The zeroed structure and the byte held back supply it.
    path.copy(where.sun_path, sizeof where.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // bind() creates the socket file and close() leaves it there. As listen() is never called, a
    // connection is refused. On failure the function returns an empty string, which the caller
    // checks for.
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
    if (fd >= 0)
        close(fd);
    return bound ? "unix:path=" + path : std::string();
}

TEST_F(SystemRestart, AnUnreachableBusIsAnErrorWithItsNumberAndMessage) {
    const test::ScratchDir folder;
    const std::string stale = StaleSocket(folder);
    ASSERT_FALSE(stale.empty());
    // Three ways to fail before any message is sent: no socket file, a file without a listener,
    // and an address that can't be parsed.
    const struct {
        std::string address;
        uint32_t error;
    } cases[] = {
        {address.missingSocket(), ENOENT},
        {stale, ECONNREFUSED},
        {"no-transport-at-all", EINVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        address.set(c.address);
        const Result<RebootPermission> result = EnableShutdownPrivilege();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.Failure().Number(), static_cast<int>(c.error));
        EXPECT_NE(result.Failure().Description(), "");
        EXPECT_FALSE(RequestReboot());
    }
}

// A socket that takes connections (the kernel queues them) and never answers one: a bus
// that has hung.
class SilentSocket {
public:
    // Doesn't throw when the socket can't be set up: m_fd is then -1 and address() empty, so a
    // test must check address() first.
    explicit SilentSocket(const test::ScratchDir& folder) : m_path(folder.file("silent-bus")) {
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        m_path.copy(where.sun_path, sizeof where.sun_path - 1);
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 && (bind(m_fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
                          listen(m_fd, 16) != 0)) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~SilentSocket() {
        if (m_fd >= 0)
            close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;
    std::string address() const { return m_fd >= 0 ? "unix:path=" + m_path : std::string(); }

private:
    std::string m_path;
    int m_fd{-1};
};

// A wait that counts its passes, as the menu's processes its events in them.
struct CountingWait {
    int passes{0};
    // The function captures this, so the object must stay where it is: a copy's wait would still
    // count in the original. At 10 ms a pass, a bound of 300 ms leaves room for about 30 passes,
    // well above the numbers the tests ask for.
    BusWait wait{[this] {
                     ++passes;
                     usleep(10000);
                 },
                 {},
                 300ms,
                 300ms};
};

TEST_F(SystemRestart, ABusThatNeverAnswersEndsAtTheBoundsWhileThePassesRun) {
    const test::ScratchDir folder;
    const SilentSocket silent(folder);
    ASSERT_FALSE(silent.address().empty());
    address.set(silent.address());
    CountingWait counting;
    const auto start = std::chrono::steady_clock::now();
    // Connecting succeeds here, but the bus never says a word, so this is a failure of the bus and
    // not an empty answer.
    const Result<RebootPermission> privilege = EnableShutdownPrivilege(counting.wait);
    ASSERT_FALSE(privilege);
    EXPECT_EQ(privilege.Failure().Number(), ETIMEDOUT);
    const Result<void> request = RequestReboot(300ms, counting.wait);
    ASSERT_FALSE(request);
    EXPECT_EQ(request.Failure().Number(), ETIMEDOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_GT(counting.passes, 10); // the caller's events went on meanwhile

    // Without passes of its own the wait sleeps, and ends at the bound all the same.
    const auto alone = std::chrono::steady_clock::now();
    EXPECT_FALSE(EnableShutdownPrivilege({{}, {}, 300ms, 300ms}));
    EXPECT_LT(std::chrono::steady_clock::now() - alone, 5s);
}

TEST_F(SystemRestart, ALogindThatNeverAnswersEndsAtTheBoundsWhileThePassesRun) {
    const test::Login1StandIn login(*bus, {"--silent"});
    expectPrivateBus();
    CountingWait counting;
    const Result<RebootPermission> privilege = EnableShutdownPrivilege(counting.wait);
    ASSERT_TRUE(privilege); // the bus answered: only logind did not
    EXPECT_EQ(privilege.Value().canReboot, "");
    EXPECT_NE(privilege.Value().noAnswer, "");
    // The count runs on through both calls, so the second is measured from here.
    const int afterPrivilege = counting.passes;
    EXPECT_GT(afterPrivilege, 5);
    const Result<void> request = RequestReboot(300ms, counting.wait);
    ASSERT_FALSE(request);
    EXPECT_EQ(request.Failure().Number(), ETIMEDOUT);
    EXPECT_GT(counting.passes, afterPrivilege + 5);
    EXPECT_EQ(login.calls(), (Calls{"CanReboot", AcceptedReboot}));
}

TEST_F(SystemRestart, AWaitThatIsStoppedEndsAtOnce) {
    const test::Login1StandIn login(*bus, {"--silent"});
    expectPrivateBus();
    int passes = 0;
    // Asks to stop after three passes. With bounds of 60 seconds, an end within 10 can only come
    // from that, and ECANCELED sets it apart from a timeout.
    const BusWait stopping{[&] { ++passes; }, [&] { return passes >= 3; }, 60s, 60s};
    const auto start = std::chrono::steady_clock::now();
    const Result<void> request = RequestReboot(60s, stopping);
    ASSERT_FALSE(request);
    EXPECT_EQ(request.Failure().Number(), ECANCELED);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST_F(SystemRestart, EachCallFindsTheBusAsItIsNow) {
    const test::Login1StandIn accepting(*bus);
    expectPrivateBus();
    EXPECT_TRUE(RequestReboot());

    test::PrivateBus second;
    const test::Login1StandIn refusing(second, {"--refuse", "org.freedesktop.DBus.Error.Failed"});
    address.set(second.address());
    EXPECT_FALSE(RequestReboot());
    EXPECT_EQ(accepting.calls(), Calls{AcceptedReboot});
    EXPECT_EQ(refusing.calls(), Calls{AcceptedReboot});

    // The address still names this bus, which has now gone, so an earlier success on it must not
    // count either.
    second.stop();
    const Result<RebootPermission> result = EnableShutdownPrivilege();
    ASSERT_FALSE(result);
    EXPECT_NE(result.Failure().Number(), 0);
}

} // namespace
} // namespace qv::sys
