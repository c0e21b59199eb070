#include "platform/paths/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qv {

OpenedFile::OpenedFile(OpenedFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_stamps(other.m_stamps) {}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_stamps = other.m_stamps;
    }
    return *this;
}

OpenedFile::~OpenedFile() {
    if (m_fd >= 0)
        close(m_fd);
}

std::optional<OpenedFile> OpenRegularFile(const std::string& path) {
    // O_NONBLOCK: opening a FIFO without a writer, or a device that waits for a carrier,
    // returns at once, and the type check below refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    FileStamps stamps;
    stamps.device = info.st_dev;
    stamps.inode = info.st_ino;
    stamps.size = static_cast<uint64_t>(info.st_size);
    stamps.modified = info.st_mtim;
    stamps.changed = info.st_ctim;
    return OpenedFile(fd, stamps);
}

std::optional<FileStamps> RegularFileStamps(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    FileStamps stamps;
    stamps.device = static_cast<uint64_t>(info.st_dev);
    stamps.inode = static_cast<uint64_t>(info.st_ino);
    stamps.size = static_cast<uint64_t>(info.st_size);
    stamps.modified = info.st_mtim;
    stamps.changed = info.st_ctim;
    return stamps;
}

std::optional<FileSnapshot> ReadRegularFile(const std::string& path) {
    std::optional<OpenedFile> file = OpenRegularFile(path);
    if (!file)
        return std::nullopt;
    FileSnapshot snapshot;
    static_cast<FileStamps&>(snapshot) = file->stamps();
    const std::size_t expected =
        std::min<std::size_t>(static_cast<std::size_t>(snapshot.size), MaxFileBytes);
    snapshot.bytes.resize(expected);
    std::size_t got = 0;
    while (got < expected) {
        const ssize_t n = read(file->fd(), snapshot.bytes.data() + got, expected - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    snapshot.bytes.resize(got);
    return snapshot;
}

} // namespace qv
