#include "platform/base/ProductTitles.h"
#include "support/PrivateSystemBus.h"
#include "support/RecordingLaunchHost.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"
#include "targets/ProcessLaunchTarget.h"
#include "targets/RebootSystem.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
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
