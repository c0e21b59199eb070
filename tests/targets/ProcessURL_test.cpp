#include "platform/paths/DosPath.h"
#include "support/RecordingLaunchHost.h"
#include "support/RecordingMessageBoxes.h"
#include "support/StandInDesktop.h"
#include "targets/ProcessLaunchTarget.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

// A desktop whose web browser is a stand-in.
const test::StandInDesktop& Desktop() {
    return test::StandInDesktop::Install(
        {{.name = "browser", .mimeTypes = "text/html;", .fieldCode = "%u"}});
}

// The probe file sits in the program's folder, the folder of this test program; the
// tests that use it do not run side by side.
class URLTest : public testing::Test {
protected:
    void SetUp() override {
        QV_SKIP_WITHOUT_MIME_DATABASE(desktop);
        std::ofstream(probe) << "";
        desktop.forgetStarts("browser");
    }
    // A test may have removed the probe itself: fs::remove on a missing file returns false and
    // does not throw.
    void TearDown() override { fs::remove(probe); }

    bool Run(const std::string& targ) { return ProcessLaunchTarget({host, {}}, "URL", targ); }

    const test::StandInDesktop& desktop = Desktop();
    const fs::path probe = fs::path(dos::ProgramFolderPosix()) / "dummy.htm";
    test::RecordingMessageBoxes boxes;
    test::RecordingLaunchHost host;
};

TEST_F(URLTest, TheBrowserGetsTheAddressAsOneArgumentExactlyAsWritten) {
    // In the third target the backslash does not escape the quote after it: the address ends at
    // that quote and keeps the backslash, and the option behind it is dropped.
    const struct {
        const char* targ;
        const char* address;
    } cases[] = {
        {"https://www.example.com/Path?Q=A", "https://www.example.com/Path?Q=A"},
        {"http://example.com/a, the rest is ignored", "http://example.com/a"},
        // A quote and a blank inside the address add no argument of their own.
        {"\"http://x.example/?q=a b\\\" --new-window\"", "http://x.example/?q=a b\\"},
        {"\"http://x.example/a b?c='d e'&f=-g\"", "http://x.example/a b?c='d e'&f=-g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.targ);
        desktop.forgetStarts("browser");
        EXPECT_TRUE(Run(c.targ));
        // The whole list is compared, so a second argument would fail the test just as a changed
        // address does.
        EXPECT_EQ(desktop.arguments("browser"), std::vector<std::string>{c.address});
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(URLTest, AMissingProbeFileNamesAnEmptyBrowser) {
    fs::remove(probe);
    EXPECT_FALSE(Run("http://example.com/"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Unable to launch URL (http://example.com/) with browser ().");
    EXPECT_EQ(boxes.shown[0].icon, ui::MessageIcon::None);
    EXPECT_EQ(boxes.shown[0].title, "Quorvel");
}

TEST_F(URLTest, AnAddressThatCouldBeTakenForAnOptionIsIllegal) {
    // The message repeats the whole target, with the part after the comma too.
    EXPECT_FALSE(Run("--remote-debugging-port=9222, x"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Illegal URL target (--remote-debugging-port=9222, x).");
    EXPECT_EQ(boxes.shown[0].icon, ui::MessageIcon::None);
    EXPECT_EQ(boxes.shown[0].title, "Quorvel");
    EXPECT_FALSE(desktop.started("browser"));
}

} // namespace
} // namespace qv
