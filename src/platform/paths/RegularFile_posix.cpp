/*
 * Supplies the POSIX side of opening, stamping and reading regular files, and of the buffers they
 * are read into. ForOverwrite picks mapped or heap memory by size, and FileBytesRelease later
 * frees it by the length recorded in the deleter. OpenRegularFile checks the type on the open
 * descriptor and hands it to an OpenedFile, whose ReadSome does the reading.
 */
#include "platform/paths/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qv {

void OpenedFile::CloseDescriptor(int fd) {
    close(fd);
}

namespace {

constexpr std::size_t MappedFrom = 1u << 20;

} // namespace

void FileBytesRelease::operator()(char* data) const {
    // A nonzero length marks a mapping and is what munmap needs; 0 marks memory from new[]. Mixing
    // the two would be undefined.
    if (mapped > 0)
        munmap(data, mapped);
    else
        delete[] data;
}

FileBytes FileBytes::ForOverwrite(std::size_t size) {
    FileBytes bytes;
    if (size >= MappedFrom) {
        void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (block != MAP_FAILED)
            bytes.m_data =
                std::unique_ptr<char[], FileBytesRelease>(static_cast<char*>(block), {size});
    }
    // Serves small sizes and also large ones whose mapping failed. Size 0 allocates nothing, so
    // Data() is then null.
    if (!bytes.m_data && size > 0)
        bytes.m_data = std::unique_ptr<char[], FileBytesRelease>(new char[size], {});
    bytes.m_size = size;
    return bytes;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<OpenedFile> OpenRegularFile(const std::string& path) {
    // O_NONBLOCK: opening a FIFO without a writer, or a device that waits for a carrier,
    // returns at once, and the type check below refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // fstat asks about the file already open, so a name swapped after open cannot mislead the
    // check.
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
    // From here the OpenedFile owns the descriptor and closes it.
    return OpenedFile(fd, stamps);
}

std::optional<FileStamps> RegularFileStamps(const std::string& path) {
    struct stat info {};
    // stat needs no read permission on the file itself, so stamps can be had for a file that
    // OpenRegularFile cannot open.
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

long OpenedFile::ReadSome(char* into, std::size_t most) const {
    for (;;) {
        const ssize_t n = read(m_fd, into, most);
        // Only a read interrupted by a signal is repeated; 0 at the end and other errors go to the
        // caller.
        if (n >= 0 || errno != EINTR)
            return static_cast<long>(n);
    }
}

} // namespace qv
