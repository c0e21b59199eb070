#pragma once

#include "platform/process/ProcessQuery.h"
#include "support/Polling.h"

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
#include <unistd.h>
#include <vector>

namespace qv::test {

// The exit_after helper (tests/tools/exit_after.cpp), built next to the test executables.
inline std::string ExitAfterProgram() {
    if (const char* bin = std::getenv("QV_BIN_DIR"); bin && *bin)
        return std::string(bin) + "/exit_after";
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "exit_after").string();
}

// A copy of exit_after at `relative` below `root` (folders made), with its run bit: a
// child under the name and in the folder a test needs.
inline std::filesystem::path InstallChild(const std::filesystem::path& root,
                                          const std::filesystem::path& relative) {
    namespace fs = std::filesystem;
    const fs::path target = root / relative;
    fs::create_directories(target.parent_path());
    fs::copy_file(ExitAfterProgram(), target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::add);
    return target;
}

// Polls ProcessExitCode until the child has ended or the time is up; gives the last answer
// (StillActive when the time ran out).
inline std::optional<uint32_t>
WaitForExitCode(int pid, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::optional<uint32_t> code;
    PollUntil(
        [&] {
            code = ProcessExitCode(pid);
            return code != StillActive;
        },
        limit, std::chrono::milliseconds(2));
    return code;
}

// Waits until a file exists (exit_after renames its report into place when it is whole).
inline bool WaitForFile(const std::filesystem::path& path,
                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return PollUntil([&] { return std::filesystem::exists(path); }, limit,
                     std::chrono::milliseconds(2));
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
