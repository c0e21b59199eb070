/*
 * Reads a regular file into a FileSnapshot and keeps a single owner for each open descriptor, with
 * -1 marking an object that owns none. ReadRegularFile sizes its buffer from the stamps taken at
 * opening, then fills it through ReadSome.
 */
#include "platform/paths/RegularFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qv {

OpenedFile::OpenedFile(OpenedFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_stamps(other.m_stamps) {}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
    if (this != &other) {
        // Closed before the new one is taken over, or the old descriptor would leak.
        if (m_fd >= 0)
            CloseDescriptor(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_stamps = other.m_stamps;
    }
    return *this;
}

OpenedFile::~OpenedFile() {
    if (m_fd >= 0)
        CloseDescriptor(m_fd);
}

FileBytes::FileBytes(std::string_view bytes) : FileBytes(ForOverwrite(bytes.size())) {
    if (!bytes.empty())
        std::memcpy(m_data.get(), bytes.data(), bytes.size());
}

std::optional<FileSnapshot> ReadRegularFile(const std::string& path) {
    std::optional<OpenedFile> file = OpenRegularFile(path);
    if (!file)
        return std::nullopt;
    FileSnapshot snapshot;
    static_cast<FileStamps&>(snapshot) = file->Stamps();
    // A stamped size of 300 MiB gives 256 MiB here; growth after opening is not read.
    const std::size_t expected =
        std::min<std::size_t>(static_cast<std::size_t>(snapshot.size), MaxFileBytes);
    snapshot.bytes = FileBytes::ForOverwrite(expected);
    std::size_t got = 0;
    // One read may return less than asked. At the end or on an error the loop stops, and Truncate
    // hides the unwritten tail.
    while (got < expected) {
        const long n = file->ReadSome(snapshot.bytes.Data() + got, expected - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    snapshot.bytes.Truncate(got);
    return snapshot;
}

} // namespace qv
