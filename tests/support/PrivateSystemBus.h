#pragma once

#include "support/ScratchDir.h"
#include "support/TestProcess.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

// A private message bus that stands for the system bus, and a stand-in for logind on it, so
// that tests of the restart never reach the real system bus (nor restart anything).
namespace qv::test {

// Points DBUS_SYSTEM_BUS_ADDRESS away from the real system bus for the rest of the process:
// at first at a socket that does not exist, then at whatever a test chooses. It is never
// put back, so nothing that runs after a test can reach the real bus through it.
class SystemBusAddress {
public:
    SystemBusAddress() { set(missingSocket()); }
    void set(const std::string& address) {
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    }
    // A socket path in a folder of the test's own where nothing listens.
    std::string missingSocket() const { return "unix:path=" + m_folder.file("no-bus"); }
    static std::string current() {
        const char* value = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
        return value ? value : "";
    }

private:
    ScratchDir m_folder;
};

namespace detail {

inline constexpr std::chrono::milliseconds StartBound{30000};

// Starts a program that reports on descriptor 3, and returns its first line there.
inline std::string StartAndReadLine(std::unique_ptr<TestProcess>& process,
                                    const std::vector<std::string>& argv) {
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for " + argv.at(0));
    // The write end is never 3 itself, since the read end took the lower number.
    try {
        process =
            std::make_unique<TestProcess>(argv, std::map<std::string, std::string>{}, pipe[1], 3);
    } catch (...) {
        close(pipe[0]);
        close(pipe[1]);
        throw;
    }
    close(pipe[1]);
    std::string line = ReadFirstLine(pipe[0], StartBound);
    close(pipe[0]);
    return line;
}

} // namespace detail

// A dbus-daemon of the test's own, listening on a socket in a scratch folder and allowing
// everything; stopped with the object, also when the test fails.
class PrivateBus {
public:
    static bool Installed() { return !FindOnPath("dbus-daemon").empty(); }

    // Starts the daemon and waits (bounded) until it takes connections; throws when it does
    // not come up.
    PrivateBus() {
        const std::string config = m_folder.file("bus.conf");
        m_folder.write("bus.conf",
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                       "1.0//EN\"\n \"http://www.freedesktop.org/standards/dbus/1.0/"
                       "busconfig.dtd\">\n"
                       "<busconfig>\n"
                       "  <listen>unix:path=" +
                           m_folder.file("bus") +
                           "</listen>\n"
                           "  <auth>EXTERNAL</auth>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow user=\"*\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n");
        m_address = detail::StartAndReadLine(m_process,
                                             {FindOnPath("dbus-daemon"), "--config-file=" + config,
                                              "--nofork", "--nopidfile", "--print-address=3"});
        if (m_address.empty()) {
            m_process.reset();
            throw std::runtime_error("dbus-daemon did not start");
        }
    }

    const std::string& address() const { return m_address; }
    // Ends the daemon now.
    void stop() { m_process.reset(); }

private:
    ScratchDir m_folder;
    std::unique_ptr<TestProcess> m_process;
    std::string m_address;
};

// The stand-in login1 service (tests/tools/login1_stand_in) on a private bus, with its
// options ('--can-reboot', 'no', '--refuse', name, '--no-reply', '--silent',
// '--unregistered'). The constructor returns once the service owns its name (or,
// unregistered, is connected).
class Login1StandIn {
public:
    Login1StandIn(const PrivateBus& bus, const std::vector<std::string>& options = {}) {
        std::vector<std::string> argv{HelperProgram("login1_stand_in"),
                                      "--bus",
                                      bus.address(),
                                      "--record",
                                      m_folder.file("calls"),
                                      "--ready-fd",
                                      "3"};
        argv.insert(argv.end(), options.begin(), options.end());
        if (detail::StartAndReadLine(m_process, argv) != "ready") {
            m_process.reset();
            throw std::runtime_error("the login1 stand-in did not start");
        }
    }

    // The calls it has answered, one line each: "CanReboot", "Reboot(true)" followed by
    // " interactive-authorization" when the caller allowed the desktop to ask for a password.
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        const std::string text = m_folder.read("calls");
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

private:
    ScratchDir m_folder;
    std::unique_ptr<TestProcess> m_process;
};

// A test case on a private system bus of its own, which it checks before anything that
// could restart a machine.
class PrivateSystemBusTest : public testing::Test {
protected:
    void SetUp() override {
        if (!PrivateBus::Installed())
            GTEST_SKIP() << "no dbus-daemon: install dbus (tools/bootstrap)";
        bus = std::make_unique<PrivateBus>();
        address.set(bus->address());
    }

    // Before anything that could restart a machine: the system bus is the private one.
    void expectPrivateBus() const { ASSERT_EQ(SystemBusAddress::current(), bus->address()); }

    // The first member, so the real system bus is out of reach before anything else runs.
    SystemBusAddress address;
    std::unique_ptr<PrivateBus> bus;
};

} // namespace qv::test
