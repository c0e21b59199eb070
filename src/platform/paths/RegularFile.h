#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// How a buffer of FileBytes is let go: large ones are mapped, so that their pages are made in
// one go rather than one fault at a time.
struct FileBytesRelease {
    std::size_t mapped{0};
    void operator()(char* data) const;
};

// Bytes read from a file. The buffer is not filled before the read writes it: a file's
// bytes are touched once on their way in.
class FileBytes {
public:
    FileBytes() = default;
    explicit FileBytes(std::string_view bytes);
    // `size` bytes for the caller to write before reading them.
    static FileBytes ForOverwrite(std::size_t size);

    char* Data() { return m_data.get(); }
    const char* Data() const { return m_data.get(); }
    std::size_t Size() const { return m_size; }
    std::string_view View() const { return {m_data.get(), m_size}; }
    // Keeps the first `size` bytes (no more than there are).
    void Truncate(std::size_t size) { m_size = size < m_size ? size : m_size; }

private:
    std::unique_ptr<char[], FileBytesRelease> m_data;
    std::size_t m_size{0};
};

// A whole regular file as read, with the stamps that identify its state at the time.
struct FileSnapshot : FileStamps {
    FileBytes bytes;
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

    int Descriptor() const { return m_fd; }
    const FileStamps& Stamps() const { return m_stamps; }
    // Reads up to `most` bytes at the file's position: how many were read, 0 at the end,
    // below 0 on an error (an interrupted read is tried again).
    long ReadSome(char* into, std::size_t most) const;

private:
    static void CloseDescriptor(int fd); // the system's own close

    int m_fd{-1};
    FileStamps m_stamps;
};

// True when a POSIX path names a regular file (after links); nothing is opened.
bool IsRegularFile(const std::string& path);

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
