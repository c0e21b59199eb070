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

bool WriteFileInPlace(const std::string& path, std::string_view bytes, std::optional<mode_t> mode,
                      bool flushToDisk) {
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = folder + "/." + name + ".XXXXXX";
    // mkostemp makes the file with mode 0600 and never opens an existing name.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!mode) {
        // The rights of the file replaced: lstat, so that a link's target lends none.
        struct stat existing {};
        if (::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
            mode = existing.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
    }
    const bool written = (*mode == 0600 || ::fchmod(fd, *mode) == 0) && WriteAll(fd, bytes) &&
                         (!flushToDisk || ::fsync(fd) == 0);
    const bool closed = ::close(fd) == 0;
    // rename replaces a link at the name by the file, never writing through it.
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (flushToDisk) {
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

bool CopyFilePrivately(std::string_view fromDosPath, std::string_view toDosPath) {
    const std::optional<std::string> from = dos::ResolveExisting(fromDosPath);
    const std::optional<std::string> to = dos::ResolveForCreate(toDosPath);
    if (!from || !to || to->find('/') == std::string::npos)
        return false;
    const std::optional<FileSnapshot> source = ReadRegularFile(*from);
    if (!source || source->bytes.Size() != source->size)
        return false; // not a file, or larger than can be read whole
    return WriteFileInPlace(*to, source->bytes.View(), 0600, true);
}

bool DeleteFileAt(std::string_view dosPath) {
    std::optional<std::string> path = dos::ResolveExisting(dosPath);
    if (!path)
        path = dos::ResolveForCreate(dosPath); // a link that names nothing
    return path && ::unlink(path->c_str()) == 0;
}

} // namespace qv
