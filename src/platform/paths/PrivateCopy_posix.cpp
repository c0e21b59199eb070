#include "platform/paths/DosPath.h"
#include "platform/paths/PrivateCopy.h"
#include "platform/paths/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

bool CopyFilePrivately(std::string_view fromDosPath, std::string_view toDosPath) {
    const std::optional<std::string> from = dos::ResolveExisting(fromDosPath);
    const std::optional<std::string> to = dos::ResolveForCreate(toDosPath);
    if (!from || !to)
        return false;
    const std::optional<FileSnapshot> source = ReadRegularFile(*from);
    if (!source || source->bytes.Size() != source->size)
        return false; // not a file, or larger than can be read whole

    const size_t slash = to->rfind('/');
    if (slash == std::string::npos)
        return false;
    std::string temporary = to->substr(0, slash + 1) + "." + to->substr(slash + 1) + ".XXXXXX";
    // mkostemp makes the file with mode 0600 and never opens an existing name.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, source->bytes.View()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // rename replaces a link at the target by the file, never writing through it.
    if (!written || !closed || ::rename(temporary.c_str(), to->c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool DeleteFileAt(std::string_view dosPath) {
    std::optional<std::string> path = dos::ResolveExisting(dosPath);
    if (!path)
        path = dos::ResolveForCreate(dosPath); // a link that names nothing
    return path && ::unlink(path->c_str()) == 0;
}

} // namespace qv
