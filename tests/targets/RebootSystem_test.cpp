#include "platform/base/ProductTitles.h"
#include "platform/ui/Timer.h"
#include "support/PrivateSystemBus.h"
#include "support/RecordingLaunchHost.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"
#include "targets/ProcessLaunchTarget.h"
#include "targets/RebootSystem.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace qv {
namespace {

using Calls = std::vector<std::string>;

const std::string PrivilegeCall = "CanReboot";
const std::string RebootCall = "Reboot(true) interactive-authorization";

class RebootSystemTest : public test::PrivateSystemBusTest {
protected:
    test::RecordingMessageBoxes boxes;
    test::RecordingLaunchHost host;
};

TEST_F(RebootSystemTest, AnAcceptedRestartTakesThePrivilegeStepFirst) {
    ASSERT_TRUE(IsWindowsNT());
    const test::Login1StandIn login(*bus);
    expectPrivateBus();
    EXPECT_TRUE(RebootSystem(host));
    EXPECT_EQ(login.calls(), (Calls{PrivilegeCall, RebootCall}));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(host.enabling.empty());
}

TEST_F(RebootSystemTest, ARefusedOrImpossibleRestartFailsWithoutAMessage) {
    const struct {
        std::vector<std::string> options;
        Calls calls;
    } cases[] = {
        {{"--refuse", "org.freedesktop.DBus.Error.AccessDenied"}, {PrivilegeCall, RebootCall}},
        {{"--can-reboot", "no", "--refuse", "org.freedesktop.DBus.Error.AccessDenied"},
         {PrivilegeCall, RebootCall}},
        {{"--unregistered"}, {}}, // logind is not on the bus
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.back());
        const test::Login1StandIn login(*bus, c.options);
        expectPrivateBus();
        EXPECT_FALSE(RebootSystem(host));
        EXPECT_EQ(login.calls(), c.calls);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(RebootSystemTest, ThePrivilegeStepOnAReachableBusShowsNothing) {
    const test::Login1StandIn login(*bus, {"--can-reboot", "challenge"});
    EnableShutdownPrivilege(host);
    EXPECT_EQ(login.calls(), Calls{PrivilegeCall});
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(RebootSystemTest, AnUnreachableBusIsReportedAsTheTokenErrorAndTheRestartFails) {
    address.set(address.missingSocket());
    EnableShutdownPrivilege(host);
    EXPECT_FALSE(RebootSystem(host));
    ASSERT_EQ(boxes.shown.size(), 2u); // once alone, once on the way to the restart
    for (const auto& shown : boxes.shown) {
        EXPECT_EQ(shown.text, "OpenProcessToken error==2"); // ENOENT: no socket there
        EXPECT_EQ(shown.buttons, ui::MessageButtons::Ok);
        EXPECT_EQ(shown.icon, ui::MessageIcon::None);
        EXPECT_EQ(shown.title, ApplicationTitle);
    }
}

TEST_F(RebootSystemTest, ASystemThatNeverAnswersIsAFailureAndTheMenuLivesMeanwhile) {
    using namespace std::chrono_literals;
    const RestartBounds bounds{300ms, 300ms, 300ms};
    // A timer ticks only while the window events are processed.
    int ticks = 0;
    ui::Timer timer;
    timer.setInterval(20);
    timer.onTimer = [&] { ++ticks; };
    {
        // logind on the bus, answering nothing.
        const test::Login1StandIn login(*bus, {"--silent"});
        expectPrivateBus();
        EXPECT_FALSE(RebootSystem(host, bounds));
        EXPECT_EQ(login.calls(), (Calls{PrivilegeCall, RebootCall}));
        EXPECT_TRUE(boxes.shown.empty()); // the bus itself answered
        EXPECT_GT(ticks, 5);
    }
    // A bus that takes the connection and never answers it.
    const test::ScratchDir folder;
    const std::string socketPath = folder.file("silent");
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    socketPath.copy(where.sun_path, sizeof where.sun_path - 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    ASSERT_EQ(listen(listening, 16), 0);
    address.set("unix:path=" + socketPath);
    ticks = 0;
    EXPECT_FALSE(RebootSystem(host, bounds));
    test::ExpectOneMessage(boxes, {"OpenProcessToken error==110", ui::MessageIcon::None,
                                   ApplicationTitle, ui::MessageButtons::Ok});
    EXPECT_GT(ticks, 5);
    // The program ends during the wait: it ends at once, with nothing more to say.
    host.ending = [&] { return ticks > 3; };
    ticks = 0;
    EXPECT_FALSE(RebootSystem(host, {60s, 60s, 60s}));
    EXPECT_TRUE(boxes.shown.empty());
    close(listening);
}

// The REBOOT kind: a refused restart is reported and counts as success; an accepted one ends
// the program at once.
TEST_F(RebootSystemTest, ARefusedRebootTargetIsReportedAndTheBatchGoesOn) {
    const test::Login1StandIn login(*bus, {"--refuse", "org.freedesktop.DBus.Error.AccessDenied"});
    expectPrivateBus();
    EXPECT_TRUE(ProcessLaunchTarget({host, {}}, "REBOOT", "Restart now?"));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "Restart now?");
    EXPECT_EQ(boxes.shown[1].text,
              "Unable to reboot. Changes will not take effect until the system is restarted.");
    EXPECT_EQ(boxes.shown[1].buttons, ui::MessageButtons::Ok);
    EXPECT_EQ(boxes.shown[1].icon, ui::MessageIcon::None);
    EXPECT_EQ(boxes.shown[1].title, "Kestrane CDROM");
    // While the system was asked the main window took no click.
    EXPECT_EQ(host.enabling, (std::vector<bool>{false, true}));
}

TEST_F(RebootSystemTest, AnAcceptedRebootTargetEndsTheProgramAtOnce) {
    // The program that ends is a fresh copy of this test, with a bus and logind of its own:
    // a forked one would inherit the bus library's state of the tests before it. It ends
    // before its scratch folders are removed, so it makes them inside one of this test's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const test::ScratchDir copysFolders;
    const test::ScopedVariable temporary("TMPDIR", copysFolders.path().string());
    const test::Login1StandIn login(*bus);
    expectPrivateBus();
    EXPECT_EXIT(
        {
            ProcessLaunchTarget({host, {}}, "REBOOT", "Restart now?");
            std::fprintf(stderr, "still running\n");
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace qv
