/*
 * Runs installer scripts through the RWINSTALL target and checks how it follows them by two
 * semaphore copies of a template, KesSetup.ini and ZTSetup.ini. SetUp points XDG_STATE_HOME and
 * the current directory into a scratch folder, so the copies and the relative SETUP paths land
 * there. The tests write an installer, call Run, then look at the result, the recorded boxes, the
 * log and the copies that remain. Two plain tests at the end check how the two values are read and
 * how long the Windows folder path may get.
 */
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

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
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
        // Only the path is set here. The folder itself is left for the target to create, except in
        // the test that plants a link in it first.
        windows = m_root / "state/quorvel/windows";
        std::ofstream(m_root / "disc/SETUP/TEMPLATE.INI", std::ios::binary) << Template;
    }
    // An installer script at disc/SETUP/<name> whose body acts on "$W/KesSetup.ini" and
    // "$W/ZTSetup.ini", $W being the folder it finds its copies in.
    void Installer(const std::string& name, const std::string& body,
                   const std::string& folder = "$QUORVEL_WINDIR") const {
        const fs::path script = m_root / "disc/SETUP" / name;
        // The log is written before the sleep and the body, so it shows the copy as the installer
        // found it: the working folder, then mode and file type, then the parameters. The default
        // folder stands in double quotes, so the script's own shell expands $QUORVEL_WINDIR when
        // it runs.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "W=\"" << folder << "\"\n"
                              << "put() { printf '[INSTALL]\\nInstallShared=%s\\n' \"$2\" > "
                                 "\"$W/$1.tmp\" && mv \"$W/$1.tmp\" \"$W/$1\"; }\n"
                              << "{ pwd; stat -c '%a %F' \"$W/KesSetup.ini\"; echo \"$@\"; } > '"
                              << (m_root / "installer.log").string() << "'\n"
                              << "sleep 0.2\n"
                              << body << "\n";
        // The stream above is a temporary, so the script is already flushed and closed here. Linux
        // refuses to execute a file that is still open for writing.
        fs::permissions(script, fs::perms::owner_all);
    }
    bool Run(const std::string& targ) { return ProcessLaunchTarget({host, {}}, "RWINSTALL", targ); }
    std::vector<std::string> Log() const {
        // A missing log gives an empty list, which the callers notice by checking the size or by
        // using at().
        std::ifstream in(m_root / "installer.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // True when even one copy remains, so EXPECT_FALSE on it demands that both are gone.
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
    // Optional because the folder is known only in SetUp. Declared after m_scratch, so it is
    // destroyed first, while the scratch folder still exists.
    std::optional<test::ScopedCurrentDirectory> m_cwd;
};

TEST_F(InstallTest, TheInstallerReportsThroughItsCopy) {
    // One copy is enough to end the wait: the first script empties KesSetup.ini and the second
    // deletes ZTSetup.ini, each while the other copy still says Busy. The third script writes
    // error beside a Busy, which makes the target fail with a message.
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
        // All rounds share the fixture's recorders. Without the clearing, the exact comparisons
        // below would also see the boxes and enabling calls of earlier rounds.
        boxes.shown.clear();
        host.enabling.clear();
        Installer("INSTALL.SH", c.body);
        const int windowsBefore = ui::Window::OpenWindowCount();
        // Commas separate program, parameters, template and dialog text. The parameters contain
        // spaces but remain one field.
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
    // Opening KesSetup.ini for writing would follow this link and overwrite victim.txt, so the
    // target has to replace the link itself.
    fs::create_symlink(m_root / "victim.txt", windows / "KesSetup.ini");
    // The script saves what it sees before it removes the copy, because no copy is left to look at
    // once the target returns. The removal is also what ends the wait.
    Installer("INSTALL.SH", "cp \"$W/KesSetup.ini\" '" + (m_root / "seen.ini").string() +
                                "'\nrm \"$W/KesSetup.ini\"");
    EXPECT_TRUE(Run("SETUP\\INSTALL.SH, , SETUP\\TEMPLATE.INI"));
    std::ifstream victim(m_root / "victim.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep me");
    std::ifstream seen(m_root / "seen.ini", std::ios::binary);
    // Compared byte for byte, with the CRLF line ends and the [Product] section, so a copy holding
    // just the semaphore value would not pass.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(seen), {}), Template);
    // stat without -L describes a link as a link, so "regular file" shows that the link was gone
    // before the installer started.
    EXPECT_EQ(Log().at(1), "600 regular file");
    EXPECT_FALSE(CopiesLeft());
}

TEST_F(InstallTest, FailuresAreReportedAndTheCopiesRemovedWhereSaid) {
    // This installer never touches its copies, so the wait can end only through what the template
    // itself says, as with EMPTY.INI below.
    Installer("QUICK.SH", "");
    std::ofstream(m_root / "disc/SETUP/EMPTY.INI") << "[INSTALL]\nInstallShared=\n";
    const std::string to1 = dos::ToDosPath((windows / "KesSetup.ini").string());
    const std::string to2 = dos::ToDosPath((windows / "ZTSetup.ini").string());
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
        // Removed in each round so that a log found below can come only from this row's installer.
        fs::remove(m_root / "installer.log");
        EXPECT_EQ(Run(c.targ), c.result);
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            ExpectOneMessage(c.message);
        }
        EXPECT_FALSE(CopiesLeft());
        EXPECT_TRUE(host.mainWindowEnabled());
        // With EMPTY.INI the target need not wait for the script, so it may return before the log
        // is written and the test has to wait for the file.
        if (c.installerRan)
            EXPECT_TRUE(WaitForFile(m_root / "installer.log"));
        else
            EXPECT_FALSE(fs::exists(m_root / "installer.log"));
    }
}

TEST_F(InstallTest, AFolderThatCannotBeEnteredLeavesTheCopies) {
    // The disc has no GONE folder. Both copies are found afterwards, so they are made before the
    // folder is entered, and this failure returns without removing them.
    EXPECT_FALSE(Run("GONE\\SETUP.EXE, , SETUP\\TEMPLATE.INI"));
    const std::string cwd = dos::CurrentDirectory();
    ExpectOneMessage("Unable to change from current directory:\r\n" + cwd +
                     "\r\n to directory:\r\nGONE\\");
    EXPECT_TRUE(fs::exists(windows / "KesSetup.ini"));
    EXPECT_TRUE(fs::exists(windows / "ZTSetup.ini"));
}

TEST_F(InstallTest, AWindowsInstallerFindsTheCopiesInItsWinePrefix) {
    const fs::path prefix = m_root / "wineprefix";
    const test::ScopedVariable winePrefix("WINEPREFIX", prefix.string());
    fs::create_directories(m_root / "bin");
    // The stand-in wine clears the copy where a Windows program would look for it.
    const fs::path wine = m_root / "bin/wine";
    // This script records its arguments, then empties the copy under drive_c of the prefix. Unless
    // the target reads that place, it would never see the installer finish.
    std::ofstream(wine) << "#!/bin/sh\necho \"$@\" > '" << (m_root / "wine.log").string()
                        << "'\nsleep 0.2\nprintf '[INSTALL]\\nInstallShared=\\n' > "
                           "\"$WINEPREFIX/drive_c/windows/KesSetup.ini\"\n";
    fs::permissions(wine, fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    // The scratch bin folder comes first, so its wine is found before an installed one. The old
    // path stays behind it because the script still needs sleep.
    const test::ScopedVariable searchPath("PATH", (m_root / "bin").string() + ":" + path);
    std::ofstream(m_root / "disc/SETUP/SETUP.EXE", std::ios::binary) << "MZ\x90";

    EXPECT_TRUE(Run("SETUP\\SETUP.EXE, /S, SETUP\\TEMPLATE.INI"));
    EXPECT_TRUE(boxes.shown.empty());
    std::ifstream log(m_root / "wine.log");
    std::string line;
    std::getline(log, line);
    // Wine receives the program as a full POSIX path, although the target names it in DOS form,
    // followed by the parameters.
    EXPECT_EQ(line, (m_root / "disc/SETUP/SETUP.EXE").string() + " /S");
    EXPECT_FALSE(fs::exists(prefix / "drive_c/windows/KesSetup.ini"));
    EXPECT_FALSE(CopiesLeft());
}

TEST(InstallerReportTest, EitherCopyEmptyIsFinishedBothSetWithAnErrorIsFailed) {
    using enum InstallerReport;
    // An empty value wins over an error: "Error" with "" is Finished. The word error counts in
    // either copy and in any case, but only as the whole value, so "Errors" with "Busy" is still
    // Working.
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

TEST(WindowsDirTest, IsTheMenusOwnFolderAtMost255Characters) {
    test::ScratchDir scratch;
    const test::ScopedVariable stateHome("XDG_STATE_HOME", scratch.path().string());
    EXPECT_EQ(GetWindowsDir(), dos::ToDosPath((scratch.path() / "quorvel/windows").string()));
    // The two long names alone bring the path past 300 characters, so the result must be cut to
    // reach exactly 255.
    const std::string deep =
        scratch.path().string() + "/" + std::string(200, 'd') + "/" + std::string(100, 'e');
    stateHome.Set(deep);
    EXPECT_EQ(GetWindowsDir().size(), 255u);
}

} // namespace
} // namespace qv
