#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace qv {

// Larger files are read only this far, so that no file can exhaust memory.
inline constexpr std::size_t MaxFileBytes = 256u << 20;

// A whole regular file as read, with the stamps that identify its state at the time.
struct FileSnapshot {
    std::string bytes;
    uint64_t device{0}, inode{0}, size{0};
    timespec modified{}, changed{};
};

// Reads a whole regular file (POSIX path) without blocking on special files: a FIFO, a
// device or a folder gives nothing, as does a file that cannot be opened.
std::optional<FileSnapshot> ReadRegularFile(const std::string& path);

} // namespace qv
