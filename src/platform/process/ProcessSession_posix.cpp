#include "platform/process/ProcessSession.h"

#include <cctype>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace qv {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// The state letter and the session of a process, from /proc/PID/stat ("pid (comm) state
// ppid pgrp session ..."; the command name may hold blanks and parentheses, so the fields
// are counted from the last ')'). False when the process is gone or the line is not read.
bool ReadStat(const char* pid, char& state, long& session) {
    const std::string path = std::string("/proc/") + pid + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    buffer[n] = '\0';
    const std::string line(buffer, static_cast<std::size_t>(n));
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    long ppid = 0, group = 0;
    return std::sscanf(line.c_str() + close + 1, " %c %ld %ld %ld", &state, &ppid, &group,
                       &session) == 4;
}

} // namespace

std::vector<int> SessionProcesses(int sessionId) {
    std::vector<int> found;
    if (sessionId <= 0)
        return found;
    const std::unique_ptr<DIR, DirCloser> proc(opendir("/proc"));
    if (!proc)
        return found;
    while (const dirent* entry = readdir(proc.get())) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        char state = 0;
        long session = 0;
        if (ReadStat(entry->d_name, state, session) && session == sessionId && state != 'Z' &&
            state != 'X')
            found.push_back(std::stoi(entry->d_name));
    }
    return found;
}

} // namespace qv
