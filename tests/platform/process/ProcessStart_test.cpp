#include "platform/base/Error.h"
#include "platform/paths/DosPath.h"
#include "platform/process/ProcessQuery.h"
#include "platform/process/ProcessStart.h"
#include "support/ChildProgram.h"
#include "support/CurrentDirectory.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using qv::Error;
using qv::ProcessExitCode;
using qv::Reaping;
using qv::StartCommandLine;
using qv::ErrorNumber::FileNotFound;
using qv::ErrorNumber::NotAProgram;
using qv::test::ReadReport;
using qv::test::ReportValue;
using qv::test::WaitForExitCode;
using qv::test::WaitForFile;

namespace {

// A scratch folder that is the current directory, with copies of exit_after in it.
class ProcessStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_scratch.path().empty());
        m_root = fs::canonical(m_scratch.path());
        m_cwd.emplace(m_root);
    }

    // A copy of exit_after at `relative` (folders made), with its run bit.
    fs::path InstallChild(const fs::path& relative) const {
        return qv::test::InstallChild(m_root, relative);
    }

    fs::path Write(const fs::path& relative, const std::string& bytes,
                   fs::perms mode = fs::perms::owner_read | fs::perms::owner_write) const {
        const fs::path target = m_root / relative;
        fs::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
        fs::permissions(target, mode, fs::perm_options::replace);
        return target;
    }

    // Starts a command line, waits for its end and gives its exit code.
    static uint32_t RunToEnd(const std::string& commandLine) {
        const int pid = StartCommandLine(commandLine).Value();
        EXPECT_GT(pid, 0);
        const auto code = WaitForExitCode(pid);
        EXPECT_TRUE(code.has_value());
        EXPECT_NE(code, qv::StillActive) << commandLine << " did not end";
        return code.value_or(999);
    }

    // Runs a command line whose child writes `report` and gives the report.
    qv::test::Report RunAndReport(const std::string& commandLine, const fs::path& report) const {
        EXPECT_EQ(RunToEnd(commandLine), 0u) << commandLine;
        EXPECT_TRUE(WaitForFile(report));
        return ReadReport(report);
    }

    static Error StartFailure(const std::string& commandLine) {
        const qv::Result<int> pid = StartCommandLine(commandLine);
        if (!pid)
            return pid.Failure();
        ADD_FAILURE() << commandLine << " started as pid " << pid.Value();
        WaitForExitCode(pid.Value());
        return Error(0, "");
    }

    qv::test::ScratchDir m_scratch;
    fs::path m_root;
    std::optional<qv::test::ScopedCurrentDirectory> m_cwd;
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines)
        out += line + "\n";
    return out;
}

TEST_F(ProcessStartTest, FindsTheProgramFromTheTrackedCurrentDirectoryWithoutRegardToCase) {
    const fs::path child = InstallChild("Tools/Exit_After");
    // A change behind the layer's back is not the current directory.
    ASSERT_EQ(::chdir("/"), 0);
    const auto report = RunAndReport("tools\\EXIT_AFTER 0 0 report.txt", m_root / "report.txt");
    EXPECT_EQ(report.at("arg").front(), child.string());
    // The child runs in the tracked current directory, where its relative report went.
    EXPECT_EQ(ReportValue(report, "cwd"), m_root.string());
}

TEST_F(ProcessStartTest, AddsExeToAProgramWithoutExtensionAndSkipsAFolderOfTheSameName) {
    fs::create_directories(m_root / "Setup");
    const fs::path child = InstallChild("Setup.exe");
    const auto report = RunAndReport("SETUP 0 0 report.txt", m_root / "report.txt");
    EXPECT_EQ(report.at("arg").front(), child.string());
}

TEST_F(ProcessStartTest, LooksUpABareNameOnPathAsWrittenThenInAnyCase) {
    const fs::path child = InstallChild("bin/qv-exit-after");
    fs::create_directories(m_root / "elsewhere");
    qv::test::EnterFolder(m_root / "elsewhere");
    const qv::test::ScopedVariable path("PATH",
                                        (m_root / "bin").string() + ":" + std::getenv("PATH"));
    const fs::path report = m_root / "report.txt";
    auto got = RunAndReport("qv-exit-after 0 0 " + report.string(), report);
    EXPECT_EQ(got.at("arg").front(), child.string());
    fs::remove(report);
    got = RunAndReport("QV-EXIT-AFTER 0 0 " + report.string(), report);
    EXPECT_EQ(got.at("arg").front(), child.string());
}

TEST_F(ProcessStartTest, PassesDosPathArgumentsAsPosixPathsAndOthersUnchanged) {
    InstallChild("Tools/exit_after");
    const fs::path data = Write("Data/File.txt", "x");
    const auto report = RunAndReport("TOOLS\\EXIT_AFTER 0 0 report.txt DATA\\FILE.TXT plain /S "
                                     "\"two words\" .\\data \"\" -x Z:\\NO\\SUCH.TXT",
                                     m_root / "report.txt");
    const std::vector<std::string> expected = {(m_root / "Tools/exit_after").string(),
                                               "0",
                                               "0",
                                               "report.txt",
                                               data.string(),
                                               "plain",
                                               "/S",
                                               "two words",
                                               (m_root / "Data").string(),
                                               "",
                                               "-x",
                                               "Z:\\NO\\SUCH.TXT"};
    EXPECT_EQ(report.at("arg"), expected);
}

TEST_F(ProcessStartTest, StartProgramPassesItsArgumentsExactlyAsTheyStand) {
    InstallChild("Tools/exit_after");
    Write("Data/File.txt", "x");
    const std::vector<std::string> arguments = {
        "0", "0", "report.txt", "http://x/?a=\"b c\"&d", "DATA\\FILE.TXT", "-x", ""};
    const int pid = qv::StartProgram("TOOLS\\EXIT_AFTER", arguments).Value();
    EXPECT_EQ(WaitForExitCode(pid), 0u);
    ASSERT_TRUE(WaitForFile(m_root / "report.txt"));
    std::vector<std::string> expected = {(m_root / "Tools/exit_after").string()};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(ReadReport(m_root / "report.txt").at("arg"), expected);
}

TEST_F(ProcessStartTest, StartsAQuotedProgramPathWithBlanks) {
    const fs::path child = InstallChild("My Apps/Exit After");
    const auto report =
        RunAndReport("\"MY APPS\\EXIT AFTER\" 0 0 report.txt", m_root / "report.txt");
    EXPECT_EQ(report.at("arg").front(), child.string());
    EXPECT_EQ(ReportValue(report, "argc"), "4");
}

TEST_F(ProcessStartTest, StartsAWindowsProgramThroughWineFromPath) {
    const fs::path record = m_root / "wine-arguments";
    Write("bin/wine",
          "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + ".part'\nmv '" +
              record.string() + ".part' '" + record.string() + "'\n",
          fs::perms::owner_all);
    const fs::path setup = Write("Setup/SETUP.EXE", std::string("MZ\x90\0\3\0\0\0", 8));
    const fs::path data = Write("Data/File.txt", "x");
    const qv::test::ScopedVariable path("PATH",
                                        (m_root / "bin").string() + ":" + std::getenv("PATH"));

    // Its arguments stay as written, paths too: wine's drive D: is the disc.
    EXPECT_EQ(RunToEnd("setup\\setup.exe /S DATA\\FILE.TXT D:\\DATA \"a b\""), 0u);
    ASSERT_TRUE(WaitForFile(record));
    std::ifstream in(record);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), Lines({setup.string(), "/S", "DATA\\FILE.TXT", "D:\\DATA", "a b"}));

    // A Windows program with its run bit goes through wine all the same.
    fs::remove(record);
    fs::permissions(setup, fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(RunToEnd("SETUP\\SETUP.EXE"), 0u);
    ASSERT_TRUE(WaitForFile(record));
}

// A Windows program sees the disc where Windows would: the wine prefix's D: is the disc. A
// prefix that wine has not made yet gets wine's own C: and Z: too; a D: of the user's own
// (a folder) is left alone, and disc paths then go in their Z: form.
TEST_F(ProcessStartTest, TheWinePrefixsDriveDIsTheDisc) {
    const fs::path record = m_root / "wine-arguments";
    Write("bin/wine", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + "'\n",
          fs::perms::owner_all);
    Write("disc/SETUP/SETUP.EXE", std::string("MZ\x90\0", 4));
    const qv::test::ScopedVariable path("PATH",
                                        (m_root / "bin").string() + ":" + std::getenv("PATH"));
    const fs::path prefix = m_root / "prefix";
    const qv::test::ScopedVariable winePrefix("WINEPREFIX", prefix.string());
    const qv::test::ScopedVariable driveD("QUORVEL_DRIVE_D", (m_root / "disc").string());
    const fs::path devices = prefix / "dosdevices";

    EXPECT_EQ(RunToEnd("D:\\SETUP\\SETUP.EXE D:\\SETUP\\SETUP.EXE"), 0u);
    EXPECT_EQ(fs::read_symlink(devices / "d:"), m_root / "disc");
    EXPECT_EQ(fs::read_symlink(devices / "c:"), "../drive_c");
    EXPECT_EQ(fs::read_symlink(devices / "z:"), "/");
    EXPECT_EQ(m_scratch.read("wine-arguments"),
              (m_root / "disc/SETUP/SETUP.EXE").string() + "\nD:\\SETUP\\SETUP.EXE\n");

    // A link elsewhere is pointed at the disc; the user's own folder stays.
    fs::remove(devices / "d:");
    fs::create_directory_symlink("/media/cdrom", devices / "d:");
    EXPECT_EQ(RunToEnd("D:\\SETUP\\SETUP.EXE"), 0u);
    EXPECT_EQ(fs::read_symlink(devices / "d:"), m_root / "disc");
    fs::remove(devices / "d:");
    fs::create_directory(devices / "d:");
    EXPECT_EQ(RunToEnd("D:\\SETUP\\SETUP.EXE D:\\SETUP\\SETUP.EXE /S"), 0u);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(devices / "d:")));
    std::string zForm = "Z:" + (m_root / "disc/SETUP/SETUP.EXE").string();
    std::replace(zForm.begin(), zForm.end(), '/', '\\');
    EXPECT_EQ(m_scratch.read("wine-arguments"),
              (m_root / "disc/SETUP/SETUP.EXE").string() + "\n" + zForm + "\n/S\n");
}

TEST_F(ProcessStartTest, AWindowsProgramFailsWithoutWine) {
    Write("Setup/SETUP.EXE", std::string("MZ\x90\0", 4));
    fs::create_directories(m_root / "empty");
    const qv::test::ScopedVariable path("PATH", (m_root / "empty").string());
    const Error error = StartFailure("SETUP\\SETUP.EXE /S");
    EXPECT_EQ(error.Number(), NotAProgram);
    EXPECT_NE(error.Description().find("SETUP\\SETUP.EXE"), std::string::npos)
        << error.Description();
    EXPECT_NE(error.Description().find("wine"), std::string::npos) << error.Description();
}

// A Windows program with a PE header for `machine` (IMAGE_FILE_MACHINE_*) at `offset`.
std::string PeProgram(uint16_t machine, uint32_t offset) {
    std::string bytes(offset + 64, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    for (int i = 0; i < 4; ++i)
        bytes[0x3C + i] = static_cast<char>(offset >> (8 * i));
    bytes.replace(offset, 4, std::string("PE\0\0", 4));
    bytes[offset + 4] = static_cast<char>(machine);
    bytes[offset + 5] = static_cast<char>(machine >> 8);
    return bytes;
}

// Wine ends a program it cannot run at once, with status 0 and nothing shown: the start
// reads the program's machine type first and refuses what the installed wine has no part
// for. Its parts are told by its library folders beside it.
TEST_F(ProcessStartTest, AWindowsProgramThatTheInstalledWineCannotRunIsRefused) {
    const fs::path record = m_root / "wine-arguments";
    Write("wine/bin/wine", "#!/bin/sh\necho \"$1\" >> '" + record.string() + "'\n",
          fs::perms::owner_all);
    Write("wine/lib/wine/x86_64-windows/ntdll.dll", "");
    Write("wine/lib/wine/x86_64-unix/ntdll.so", "");
    const qv::test::ScopedVariable path("PATH",
                                        (m_root / "wine/bin").string() + ":" + std::getenv("PATH"));
    const fs::path setup64 = Write("SETUP64.EXE", PeProgram(0x8664, 0x80));
    Write("SETUP32.EXE", PeProgram(0x014C, 0x400)); // the header beyond the first bytes
    Write("DOS16.EXE", std::string("MZ\x90\0\3\0\0\0", 8));
    for (const char* program : {"SETUP32.EXE", "DOS16.EXE"}) {
        SCOPED_TRACE(program);
        const Error error = StartFailure(program);
        EXPECT_EQ(error.Number(), NotAProgram);
        EXPECT_NE(error.Description().find("32-bit Windows program"), std::string::npos)
            << error.Description();
        EXPECT_NE(error.Description().find("wine32"), std::string::npos) << error.Description();
    }
    EXPECT_EQ(RunToEnd("SETUP64.EXE"), 0u);
    ASSERT_TRUE(WaitForFile(record));
    EXPECT_EQ(m_scratch.read("wine-arguments"), setup64.string() + "\n");

    // With its 32-bit part (or a 64-bit one that runs them through wow64) it runs them.
    Write("wine/lib/wine/i386-windows/ntdll.dll", "");
    Write("wine/lib/wine/x86_64-windows/wow64.dll", "");
    EXPECT_EQ(RunToEnd("SETUP32.EXE"), 0u);
}

// Windows tries an unquoted program path with blanks one blank-separated prefix after the
// other, shortest first, and takes the first that names a program.
TEST_F(ProcessStartTest, AnUnquotedProgramPathWithBlanksIsFoundPrefixByPrefix) {
    const fs::path pause = InstallChild("Tour Apps/Pause");
    auto report = RunAndReport("TOUR APPS\\PAUSE 0 0 report.txt", m_root / "report.txt");
    EXPECT_EQ(report.at("arg"), (std::vector<std::string>{pause.string(), "0", "0", "report.txt"}));
    // The whole line is tried last.
    InstallChild("Tour Guide/Start Now");
    EXPECT_EQ(qv::ReadCommandLine("TOUR GUIDE\\START NOW").program, "TOUR GUIDE\\START NOW");
    const qv::CommandLineParts parts = qv::ReadCommandLine("TOUR APPS\\PAUSE /S \"a b\"");
    EXPECT_EQ(parts.program, "TOUR APPS\\PAUSE");
    EXPECT_EQ(parts.arguments, (std::vector<std::string>{"/S", "a b"}));

    // The shorter prefix wins: TOUR is the program, the rest its arguments (so the report
    // goes to the file '0').
    fs::remove(m_root / "report.txt");
    const fs::path tour = InstallChild("Tour");
    report = RunAndReport("TOUR APPS\\PAUSE 0 0 report.txt", m_root / "0");
    EXPECT_EQ(report.at("arg"),
              (std::vector<std::string>{tour.string(), "APPS\\PAUSE", "0", "0", "report.txt"}));

    // Nothing that names a program: the first word is reported, as always.
    const Error error = StartFailure("NO SUCH\\PROGRAM 1");
    EXPECT_EQ(error.Number(), FileNotFound);
    EXPECT_EQ(error.Description(), "File not found: NO");
}

// As Windows does, a bare name is looked for in the folder of the program that starts it
// (the menu's own) after the current directory and before PATH.
TEST_F(ProcessStartTest, ABareNameIsLookedForInTheMenusOwnFolderBeforePath) {
    const std::string name = "qv-own-folder-" + std::to_string(::getpid());
    const fs::path own = fs::path(qv::dos::ProgramFolderPosix()) / name;
    qv::test::InstallChild(own.parent_path(), own.filename());
    struct Remove {
        fs::path path;
        ~Remove() { fs::remove(path); }
    } remove{own};
    InstallChild("bin/" + name);
    fs::create_directories(m_root / "elsewhere");
    qv::test::EnterFolder(m_root / "elsewhere");
    const qv::test::ScopedVariable path("PATH",
                                        (m_root / "bin").string() + ":" + std::getenv("PATH"));
    const fs::path report = m_root / "report.txt";
    EXPECT_EQ(RunAndReport(name + " 0 0 " + report.string(), report).at("arg").front(),
              own.string());
    // The current directory comes first.
    fs::remove(report);
    const fs::path here = InstallChild("elsewhere/" + name);
    EXPECT_EQ(RunAndReport(name + " 0 0 " + report.string(), report).at("arg").front(),
              here.string());
}

TEST_F(ProcessStartTest, RunsAScriptWithoutItsRunBitThroughItsInterpreter) {
    const fs::path script =
        Write("Scripts/Run.sh", "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$1\"\n");
    EXPECT_EQ(RunToEnd("SCRIPTS\\RUN.SH out.txt hello"), 0u);
    std::ifstream in(m_root / "out.txt");
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), Lines({script.string(), "out.txt", "hello"}));
}

TEST_F(ProcessStartTest, ReadsTheScriptLineAsTheKernelDoesWithOneOptionalArgument) {
    // Blanks after "#!", an optional argument ("sh" for env), blanks at the end.
    Write("a.sh", "#! \t/usr/bin/env sh  \nprintf '%s\\n' \"$@\" > \"$1\"\n");
    EXPECT_EQ(RunToEnd("a.sh a.out x"), 0u);
    EXPECT_EQ(m_scratch.read("a.out"), "a.out\nx\n");
    // Windows line ends: the carriage return does not become part of the interpreter.
    Write("b.sh", "#!/bin/sh\r\nprintf '%s\\n' \"$@\" > \"$1\" #\r\n");
    EXPECT_EQ(RunToEnd("b.sh b.out y"), 0u);
    EXPECT_EQ(m_scratch.read("b.out"), "b.out\ny\n");
    // A "#!" line that names nothing is no program.
    Write("c.sh", "#!   \nexit 0\n");
    EXPECT_EQ(StartFailure("c.sh").Number(), NotAProgram);
    // An interpreter that is not there.
    Write("d.sh", "#!/no/such/interpreter\n");
    const Error missing = StartFailure("d.sh");
    EXPECT_EQ(missing.Number(), NotAProgram);
    EXPECT_NE(missing.Description().find("/no/such/interpreter"), std::string::npos)
        << missing.Description();
}

TEST_F(ProcessStartTest, RefusesFilesThatAreNoPrograms) {
    Write("ReadMe.txt", "Read me first.\n");
    const Error text = StartFailure("README.TXT arg");
    EXPECT_EQ(text.Number(), NotAProgram);
    EXPECT_NE(text.Description().find("README.TXT"), std::string::npos) << text.Description();

    // A text file with its run bit is started and refused by the system.
    Write("run-me.txt", "Read me first.\n", fs::perms::owner_all);
    EXPECT_EQ(StartFailure("run-me.txt").Number(), NotAProgram);

    fs::create_directories(m_root / "Data");
    const Error folder = StartFailure(".\\DATA");
    EXPECT_EQ(folder.Number(), NotAProgram);
    EXPECT_NE(folder.Description().find("folder"), std::string::npos) << folder.Description();
}

TEST_F(ProcessStartTest, RefusesAFifoWithoutBlocking) {
    const fs::path fifo = m_root / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto attempt = std::async(std::launch::async, [] { return StartFailure(".\\PIPE").Number(); });
    if (attempt.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Blocked in an open: a writer lets it go on, so that the test can end.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ADD_FAILURE() << "starting a FIFO blocked";
        attempt.wait();
        if (writer >= 0)
            ::close(writer);
        return;
    }
    EXPECT_EQ(attempt.get(), NotAProgram);
}

TEST_F(ProcessStartTest, AProgramThatNamesNoFileIsFileNotFound) {
    for (const std::string commandLine :
         {"NOSUCH\\PROG.EXE a", "qv-no-such-program-anywhere", "Z:\\no\\such\\prog"}) {
        const Error error = StartFailure(commandLine);
        EXPECT_EQ(error.Number(), FileNotFound) << commandLine;
        const std::string program = commandLine.substr(0, commandLine.find(' '));
        EXPECT_EQ(error.Description(), "File not found: " + program);
    }
    EXPECT_EQ(StartFailure("").Number(), FileNotFound);
    EXPECT_EQ(StartFailure("   ").Number(), FileNotFound);
    // A blank before the program is skipped: the document is taken for the program.
    Write("doc.pdf", "%PDF-1.4\n");
    EXPECT_EQ(StartFailure(" doc.pdf").Number(), NotAProgram);
}

TEST_F(ProcessStartTest, TheChildHoldsOnlyDescriptorsZeroToTwo) {
    InstallChild("exit_after");
    const int inherited = ::open("/dev/null", O_RDONLY); // no O_CLOEXEC
    ASSERT_GE(inherited, 3);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    auto report = RunAndReport("exit_after 0 0 report.txt", m_root / "report.txt");
    EXPECT_EQ(ReportValue(report, "fds"), "0 1 2");

    // A standard descriptor the menu lacks is /dev/null for the child.
    const int savedInput = ::dup(0);
    ASSERT_GE(savedInput, 0);
    ::close(0);
    fs::remove(m_root / "report.txt");
    const int pid = StartCommandLine("exit_after 0 0 report.txt").Value();
    ASSERT_EQ(::dup2(savedInput, 0), 0);
    ::close(savedInput);
    EXPECT_EQ(WaitForExitCode(pid), 0u);
    ASSERT_TRUE(WaitForFile(m_root / "report.txt"));
    report = ReadReport(m_root / "report.txt");
    EXPECT_EQ(ReportValue(report, "fds"), "0 1 2");

    // So is one that another thread's file closed on exec holds: it would not reach the
    // child.
    const int savedAgain = ::dup(0);
    ASSERT_GE(savedAgain, 0);
    ::close(0);
    ASSERT_EQ(::open("/dev/zero", O_RDONLY | O_CLOEXEC), 0);
    fs::remove(m_root / "report.txt");
    const int second = StartCommandLine("exit_after 0 0 report.txt").Value();
    ASSERT_EQ(::dup2(savedAgain, 0), 0);
    ::close(savedAgain);
    EXPECT_EQ(WaitForExitCode(second), 0u);
    ASSERT_TRUE(WaitForFile(m_root / "report.txt"));
    report = ReadReport(m_root / "report.txt");
    EXPECT_EQ(ReportValue(report, "fds"), "0 1 2");

    ::close(inherited);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST_F(ProcessStartTest, TheChildFindsTheWindowsDirectoryInQuorvelWindir) {
    InstallChild("exit_after");
    const qv::test::ScopedVariable state("XDG_STATE_HOME", (m_root / "state").string());
    const qv::test::ScopedVariable stale("QUORVEL_WINDIR", "/stale/folder");
    const auto report = RunAndReport("exit_after 0 0 report.txt", m_root / "report.txt");
    EXPECT_EQ(ReportValue(report, "windir"), (m_root / "state/quorvel/windows").string());
    EXPECT_TRUE(fs::is_directory(m_root / "state/quorvel/windows"));
}

TEST_F(ProcessStartTest, TheChildRunsInItsOwnSessionWithDefaultSignals) {
    InstallChild("exit_after");
    // The menu may ignore or block signals; the child must not inherit that.
    struct sigaction ignore {
    }, previousPipe{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previousPipe), 0);
    sigset_t blocked, previousMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigaddset(&blocked, SIGIO);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previousMask), 0);
    const int pid = StartCommandLine("exit_after 5000 0 report.txt").Value();
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGPIPE, &previousPipe, nullptr);

    ASSERT_TRUE(WaitForFile(m_root / "report.txt"));
    const auto report = ReadReport(m_root / "report.txt");
    EXPECT_EQ(ReportValue(report, "pid"), std::to_string(pid));
    EXPECT_EQ(ReportValue(report, "sid"), std::to_string(pid)); // a session leader
    EXPECT_NE(::getsid(pid), ::getsid(0));
    EXPECT_EQ(::getsid(pid), pid);

    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    std::map<std::string, std::string> masks;
    while (std::getline(status, line))
        if (line.starts_with("SigBlk:") || line.starts_with("SigIgn:"))
            masks[line.substr(0, 6)] = line.substr(line.find_first_not_of(" \t", 7));
    EXPECT_EQ(masks["SigBlk"], "0000000000000000");
    EXPECT_EQ(masks["SigIgn"], "0000000000000000");

    ::kill(pid, SIGKILL);
    EXPECT_EQ(WaitForExitCode(pid), 128u + SIGKILL);
}

TEST_F(ProcessStartTest, ChildrenReapedWhenDoneNeverStayZombies) {
    InstallChild("exit_after");
    // A child of the test's own, which the reaping must leave alone.
    const pid_t own = ::fork();
    ASSERT_GE(own, 0);
    if (own == 0)
        ::_exit(5);

    std::vector<int> pids;
    for (int i = 0; i < 5; ++i)
        pids.push_back(
            StartCommandLine("exit_after " + std::to_string(i * 20) + " " + std::to_string(20 + i),
                             Reaping::WhenDone)
                .Value());
    const int byCaller = StartCommandLine("exit_after 0 9").Value();

    // Nothing is asked of them: each must vanish from the process table on its own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (const int pid : pids) {
        while (qv::test::ProcessState(pid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(qv::test::ProcessState(pid)) << "pid " << pid << " is still there, state "
                                                  << qv::test::ProcessState(pid).value_or('?');
    }
    // Their codes can still be read, and the other children keep theirs.
    for (size_t i = 0; i < pids.size(); ++i)
        EXPECT_EQ(ProcessExitCode(pids[i]), 20u + i);
    EXPECT_EQ(WaitForExitCode(byCaller), 9u);
    int status = 0;
    ASSERT_EQ(::waitpid(own, &status, 0), own);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);

    // A child that waits for ByCaller stays a zombie until it is asked.
    const int unasked = StartCommandLine("exit_after 0 4").Value();
    const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (qv::test::ProcessState(unasked) != 'Z' && std::chrono::steady_clock::now() < settle)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(qv::test::ProcessState(unasked), 'Z');
    qv::ReapFinishedChildren(); // only for children reaped when done
    EXPECT_EQ(qv::test::ProcessState(unasked), 'Z');
    EXPECT_EQ(ProcessExitCode(unasked), 4u);
    EXPECT_FALSE(qv::test::ProcessState(unasked));
}

} // namespace
