// A child for the process tests: sleeps, then exits with a chosen code.
// Usage: exit_after <milliseconds> <exit code> [<report file> [arguments...]]
// With a report file (not "-"), first writes what it was given, one item a line:
//   argc=<n>, then arg=<each argument, argv[0] first>, windir=<QUORVEL_WINDIR or
//   "(unset)">, cwd=<working directory>, pid=<pid>, sid=<session id>, fds=<the open
//   descriptors from /proc/self/fd, blank-separated, ascending>.
// The file is written to a temporary name and renamed, so a reader sees all of it or none.
// Uses nothing of the program, so it starts fast and holds no descriptor of its own.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<int> OpenDescriptors() {
    std::vector<int> fds;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return fds;
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && fd != own)
            fds.push_back(static_cast<int>(fd));
    }
    ::closedir(dir);
    std::sort(fds.begin(), fds.end());
    return fds;
}

bool WriteReport(const std::string& path, int argc, char** argv) {
    const std::vector<int> fds = OpenDescriptors(); // before the report is opened
    std::string text = "argc=" + std::to_string(argc) + "\n";
    for (int i = 0; i < argc; ++i)
        text += std::string("arg=") + argv[i] + "\n";
    const char* windir = std::getenv("QUORVEL_WINDIR");
    text += std::string("windir=") + (windir ? windir : "(unset)") + "\n";
    char cwd[4096];
    text += std::string("cwd=") + (::getcwd(cwd, sizeof cwd) ? cwd : "(unknown)") + "\n";
    text += "pid=" + std::to_string(::getpid()) + "\n";
    text += "sid=" + std::to_string(::getsid(0)) + "\n";
    text += "fds=";
    for (size_t i = 0; i < fds.size(); ++i)
        text += (i ? " " : "") + std::to_string(fds[i]);
    text += "\n";

    const std::string temporary = path + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written)
        return false;
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: exit_after <milliseconds> <exit code> [<report file> "
                             "[arguments...]]\n");
        return 125;
    }
    const long milliseconds = std::strtol(argv[1], nullptr, 10);
    const int code = static_cast<int>(std::strtol(argv[2], nullptr, 10));
    if (argc >= 4 && std::string(argv[3]) != "-" && !WriteReport(argv[3], argc, argv))
        return 124;
    if (milliseconds > 0) {
        timespec rest{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
        while (::nanosleep(&rest, &rest) != 0 && errno == EINTR) {
        }
    }
    return code;
}
