#include "platform/base/Error.h"
#include "platform/process/ProcessQuery.h"
#include "platform/process/ProcessStart.h"
#include "support/ChildProgram.h"
#include "support/CurrentDirectory.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"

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
        const int pid = StartCommandLine(commandLine);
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
        try {
            const int pid = StartCommandLine(commandLine);
            ADD_FAILURE() << commandLine << " started as pid " << pid;
            WaitForExitCode(pid);
        } catch (const Error& error) {
            return error;
        }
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
    const int pid = qv::StartProgram("TOOLS\\EXIT_AFTER", arguments);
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

    EXPECT_EQ(RunToEnd("setup\\setup.exe /S DATA\\FILE.TXT \"a b\""), 0u);
    ASSERT_TRUE(WaitForFile(record));
    std::ifstream in(record);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), Lines({setup.string(), "/S", data.string(), "a b"}));

    // A Windows program with its run bit goes through wine all the same.
    fs::remove(record);
    fs::permissions(setup, fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(RunToEnd("SETUP\\SETUP.EXE"), 0u);
    ASSERT_TRUE(WaitForFile(record));
}

TEST_F(ProcessStartTest, AWindowsProgramFailsWithoutWine) {
    Write("Setup/SETUP.EXE", std::string("MZ\x90\0", 4));
    fs::create_directories(m_root / "empty");
    const qv::test::ScopedVariable path("PATH", (m_root / "empty").string());
    const Error error = StartFailure("SETUP\\SETUP.EXE /S");
    EXPECT_EQ(error.number(), NotAProgram);
    EXPECT_NE(error.description().find("SETUP\\SETUP.EXE"), std::string::npos)
        << error.description();
    EXPECT_NE(error.description().find("wine"), std::string::npos) << error.description();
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
    EXPECT_EQ(StartFailure("c.sh").number(), NotAProgram);
    // An interpreter that is not there.
    Write("d.sh", "#!/no/such/interpreter\n");
    const Error missing = StartFailure("d.sh");
    EXPECT_EQ(missing.number(), NotAProgram);
    EXPECT_NE(missing.description().find("/no/such/interpreter"), std::string::npos)
        << missing.description();
}

TEST_F(ProcessStartTest, RefusesFilesThatAreNoPrograms) {
    Write("ReadMe.txt", "Read me first.\n");
    const Error text = StartFailure("README.TXT arg");
    EXPECT_EQ(text.number(), NotAProgram);
    EXPECT_NE(text.description().find("README.TXT"), std::string::npos) << text.description();

    // A text file with its run bit is started and refused by the system.
    Write("run-me.txt", "Read me first.\n", fs::perms::owner_all);
    EXPECT_EQ(StartFailure("run-me.txt").number(), NotAProgram);

    fs::create_directories(m_root / "Data");
    const Error folder = StartFailure(".\\DATA");
    EXPECT_EQ(folder.number(), NotAProgram);
    EXPECT_NE(folder.description().find("folder"), std::string::npos) << folder.description();
}

TEST_F(ProcessStartTest, RefusesAFifoWithoutBlocking) {
    const fs::path fifo = m_root / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto attempt = std::async(std::launch::async, [] { return StartFailure(".\\PIPE").number(); });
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
        EXPECT_EQ(error.number(), FileNotFound) << commandLine;
        const std::string program = commandLine.substr(0, commandLine.find(' '));
        EXPECT_EQ(error.description(), "File not found: " + program);
    }
    EXPECT_EQ(StartFailure("").number(), FileNotFound);
    EXPECT_EQ(StartFailure("   ").number(), FileNotFound);
    // A blank before the program is skipped: the document is taken for the program.
    Write("doc.pdf", "%PDF-1.4\n");
    EXPECT_EQ(StartFailure(" doc.pdf").number(), NotAProgram);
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
    const int pid = StartCommandLine("exit_after 0 0 report.txt");
    ASSERT_EQ(::dup2(savedInput, 0), 0);
    ::close(savedInput);
    EXPECT_EQ(WaitForExitCode(pid), 0u);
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
    const int pid = StartCommandLine("exit_after 5000 0 report.txt");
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
                             Reaping::WhenDone));
    const int byCaller = StartCommandLine("exit_after 0 9");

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
    const int unasked = StartCommandLine("exit_after 0 4");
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
