#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace qv {

// The coarsest time stamp step of the file systems a disc or a settings file can live on: a
// file stamped less than this before it was read may change again without a new stamp.
inline constexpr int64_t StampStepNs = 2'000'000'000;

// A time stamp in nanoseconds.
inline int64_t StampNanoseconds(const timespec& t) {
    return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// The wall clock now, in the file time stamps' nanoseconds.
inline int64_t WallClockNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return StampNanoseconds(t);
}

// Larger files are read only this far, so that no file can exhaust memory.
inline constexpr std::size_t MaxFileBytes = 256u << 20;

// The stamps that identify a file's state at the time they were taken.
struct FileStamps {
    uint64_t device{0}, inode{0}, size{0};
    timespec modified{}, changed{};
};

// A whole regular file as read, with the stamps that identify its state at the time.
struct FileSnapshot : FileStamps {
    std::string bytes;
};

// A regular file open for reading, and its stamps as they were when it was opened. The
// descriptor is close-on-exec and is closed with the object.
class OpenedFile {
public:
    explicit OpenedFile(int fd, const FileStamps& stamps) : m_fd(fd), m_stamps(stamps) {}
    OpenedFile(OpenedFile&& other) noexcept;
    OpenedFile& operator=(OpenedFile&& other) noexcept;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile();

    int fd() const { return m_fd; }
    const FileStamps& stamps() const { return m_stamps; }

private:
    int m_fd{-1};
    FileStamps m_stamps;
};

// Opens a regular file (POSIX path) for reading without blocking on special files: a FIFO,
// a device or a folder gives nothing, as does a file that cannot be opened.
std::optional<OpenedFile> OpenRegularFile(const std::string& path);

// The stamps of a regular file (POSIX path) as it is now, read without opening it for
// reading; nothing for anything else or a file that is not there.
std::optional<FileStamps> RegularFileStamps(const std::string& path);

// Reads a whole regular file (POSIX path) as OpenRegularFile opens it: special files and
// files that cannot be opened give nothing.
std::optional<FileSnapshot> ReadRegularFile(const std::string& path);

} // namespace qv
