#include "platform/paths/DosPath.h"
#include "platform/ui/Window.h"
#include "support/ChildProgram.h"
#include "support/CurrentDirectory.h"
#include "support/RecordingLaunchHost.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"
#include "targets/ProcessInstallTarget.h"
#include "targets/ProcessLaunchTarget.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::WaitForFile;

constexpr const char* Template = "[INSTALL]\r\nInstallShared=Busy\r\n[Product]\r\nName=Demo\r\n";

// A disc with installers of its own, and a Windows directory in the scratch folder. Each
// installer is a script that acts on the semaphore copies after a short while and writes
// its working directory and what it saw of its copy to installer.log. `put FILE VALUE`
// replaces a copy whole, as a careful installer does, so the menu never reads half a file.
class InstallTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_scratch.path().empty());
        m_root = fs::canonical(m_scratch.path());
        m_stateHome.emplace("XDG_STATE_HOME", (m_root / "state").string());
        fs::create_directories(m_root / "disc/SETUP");
        m_cwd.emplace(m_root / "disc");
        windows = m_root / "state/quorvel/windows";
        std::ofstream(m_root / "disc/SETUP/TEMPLATE.INI", std::ios::binary) << Template;
    }
    // An installer script at disc/SETUP/<name> whose body acts on "$W/KesSetup.ini" and
    // "$W/ZTSetup.ini", $W being the folder it finds its copies in.
    void Installer(const std::string& name, const std::string& body,
                   const std::string& folder = "$QUORVEL_WINDIR") const {
        const fs::path script = m_root / "disc/SETUP" / name;
        std::ofstream(script) << "#!/bin/sh\n"
                              << "W=\"" << folder << "\"\n"
                              << "put() { printf '[INSTALL]\\nInstallShared=%s\\n' \"$2\" > "
                                 "\"$W/$1.tmp\" && mv \"$W/$1.tmp\" \"$W/$1\"; }\n"
                              << "{ pwd; stat -c '%a %F' \"$W/KesSetup.ini\"; echo \"$@\"; } > '"
                              << (m_root / "installer.log").string() << "'\n"
                              << "sleep 0.2\n"
                              << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    bool Run(const std::string& targ) { return ProcessLaunchTarget({host, {}}, "RWINSTALL", targ); }
    std::vector<std::string> Log() const {
        std::ifstream in(m_root / "installer.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    bool CopiesLeft() const {
        return fs::exists(windows / "KesSetup.ini") || fs::exists(windows / "ZTSetup.ini");
    }
    void ExpectOneMessage(const std::string& text) {
        test::ExpectOneMessage(boxes,
                               {text, ui::MessageIcon::None, "Quorvel", ui::MessageButtons::Ok});
    }

    test::RecordingMessageBoxes boxes;
    test::RecordingLaunchHost host;
    test::ScratchDir m_scratch;
    fs::path m_root;
    std::optional<test::ScopedVariable> m_stateHome;
    fs::path windows;
    std::optional<test::ScopedCurrentDirectory> m_cwd;
};

TEST_F(InstallTest, TheInstallerReportsThroughItsCopy) {
    const struct {
        const char* body;
        bool result;
        const char* message;
    } cases[] = {
        {"put KesSetup.ini ''", true, nullptr},
        {"rm \"$W/ZTSetup.ini\"", true, nullptr},
        {"put ZTSetup.ini error", false, "Unable to install SETUP\\INSTALL.SH."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        boxes.shown.clear();
        host.enabling.clear();
        Installer("INSTALL.SH", c.body);
        const int windowsBefore = ui::Window::OpenWindowCount();
        EXPECT_EQ(Run("SETUP\\INSTALL.SH, -s -lang DE, SETUP\\TEMPLATE.INI, Installing..."),
                  c.result);
        if (c.message) {
            ExpectOneMessage(c.message);
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
        EXPECT_FALSE(CopiesLeft());
        EXPECT_EQ(ui::Window::OpenWindowCount(), windowsBefore); // the dialog is closed
        EXPECT_EQ(host.enabling, (std::vector<bool>{false, true}));
        // Started from its own folder, with its parameters, on a copy only its user reads.
        const auto log = Log();
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[0], (m_root / "disc/SETUP").string());
        EXPECT_EQ(log[1], "600 regular file");
        EXPECT_EQ(log[2], "-s -lang DE");
    }
}

TEST_F(InstallTest, ACopyIsTheTemplateWholeAndALinkPlantedAtItsNameIsReplaced) {
    fs::create_directories(windows);
    std::ofstream(m_root / "victim.txt") << "keep me";
    fs::create_symlink(m_root / "victim.txt", windows / "KesSetup.ini");
    Installer("INSTALL.SH", "cp \"$W/KesSetup.ini\" '" + (m_root / "seen.ini").string() +
                                "'\nrm \"$W/KesSetup.ini\"");
    EXPECT_TRUE(Run("SETUP\\INSTALL.SH, , SETUP\\TEMPLATE.INI"));
    std::ifstream victim(m_root / "victim.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep me");
    std::ifstream seen(m_root / "seen.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(seen), {}), Template);
    EXPECT_EQ(Log().at(1), "600 regular file");
    EXPECT_FALSE(CopiesLeft());
}

TEST_F(InstallTest, FailuresAreReportedAndTheCopiesRemovedWhereSaid) {
    Installer("QUICK.SH", "");
    std::ofstream(m_root / "disc/SETUP/EMPTY.INI") << "[INSTALL]\nInstallShared=\n";
    // The copies lie outside the disc: they are named by their POSIX paths.
    const std::string to1 = (windows / "KesSetup.ini").string();
    const std::string to2 = (windows / "ZTSetup.ini").string();
    const struct {
        std::string targ;
        bool result;
        std::string message; // empty: none
        bool installerRan;
    } cases[] = {
        {"SETUP\\QUICK.SH, , SETUP\\MISSING.INI", false,
         "Unable to create semaphore files.\r\nFrom=SETUP\\MISSING.INI\r\nTo1=" + to1 +
             "\r\nTo2=" + to2 + "\r\n",
         false},
        {"SETUP\\NOSUCH.EXE, /q, SETUP\\TEMPLATE.INI, Wait", false,
         "Error Processing RWInstall:\r\nTargPath=SETUP\\\r\nInstallEXE=SETUP\\NOSUCH.EXE\r\n"
         "ExeParms=/q.",
         false},
        // No folder: started by its bare name from the root of the current drive.
        {"QV-NO-SUCH-INSTALLER, , SETUP\\TEMPLATE.INI", false,
         "Error Processing RWInstall:\r\nTargPath=\\\r\nInstallEXE=QV-NO-SUCH-INSTALLER\r\n"
         "ExeParms=.",
         false},
        // A template that says "finished" already: the installer starts, the wait ends.
        {"SETUP\\QUICK.SH, , SETUP\\EMPTY.INI", true, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.targ);
        boxes.shown.clear();
        fs::remove(m_root / "installer.log");
        EXPECT_EQ(Run(c.targ), c.result);
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            ExpectOneMessage(c.message);
        }
        EXPECT_FALSE(CopiesLeft());
        EXPECT_TRUE(host.mainWindowEnabled());
        if (c.installerRan)
            EXPECT_TRUE(WaitForFile(m_root / "installer.log"));
        else
            EXPECT_FALSE(fs::exists(m_root / "installer.log"));
    }
}

TEST_F(InstallTest, WithoutAWindowsDirectoryTheInstallFailsAndWritesNothing) {
    // No home to form the state folder from, no runtime folder, and a temporary folder
    // that cannot hold one: no private folder can be had.
    Installer("QUICK.SH", "");
    m_stateHome->Set(std::nullopt);
    const test::ScopedVariable home("HOME", "relative");
    const test::ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    std::ofstream(m_root / "file");
    const test::ScopedVariable temporary("TMPDIR", (m_root / "file").string());
    const test::ScopedVariable driveD("QUORVEL_DRIVE_D", (m_root / "disc").string());
    EXPECT_FALSE(Run("SETUP\\QUICK.SH, , SETUP\\TEMPLATE.INI, Installing..."));
    ExpectOneMessage("Unable to create semaphore files.\r\nFrom=SETUP\\TEMPLATE.INI\r\nTo1=\r\n"
                     "To2=\r\n");
    EXPECT_FALSE(fs::exists(m_root / "installer.log"));
    EXPECT_FALSE(fs::exists(m_root / "disc/KesSetup.ini"));
    EXPECT_FALSE(fs::exists(m_root / "disc/ZTSetup.ini"));
    EXPECT_TRUE(host.mainWindowEnabled());
}

TEST_F(InstallTest, AFolderThatCannotBeEnteredLeavesTheCopies) {
    EXPECT_FALSE(Run("GONE\\SETUP.EXE, , SETUP\\TEMPLATE.INI"));
    const std::string cwd = (m_root / "disc").string();
    ExpectOneMessage("Unable to change from current directory:\r\n" + cwd +
                     "\r\n to directory:\r\nGONE\\");
    EXPECT_TRUE(fs::exists(windows / "KesSetup.ini"));
    EXPECT_TRUE(fs::exists(windows / "ZTSetup.ini"));
}

// An installer that rewrites its copy as wine's WritePrivateProfileString does, emptying it
// and writing it in several writes, is never taken to have finished in between: its
// "Error" at the end is always reported.
TEST_F(InstallTest, ACopyBeingRewrittenIsNoEndOfTheWait) {
    Installer("REWRITE.SH", "rewrite() { : > \"$W/KesSetup.ini\"; sleep 0.01\n"
                            "  printf '[INST' >> \"$W/KesSetup.ini\"; sleep 0.01\n"
                            "  printf 'ALL]\\r\\nInstallSh' >> \"$W/KesSetup.ini\"; sleep 0.01\n"
                            "  printf 'ared=%s\\r\\nStep=%s\\r\\n' \"$1\" \"$2\" >> "
                            "\"$W/KesSetup.ini\"; }\n"
                            "i=0; while [ $i -lt 10 ]; do rewrite Busy $i; i=$((i + 1)); done\n"
                            "rewrite Error $i");
    EXPECT_FALSE(Run("SETUP\\REWRITE.SH, , SETUP\\TEMPLATE.INI"));
    ExpectOneMessage("Unable to install SETUP\\REWRITE.SH.");
    EXPECT_FALSE(CopiesLeft());
}

// Windows looks for a program that the menu starts by its bare name in the menu's own folder.
TEST_F(InstallTest, ABareInstallerNameIsFoundInTheMenusOwnFolder) {
    const std::string name = "QV-OWN-INSTALLER-" + std::to_string(::getpid()) + ".SH";
    const fs::path own = fs::path(dos::ProgramFolderPosix()) / name;
    std::ofstream(own)
        << "#!/bin/sh\npwd > '" << (m_root / "installer.log").string()
        << "'\nprintf '[INSTALL]\\nInstallShared=\\n' > \"$QUORVEL_WINDIR/KesSetup.ini\"\n";
    fs::permissions(own, fs::perms::owner_all);
    struct Remove {
        fs::path path;
        ~Remove() { fs::remove(path); }
    } remove{own};
    EXPECT_TRUE(Run(name + ", , SETUP\\TEMPLATE.INI"));
    EXPECT_TRUE(boxes.shown.empty());
    // Started from the root of the current drive, as its bare name asks.
    EXPECT_EQ(Log(), std::vector<std::string>{"/"});
    EXPECT_FALSE(CopiesLeft());
}

TEST_F(InstallTest, AWindowsInstallerFindsTheCopiesInItsWinePrefix) {
    const fs::path prefix = m_root / "wineprefix";
    const test::ScopedVariable winePrefix("WINEPREFIX", prefix.string());
    fs::create_directories(m_root / "bin");
    // The stand-in wine clears the copy where a Windows program would look for it.
    const fs::path wine = m_root / "bin/wine";
    std::ofstream(wine) << "#!/bin/sh\necho \"$@\" > '" << (m_root / "wine.log").string()
                        << "'\nsleep 0.2\nprintf '[INSTALL]\\nInstallShared=\\n' > "
                           "\"$WINEPREFIX/drive_c/windows/KesSetup.ini\"\n";
    fs::permissions(wine, fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    const test::ScopedVariable searchPath("PATH", (m_root / "bin").string() + ":" + path);
    std::ofstream(m_root / "disc/SETUP/SETUP.EXE", std::ios::binary) << "MZ\x90";

    EXPECT_TRUE(Run("SETUP\\SETUP.EXE, /S, SETUP\\TEMPLATE.INI"));
    EXPECT_TRUE(boxes.shown.empty());
    std::ifstream log(m_root / "wine.log");
    std::string line;
    std::getline(log, line);
    EXPECT_EQ(line, (m_root / "disc/SETUP/SETUP.EXE").string() + " /S");
    EXPECT_FALSE(fs::exists(prefix / "drive_c/windows/KesSetup.ini"));
    EXPECT_FALSE(CopiesLeft());
}

TEST_F(InstallTest, WhenTheProgramEndsTheWaitEndsAndTheCopiesGo) {
    // The main window closed while the installer runs: the wait ends, the installer goes on.
    Installer("SLOW.SH", "echo $$ > \"$W/../installer.pid\"; sleep 30");
    host.ending = [this] { return fs::exists(windows / "../installer.pid"); };
    EXPECT_FALSE(Run("SETUP\\SLOW.SH, , SETUP\\TEMPLATE.INI, Installing..."));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(CopiesLeft());
    std::ifstream pidFile(windows / "../installer.pid");
    int pid = 0;
    pidFile >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), 0) << "the installer was ended";
    ::kill(pid, SIGKILL);
}

TEST_F(InstallTest, TheCopiesGoWhenTheProgramIsEndedBySignalDuringTheWait) {
    // A fresh copy of this test runs the wait, and its installer sends it SIGTERM, as the
    // session's end does; the copies must be gone with it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Installer("END.SH", "kill -TERM $PPID; sleep 5");
    // That copy has a scratch folder of its own: it uses this one's disc and state folder.
    // Set here, and inherited (never set again) by that copy, whose own scratch folder
    // lies in this one and goes with it.
    std::optional<test::ScopedVariable> shared;
    if (!std::getenv("QV_INSTALL_TEST_ROOT"))
        shared.emplace("QV_INSTALL_TEST_ROOT", m_root.string());
    const test::ScopedVariable temporary("TMPDIR", m_root.string());
    EXPECT_EXIT(
        {
            const fs::path root = std::getenv("QV_INSTALL_TEST_ROOT");
            m_stateHome->Set((root / "state").string());
            m_cwd.reset();
            m_cwd.emplace(root / "disc");
            Run("SETUP\\END.SH, , SETUP\\TEMPLATE.INI, Installing...");
            std::exit(3);
        },
        testing::KilledBySignal(SIGTERM), "");
    ASSERT_TRUE(WaitForFile(m_root / "installer.log"));
    EXPECT_EQ(Log().at(1), "600 regular file"); // the copy was there while it ran
    EXPECT_FALSE(CopiesLeft());
}

TEST(InstallerReportTest, EitherCopyEmptyIsFinishedBothSetWithAnErrorIsFailed) {
    using enum InstallerReport;
    const struct {
        const char* first;
        const char* second;
        InstallerReport report;
    } cases[] = {
        {"Busy", "Busy", Working}, {"", "Busy", Finished},      {"Busy", "", Finished},
        {"", "", Finished},        {"error", "Busy", Failed},   {"Busy", "ERROR", Failed},
        {"Error", "", Finished},   {"Errors", "Busy", Working},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadInstallerReport(c.first, c.second), c.report) << c.first << "/" << c.second;
}

TEST(SemaphoreCopyTest, ReadsTheStateOfACopy) {
    using State = SemaphoreCopy::State;
    test::ScratchDir scratch;
    fs::create_directory(scratch.path() / "FOLDER.INI");
    const struct {
        const char* name;
        const char* bytes; // nullptr: no file
        State state;
        const char* value;
    } cases[] = {
        {"MISSING.INI", nullptr, State::Missing, ""},
        {"FOLDER.INI", nullptr, State::Unreadable, ""},
        {"EMPTY.INI", "", State::Empty, ""},
        {"CUT.INI", "[INST", State::NoSection, ""},
        {"OTHER.INI", "[Product]\r\nName=Demo\r\n", State::NoSection, ""},
        {"HALF.INI", "[INSTALL]\r\nInstallSh", State::Read, ""},
        {"WHOLE.INI", "[install]\r\ninstallshared = \"Busy\" \r\n", State::Read, "Busy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes)
            scratch.write(c.name, c.bytes);
        const SemaphoreCopy copy = ReadSemaphoreCopy(scratch.dosFile(c.name));
        EXPECT_EQ(copy.state, c.state);
        EXPECT_EQ(copy.value, c.value);
        EXPECT_EQ(copy.bytes, c.bytes ? c.bytes : "");
    }
}

// The decision on settled copies, with the clock in the test's hands.
class InstallerWatchTest : public testing::Test {
protected:
    using Clock = InstallerWatch::Clock;
    static SemaphoreCopy Copy(SemaphoreCopy::State state, const std::string& value = {},
                              const std::string& bytes = {}) {
        return {state, value, bytes};
    }
    static SemaphoreCopy Read(const std::string& value) {
        return Copy(SemaphoreCopy::State::Read, value, "[INSTALL]\nInstallShared=" + value);
    }
    std::optional<InstallerReport> At(InstallerWatch& watch, int ms, const SemaphoreCopy& first,
                                      const SemaphoreCopy& second) const {
        return watch.Observe(first, second, m_start + std::chrono::milliseconds(ms));
    }
    const Clock::time_point m_start = Clock::now();
    const SemaphoreCopy m_template = Read("Busy");
};

TEST_F(InstallerWatchTest, AnOutcomeStandsOnlyAfterTheQuietSpell) {
    using enum InstallerReport;
    using State = SemaphoreCopy::State;
    const struct {
        SemaphoreCopy first;
        InstallerReport report;
    } cases[] = {
        {Read(""), Finished},
        {Copy(State::Missing), Finished},
        {Read("error"), Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.bytes);
        InstallerWatch watch(m_template);
        EXPECT_EQ(At(watch, 0, c.first, Read("Busy")), std::nullopt); // one read is no outcome
        EXPECT_EQ(watch.ConfirmationDue(m_start), InstallerWatch::DefaultQuietSpell);
        EXPECT_EQ(At(watch, 100, c.first, Read("Busy")), std::nullopt);
        EXPECT_EQ(At(watch, 150, c.first, Read("Busy")), c.report);
    }
}

TEST_F(InstallerWatchTest, AChangeStartsTheQuietSpellAgain) {
    InstallerWatch watch(m_template);
    EXPECT_EQ(At(watch, 0, Read(""), Read("Busy")), std::nullopt);
    // Another key written: the copy still says "finished", but it is not quiet yet.
    const SemaphoreCopy rewritten =
        Copy(SemaphoreCopy::State::Read, "", "[INSTALL]\nInstallShared=\nStep=2");
    EXPECT_EQ(At(watch, 100, rewritten, Read("Busy")), std::nullopt);
    EXPECT_EQ(At(watch, 200, rewritten, Read("Busy")), std::nullopt);
    EXPECT_EQ(At(watch, 250, rewritten, Read("Busy")), InstallerReport::Finished);
    // A change notification counts the same as a change that a read sees.
    InstallerWatch told(m_template);
    EXPECT_EQ(At(told, 0, Read(""), Read("Busy")), std::nullopt);
    told.Changed(m_start + std::chrono::milliseconds(100));
    EXPECT_EQ(At(told, 200, Read(""), Read("Busy")), std::nullopt);
    EXPECT_EQ(At(told, 250, Read(""), Read("Busy")), InstallerReport::Finished);
}

TEST_F(InstallerWatchTest, ACopyBeingWrittenIsStillWorking) {
    using State = SemaphoreCopy::State;
    for (const SemaphoreCopy& copy :
         {Copy(State::Empty), Copy(State::NoSection, "", "[INST"), Copy(State::Unreadable)}) {
        SCOPED_TRACE(copy.bytes);
        InstallerWatch watch(m_template);
        EXPECT_EQ(At(watch, 0, copy, Read("Busy")), std::nullopt);
        EXPECT_EQ(At(watch, 10000, copy, Read("Busy")), std::nullopt);
        EXPECT_EQ(watch.ConfirmationDue(m_start), std::nullopt);
    }
    // Unless the template itself was so: then the copy is as the menu made it, which says
    // "finished", as the decision table has it.
    InstallerWatch fromEmpty(Copy(State::NoSection, "", "[Other]"));
    EXPECT_EQ(At(fromEmpty, 0, Copy(State::NoSection, "", "[Other]"),
                 Copy(State::NoSection, "", "[Other]")),
              std::nullopt);
    EXPECT_EQ(At(fromEmpty, 150, Copy(State::NoSection, "", "[Other]"),
                 Copy(State::NoSection, "", "[Other]")),
              InstallerReport::Finished);
}

TEST(WindowsDirTest, IsTheMenusOwnFolderAtMost255Characters) {
    test::ScratchDir scratch;
    const test::ScopedVariable stateHome("XDG_STATE_HOME", scratch.path().string());
    EXPECT_EQ(GetWindowsDir(), dos::ToDosPath((scratch.path() / "quorvel/windows").string()));
    const std::string deep =
        scratch.path().string() + "/" + std::string(200, 'd') + "/" + std::string(100, 'e');
    stateHome.Set(deep);
    EXPECT_EQ(GetWindowsDir().size(), 255u);
}

} // namespace
} // namespace qv
