#pragma once

#include "platform/process/ProcessQuery.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qv::test {

// The exit_after helper (tests/tools/exit_after.cpp), built next to the test executables.
inline std::string ExitAfterProgram() {
    if (const char* bin = std::getenv("QV_BIN_DIR"); bin && *bin)
        return std::string(bin) + "/exit_after";
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "exit_after").string();
}

// Polls ProcessExitCode until the child has ended or the time is up; gives the last answer
// (StillActive when the time ran out).
inline std::optional<uint32_t>
WaitForExitCode(int pid, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::optional<uint32_t> code = ProcessExitCode(pid);
    while (code == StillActive && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        code = ProcessExitCode(pid);
    }
    return code;
}

// Waits until a file exists (exit_after renames its report into place when it is whole).
inline bool WaitForFile(const std::filesystem::path& path,
                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// exit_after's report: each key with its values in order ("arg" has one per argument).
using Report = std::map<std::string, std::vector<std::string>>;

inline Report ReadReport(const std::filesystem::path& path) {
    Report report;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            report[line.substr(0, equals)].push_back(line.substr(equals + 1));
    }
    return report;
}

// The one value of a key, empty when it is missing.
inline std::string ReportValue(const Report& report, const std::string& key) {
    const auto it = report.find(key);
    return it == report.end() || it->second.empty() ? std::string() : it->second.front();
}

// The state letter of a process in /proc/<pid>/stat ('Z' for a zombie); nothing when there
// is no such process (also when it goes away while it is read).
inline std::optional<char> ProcessState(int pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n <= 0)
        return std::nullopt;
    const std::string_view text(buffer, static_cast<size_t>(n));
    const size_t close = text.rfind(')');
    if (close == std::string_view::npos || close + 2 >= text.size())
        return std::nullopt;
    return text[close + 2];
}

} // namespace qv::test
