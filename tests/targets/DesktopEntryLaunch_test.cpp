#include "platform/paths/DosPath.h"
#include "support/CurrentDirectory.h"
#include "support/RecordingLaunchHost.h"
#include "support/RecordingMessageBoxes.h"
#include "support/StandInDesktop.h"
#include "targets/ProcessLaunchTarget.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// URL and PDF against desktop entries shaped like those users have: a program
// started through a wrapper, as flatpak entries and many snap entries start theirs.
namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// - web pages open in a flatpak-like entry: a wrapper of the test's own that records its
//   arguments, with flatpak's options and its markers around the field code;
// - PDF documents open in a viewer started through `env` with a variable set.
const test::StandInDesktop& Desktop() {
    return test::StandInDesktop::Install({
        {.name = "flatpak",
         .mimeTypes = "text/html;",
         .exec = "{} run --branch=stable --command=browser org.example.Browser @@u %u @@"},
        {.name = "viewer", .mimeTypes = "application/pdf;", .exec = "env QV_WRAPPED=1 {} %f"},
    });
}

class DesktopEntryLaunchTest : public testing::Test {
protected:
    void SetUp() override {
        QV_SKIP_WITHOUT_MIME_DATABASE(desktop);
        std::ofstream(probe) << "";
        desktop.makeDocument("docs/User Guide.pdf", "%PDF-1.4\n");
        desktop.forgetStarts("flatpak");
        desktop.forgetStarts("viewer");
        m_cwd.emplace(desktop.documents());
    }
    void TearDown() override { fs::remove(probe); }

    bool Run(const std::string& kind, const std::string& targ) {
        return ProcessLaunchTarget(context, kind, targ);
    }

    const test::StandInDesktop& desktop = Desktop();
    const fs::path probe = fs::path(dos::ProgramFolderPosix()) / "dummy.htm";
    test::RecordingMessageBoxes boxes;
    test::RecordingLaunchHost host;
    LaunchContext context{host, {}};
    std::optional<test::ScopedCurrentDirectory> m_cwd;
};

TEST_F(DesktopEntryLaunchTest, TheBrowserStartsThroughItsWholeDesktopEntry) {
    EXPECT_TRUE(Run("URL", "\"https://www.example.com/Path?Q=a b&c='d'\", rest"));
    // The wrapper gets its own options, and the address as one argument exactly as
    // written, where the entry's field code stands.
    EXPECT_EQ(desktop.arguments("flatpak"),
              (std::vector<std::string>{"run", "--branch=stable", "--command=browser",
                                        "org.example.Browser", "@@u",
                                        "https://www.example.com/Path?Q=a b&c='d'", "@@"}));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DesktopEntryLaunchTest, ThePdfViewerGetsTheDocumentAsOnePosixPathAndIsWaitedFor) {
    desktop.hold("viewer");
    std::thread release([&] {
        if (desktop.waitForStart("viewer")) {
            std::this_thread::sleep_for(300ms);
            desktop.release("viewer");
        }
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(Run("PDF", "DOCS\\USER GUIDE.PDF"));
    const auto took = std::chrono::steady_clock::now() - started;
    release.join();
    // The viewer ran to its end before the target returned, the main window disabled.
    EXPECT_GE(took, 300ms);
    EXPECT_EQ(desktop.arguments("viewer"),
              std::vector<std::string>{desktop.document("docs/User Guide.pdf")});
    EXPECT_EQ(desktop.recorded("viewer", "wrapped"), "1");
    EXPECT_EQ(host.enabling, (std::vector<bool>{false, true}));
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
} // namespace qv
