/*
 * Reads a regular file into memory together with the stamps of its state, all through one
 * descriptor that closes itself on every return.
 */
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0)
            close(fd);
    }
};

} // namespace

std::optional<FileSnapshot> ReadRegularFile(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before fstat could reject it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    FdCloser closer{fd};
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    FileSnapshot snapshot;
    snapshot.device = info.st_dev;
    snapshot.inode = info.st_ino;
    // The full size, even when bytes is capped: a 300 MiB file gives size 300 MiB and 256 MiB of
    // bytes.
    snapshot.size = static_cast<uint64_t>(info.st_size);
    snapshot.modified = info.st_mtim;
    snapshot.changed = info.st_ctim;
    const std::size_t expected =
        std::min<std::size_t>(static_cast<std::size_t>(info.st_size), MaxFileBytes);
    snapshot.bytes.resize(expected);
    std::size_t got = 0;
    while (got < expected) {
        const ssize_t n = read(fd, snapshot.bytes.data() + got, expected - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // Drops the zero-filled tail when the file shrank after fstat.
    snapshot.bytes.resize(got);
    return snapshot;
}

} // namespace qv
