#include "platform/media/MountTable.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace qv::mounts {
namespace {

// Undoes the octal escapes (\040 and the like) of /proc/self/mountinfo.
std::string UnescapeMountField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const auto d = field.substr(i + 1, 3);
            if (d[0] >= '0' && d[0] <= '3' && d[1] >= '0' && d[1] <= '7' && d[2] >= '0' &&
                d[2] <= '7') {
                out.push_back(
                    static_cast<char>((d[0] - '0') * 64 + (d[1] - '0') * 8 + (d[2] - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

// Every mount point of the table text, in the table's order.
std::vector<std::string> ParseMountPoints(std::string_view text) {
    std::vector<std::string> points;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        // id parent major:minor root mountpoint ...
        size_t pos = 0;
        for (int field = 0; field < 4 && pos != std::string_view::npos; ++field) {
            pos = line.find(' ', pos);
            if (pos != std::string_view::npos)
                ++pos;
        }
        if (pos == std::string_view::npos)
            continue;
        const size_t end = line.find(' ', pos);
        points.push_back(UnescapeMountField(
            line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos)));
    }
    return points;
}

// The open table and what was read from it. `fd` stays open for polling; -1 means the
// table must be read on the next look-up.
struct Table {
    std::mutex lock;
    int fd{-1};
    std::vector<std::string> points;
    unsigned long reads{0};
};

Table& TheTable() {
    static Table table;
    return table;
}

// A forked child shares the open file (and so the change flag) with its parent: it closes
// its copy and opens its own, so that neither takes the other's change report.
void ForgetInChild() {
    Table& table = TheTable();
    if (table.fd >= 0)
        ::close(table.fd);
    table.fd = -1;
    table.lock.unlock(); // taken by the forking thread before the fork
}

void RegisterForkHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        pthread_atfork([] { TheTable().lock.lock(); }, [] { TheTable().lock.unlock(); },
                       ForgetInChild);
    });
}

// Opens the table and reads it whole. The kernel marks the open file when the table
// changes after the open, so nothing between this read and the next poll is missed.
void Reload(Table& table) {
    if (table.fd >= 0)
        ::close(table.fd);
    table.fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    ++table.reads;
    std::string text;
    if (table.fd >= 0) {
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(table.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0) {
                    ::close(table.fd);
                    table.fd = -1;
                }
                break;
            }
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    table.points = ParseMountPoints(text);
}

// True when the table may have changed since it was read.
bool Stale(const Table& table) {
    if (table.fd < 0)
        return true;
    pollfd watch{table.fd, POLLPRI, 0};
    const int ready = ::poll(&watch, 1, 0);
    return ready != 0; // a change (POLLPRI | POLLERR) or a failing poll
}

} // namespace

bool IsUnder(std::string_view path, std::string_view root) {
    if (root == "/")
        return !path.empty() && path.front() == '/';
    if (path.size() < root.size() || path.substr(0, root.size()) != root)
        return false;
    return path.size() == root.size() || path[root.size()] == '/';
}

std::string MountPointOf(const std::string& posixPath) {
    RegisterForkHandlers();
    Table& table = TheTable();
    const std::lock_guard guard(table.lock);
    if (Stale(table))
        Reload(table);
    std::string_view best = "/";
    for (const std::string& point : table.points)
        if (IsUnder(posixPath, point) && point.size() >= best.size())
            best = point;
    return std::string(best);
}

std::vector<std::string> MountPoints() {
    RegisterForkHandlers();
    Table& table = TheTable();
    const std::lock_guard guard(table.lock);
    if (Stale(table))
        Reload(table);
    return table.points;
}

unsigned long ReadCount() {
    Table& table = TheTable();
    const std::lock_guard guard(table.lock);
    return table.reads;
}

} // namespace qv::mounts
