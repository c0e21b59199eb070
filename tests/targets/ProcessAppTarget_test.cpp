#include "platform/desktop/WindowSearch.h"
#include "platform/paths/DosPath.h"
#include "platform/process/ProcessQuery.h"
#include "platform/ui/Window.h"
#include "support/ChildProgram.h"
#include "support/CurrentDirectory.h"
#include "support/RecordingLaunchHost.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"
#include "support/TestProcess.h"
#include "support/XvfbServer.h"
#include "targets/ProcessAppTarget.h"
#include "targets/ProcessLaunchTarget.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::ReadReport;
using test::ReportValue;
using test::WaitForFile;

constexpr const char* NoExecute = "Cannot start %%1 here.";

// A scratch disc that is the current directory, with copies of the exit_after child.
class AppTargetTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_scratch.path().empty());
        m_root = fs::canonical(m_scratch.path());
        m_cwd.emplace(m_root);
    }

    // A copy of exit_after at `relative`, with its run bit.
    void InstallChild(const fs::path& relative) const { test::InstallChild(m_root, relative); }
    // The disc folder in DOS form, as the definitions name it.
    std::string Dos(const std::string& relative = {}) const {
        const std::string folder = dos::ToDosPath(m_root.string());
        return relative.empty() ? folder : folder + "\\" + relative;
    }
    LaunchContext Context() { return {host, {.ErrNoExecute = NoExecute}}; }

    test::RecordingMessageBoxes boxes;
    test::RecordingLaunchHost host;
    test::ScratchDir m_scratch;
    fs::path m_root;
    std::optional<test::ScopedCurrentDirectory> m_cwd;
};

TEST_F(AppTargetTest, StartsFromTheProgramFolderWithTheFolderRemovedEverywhere) {
    InstallChild("A/B.EXE");
    const std::string before = dos::CurrentDirectory();
    // The folder is removed from the parameters too, leaving '\C.TXT'.
    const std::string line = Dos("A\\B.EXE") + " 0 0 report.txt " + Dos("a\\C.TXT");
    EXPECT_TRUE(ProcessAppTarget(Context(), line));
    EXPECT_EQ(dos::CurrentDirectory(), before);
    ASSERT_TRUE(WaitForFile(m_root / "A/report.txt"));
    const auto report = ReadReport(m_root / "A/report.txt");
    EXPECT_EQ(ReportValue(report, "cwd"), (m_root / "A").string());
    EXPECT_EQ(report.at("arg").back(), "\\C.TXT");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(AppTargetTest, AProgramWithoutFolderStartsFromTheCurrentDirectory) {
    InstallChild("EXIT_AFTER");
    EXPECT_TRUE(ProcessAppTarget(Context(), "EXIT_AFTER 0 0 report.txt"));
    ASSERT_TRUE(WaitForFile(m_root / "report.txt"));
    EXPECT_EQ(ReportValue(ReadReport(m_root / "report.txt"), "cwd"), m_root.string());
}

TEST_F(AppTargetTest, FailuresAreReportedWithTheirTexts) {
    InstallChild("MY APPS/X.EXE");
    InstallChild("A/B.EXE");
    const std::string before = dos::CurrentDirectory();
    struct Case {
        std::string line;
        std::string text;
        ui::MessageIcon icon;
        const char* title;
        bool directoryBack;
    };
    const Case cases[] = {
        {Dos("NOWHERE\\X.EXE") + " 1",
         "Unable to change from dir->" + before + " to directory->" + Dos("NOWHERE"),
         ui::MessageIcon::None, "Quorvel", false},
        {Dos("A\\MISSING.EXE"), "Cannot start " + Dos("A\\MISSING.EXE") + " here.",
         ui::MessageIcon::Error, "Kestrane CDROM", true},
        // A quoted program keeps its quote, so the backslash after the folder stays: the
        // program asked for is '\X.EXE' at the drive's root.
        {"\"" + Dos("MY APPS\\X.EXE") + "\" 0 0",
         "Cannot start " + Dos("MY APPS\\X.EXE") + " here.", ui::MessageIcon::Error,
         "Kestrane CDROM", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        boxes.shown.clear();
        dos::SetCurrentDirectory(before);
        EXPECT_FALSE(ProcessAppTarget(Context(), c.line));
        test::ExpectOneMessage(boxes, {c.text, c.icon, c.title, ui::MessageButtons::Ok});
        if (c.directoryBack) {
            EXPECT_EQ(dos::CurrentDirectory(), before);
        }
    }
}

TEST_F(AppTargetTest, AppWaitWaitsForTheProgramAndEndsWithItsMessage) {
    InstallChild("TOUR.EXE");
    const int windowsBefore = ui::Window::OpenWindowCount();
    EXPECT_TRUE(ProcessLaunchTarget(
        Context(), "APPWAIT", "TOUR.EXE 200 0 report.txt, , Please wait, , , Done.CRLFBye crlf"));
    // The program has ended by the time the target returns: its report is there and its
    // status was taken.
    ASSERT_TRUE(fs::exists(m_root / "report.txt"));
    const int pid = std::stoi(ReportValue(ReadReport(m_root / "report.txt"), "pid"));
    EXPECT_NE(ProcessExitCode(pid), StillActive);
    EXPECT_EQ(ui::Window::OpenWindowCount(), windowsBefore); // the wait dialog is closed
    test::ExpectOneMessage(boxes, {"Done.\r\nBye crlf", ui::MessageIcon::None, "Kestrane CDROM"});
    EXPECT_EQ(host.enabling, (std::vector<bool>{false, true}));
}

TEST_F(AppTargetTest, NoWaitInAnyCaseGoesOnWhileTheProgramRuns) {
    InstallChild("TOUR.EXE");
    EXPECT_TRUE(ProcessLaunchTarget(Context(), "APPWAIT", "TOUR.EXE 60000 0 report.txt, nowait"));
    ASSERT_TRUE(WaitForFile(m_root / "report.txt", std::chrono::seconds(40)));
    const int pid = std::stoi(ReportValue(ReadReport(m_root / "report.txt"), "pid"));
    EXPECT_EQ(ProcessExitCode(pid), StillActive);
    EXPECT_TRUE(boxes.shown.empty()); // no closing message
    EXPECT_TRUE(host.mainWindowEnabled());
    ::kill(pid, SIGTERM);
}

TEST_F(AppTargetTest, AppWaitStartFailures) {
    const int windowsBefore = ui::Window::OpenWindowCount();
    // NOWAIT: the dialog closes and the whole argument is named.
    const std::string noWait = "MISSING.EXE, NOWAIT, Wait, , , Never shown";
    EXPECT_FALSE(ProcessLaunchTarget(Context(), "APPWAIT", noWait));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Cannot start " + noWait + " here.");
    EXPECT_EQ(boxes.shown[0].icon, ui::MessageIcon::Error);
    EXPECT_EQ(ui::Window::OpenWindowCount(), windowsBefore);
    EXPECT_TRUE(host.mainWindowEnabled());

    // Waiting mode: nothing to wait for, and the target goes on to its closing message.
    boxes.shown.clear();
    EXPECT_TRUE(ProcessLaunchTarget(Context(), "APPWAIT", "MISSING.EXE, , , , , Finished"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Finished");
    EXPECT_TRUE(host.mainWindowEnabled());
}

TEST_F(AppTargetTest, AppWaitWaitsForTheNamedWindowToComeAndGo) {
    if (!test::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    test::XvfbServer server;
    const test::ScopedVariable display("DISPLAY", server.display());
    const fs::path shown = m_root / "window-id";
    const std::string window = dos::ToDosPath(test::HelperProgram("x11_test_window")) +
                               " --class TourWin --instance tour --title Tour" +
                               " --close-after 300 --id-file " + shown.string();
    EXPECT_TRUE(ProcessLaunchTarget(Context(), "APPWAIT",
                                    window + ", NOWAIT, Touring, tourwin, TOUR, Bye"));
    // The window was there and is gone when the target returns.
    EXPECT_TRUE(fs::exists(shown));
    EXPECT_FALSE(TopLevelWindowExists("TourWin", ""));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Bye");
}

} // namespace
} // namespace qv
