#include "support/XvfbServer.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace qv::test {

namespace {

// How long the server may take to come up.
constexpr std::chrono::milliseconds StartBound{30000};

} // namespace

bool XvfbServer::Installed() {
    return !FindOnPath("Xvfb").empty();
}

XvfbServer::XvfbServer() {
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for Xvfb");
    // Given to the server as a descriptor of its own; the write end is never 3, since the
    // read end took the lower number.
    const int serverFd = 3;
    try {
        // -noreset: the server must not reset when its last client leaves, or a client
        // that connects during the reset is refused.
        m_process = std::make_unique<TestProcess>(
            std::vector<std::string>{FindOnPath("Xvfb"), "-displayfd", std::to_string(serverFd),
                                     "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"},
            std::map<std::string, std::string>{}, pipe[1], serverFd);
    } catch (...) {
        close(pipe[0]);
        close(pipe[1]);
        throw;
    }
    close(pipe[1]);
    const std::string number = ReadFirstLine(pipe[0], StartBound);
    close(pipe[0]);
    if (number.empty()) {
        m_process.reset();
        throw std::runtime_error("Xvfb did not start");
    }
    m_display = ":" + number;
}

} // namespace qv::test
