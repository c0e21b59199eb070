#include "platform/desktop/WindowSearch.h"
#include "platform/paths/DosPath.h"
#include "support/ChildProgram.h"
#include "support/CurrentDirectory.h"
#include "support/RecordingLaunchHost.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"
#include "support/WinePrefix.h"
#include "support/XvfbServer.h"
#include "targets/ProcessLaunchTarget.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

// Targets whose programs are Windows programs of our own (tests/tools/win32), run by the
// real wine in a private prefix, on a disc that is drive D:.
namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ReadReport;
using test::ReportValue;

constexpr const char* NoExecute = "Cannot start %%1 here.";

class WineLaunchTest : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = test::WinePrefix::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        if (test::WindowsTestProgram("win_record").empty())
            GTEST_SKIP() << "the Windows test programs were not built (no mingw-w64)";
        m_disc = fs::canonical(m_scratch.path()) / "disc";
        fs::create_directories(m_disc);
        m_prefix.emplace(m_scratch.path());
        m_driveD.emplace("QUORVEL_DRIVE_D", m_disc.string());
        m_cwd.emplace(m_disc);
    }

    // Puts a Windows test program on the disc at `relative`.
    void Install(const std::string& program, const fs::path& relative) const {
        fs::create_directories((m_disc / relative).parent_path());
        fs::copy_file(test::WindowsTestProgram(program), m_disc / relative);
    }
    bool Run(const std::string& kind, const std::string& targ) {
        return ProcessLaunchTarget({host, {.ErrNoExecute = NoExecute}}, kind, targ);
    }
    // Where the record program writes, in the form a Windows program opens.
    std::string RecordFile() const { return m_scratch.dosFile("record.txt"); }
    fs::path RecordPath() const { return m_scratch.path() / "record.txt"; }

    test::ScratchDir m_scratch;
    fs::path m_disc;
    test::RecordingMessageBoxes boxes;
    test::RecordingLaunchHost host;
    // No display of the user's for wine: a test that needs one starts its own.
    test::ScopedVariable m_display{"DISPLAY", std::nullopt};
    test::ScopedVariable m_wayland{"WAYLAND_DISPLAY", std::nullopt};
    std::optional<test::WinePrefix> m_prefix;
    std::optional<test::ScopedVariable> m_driveD;
    std::optional<test::ScopedCurrentDirectory> m_cwd;
};

// The command line, the current directory and the program's own path are the disc's, on
// drive D: as on Windows; paths among the arguments arrive as written, also unquoted with
// blanks and glued to a switch.
TEST_F(WineLaunchTest, AWindowsProgramSeesTheDiscOnDriveD) {
    Install("win_record", "SETUP/RECORD.EXE");
    const test::ScopedVariable record("QV_RECORD", RecordFile());
    EXPECT_TRUE(Run("APPWAIT", "SETUP\\RECORD.EXE /F1D:\\SETUP\\SETUP.INI D:\\DOCS\\READ ME.TXT"));
    ASSERT_TRUE(fs::exists(RecordPath()));
    const auto report = ReadReport(RecordPath());
    EXPECT_EQ(ReportValue(report, "cmdline"),
              "\"D:\\SETUP\\RECORD.EXE\" /F1D:\\SETUP\\SETUP.INI D:\\DOCS\\READ ME.TXT");
    EXPECT_EQ(ReportValue(report, "cwd"), "D:\\");
    EXPECT_EQ(ReportValue(report, "module"), "D:\\SETUP\\RECORD.EXE");
    EXPECT_EQ(fs::read_symlink(m_prefix->path() / "dosdevices/d:"), m_disc);

    // APP starts it from its own folder, which is the current directory on D:.
    fs::remove(RecordPath());
    EXPECT_TRUE(Run("APP", "SETUP\\RECORD.EXE"));
    ASSERT_TRUE(test::WaitForFile(RecordPath(), 60s));
    EXPECT_EQ(ReportValue(ReadReport(RecordPath()), "cwd"), "D:\\SETUP");
    EXPECT_TRUE(boxes.shown.empty());
}

// Most Windows discs carry 32-bit installers: with wine's 32-bit part installed (tools/
// bootstrap installs wine32) they run like 64-bit ones.
TEST_F(WineLaunchTest, A32BitProgramRunsWithWinesThirtyTwoBitPart) {
    if (test::WindowsTestProgram("win_record32").empty())
        GTEST_SKIP() << "the 32-bit Windows test program was not built (no i686 mingw-w64)";
    if (!fs::exists("/usr/lib/i386-linux-gnu/wine/i386-windows/ntdll.dll") &&
        !fs::exists("/usr/lib/wine/i386-windows/ntdll.dll"))
        GTEST_SKIP() << "wine's 32-bit part (wine32) is not installed";
    Install("win_record32", "SETUP32.EXE");
    const test::ScopedVariable record("QV_RECORD", RecordFile());
    EXPECT_TRUE(Run("APPWAIT", "SETUP32.EXE"));
    ASSERT_TRUE(fs::exists(RecordPath()));
    EXPECT_EQ(ReportValue(ReadReport(RecordPath()), "bits"), "32");
    EXPECT_TRUE(boxes.shown.empty());
}

// An APPWAIT written for Windows names the window by its Win32 class: wine's X11 window
// carries another class ("tour.exe"), so the wait asks wine.
TEST_F(WineLaunchTest, TheWindowWaitMatchesTheWin32ClassOfAWindowsProgram) {
    if (!test::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    test::XvfbServer server;
    m_display.Set(server.display());
    Install("win_window", "TOUR/TOUR.EXE");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(Run("APPWAIT", "TOUR\\TOUR.EXE QvTourClass Kestrane_Tour 1500, NOWAIT, "
                               "Touring, qvtourclass, kestrane tour, Bye"));
    // The window came and went: it was shown for its 1.5 s, and it is gone.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1500ms);
    EXPECT_FALSE(TopLevelWindowExists("", "Kestrane Tour"));
    test::ExpectOneMessage(boxes, {"Bye", ui::MessageIcon::None, "Kestrane CDROM"});
    m_prefix->endWine(); // before its display goes
}

// Wine's WritePrivateProfileString empties the copy and writes it in several writes: a read
// in between meets an empty or cut copy, which must not end the wait. An installer that
// rewrites its copy many times and then reports "Error" is always reported as failed.
TEST_F(WineLaunchTest, AnInstallerThatRewritesItsCopyAlwaysEndsWithItsFailure) {
    Install("win_installer", "SETUP/INSTALL.EXE");
    m_scratch.write("disc/SETUP/SETUP.INI", "[INSTALL]\r\nInstallShared=Working\r\n");
    const fs::path windows = m_prefix->windowsDirectory();
    constexpr int Runs = 10;
    for (int run = 0; run < Runs; ++run) {
        SCOPED_TRACE(run);
        EXPECT_FALSE(Run("RWINSTALL", "SETUP\\INSTALL.EXE, 150, SETUP\\SETUP.INI"));
        test::ExpectOneMessage(boxes, {"Unable to install SETUP\\INSTALL.EXE.",
                                       ui::MessageIcon::None, "Quorvel", ui::MessageButtons::Ok});
        EXPECT_FALSE(fs::exists(windows / "KesSetup.ini"));
        EXPECT_FALSE(fs::exists(windows / "ZTSetup.ini"));
    }
}

} // namespace
} // namespace qv
