#include "support/XvfbServer.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace qv::test {

namespace {

constexpr int kStartBoundMilliseconds = 30000;

// The first line Xvfb writes to its -displayfd: the number of the display it took, written
// once it takes connections.
std::string ReadDisplayNumber(int fd) {
    std::string text;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, kStartBoundMilliseconds);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return {};
        char buffer[32];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        text.append(buffer, static_cast<std::size_t>(got));
        if (const auto end = text.find('\n'); end != std::string::npos)
            return text.substr(0, end);
    }
}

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
    const std::string number = ReadDisplayNumber(pipe[0]);
    close(pipe[0]);
    if (number.empty()) {
        m_process.reset();
        throw std::runtime_error("Xvfb did not start");
    }
    m_display = ":" + number;
}

} // namespace qv::test
