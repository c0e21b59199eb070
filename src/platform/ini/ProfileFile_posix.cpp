/*
 * Reads and changes INI files at POSIX paths. A read loads the document through the cache, which
 * checks it against the file, and leaves the lookup and cutting to the functions that take a
 * document. A change drops the cache's entry, parses bytes read afresh, builds the whole new
 * content and hands it to ReplaceFileAtomically. Nothing is put back into the cache then; the next
 * load picks up the new file.
 */
#include "platform/ini/ProfileFile.h"
#include "platform/paths/RegularFile.h"
#include "platform/text/CodePage.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::profile {
namespace {

// A write may take only part of the bytes, so the rest is tried again, as is a call interrupted by
// a signal. Zero bytes written counts as failure, which keeps the loop from running forever.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A link is followed, so that the file it names is the one replaced.
std::string TargetOf(const std::string& path) {
    char resolved[PATH_MAX];
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
        realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

} // namespace

Result GetString(IniFileCache& cache, const std::string& path, std::string_view section,
                 std::string_view key, std::string_view defaultValue, std::size_t bufferChars) {
    // Held here for the whole call, since GetStringIn gets only a bare pointer.
    const std::shared_ptr<const IniDocument> doc = cache.Load(path);
    return GetStringIn(doc.get(), cache.SectionNumber(doc, section), key, defaultValue,
                       bufferChars);
}

Result GetSection(IniFileCache& cache, const std::string& path, std::string_view section,
                  std::size_t bufferChars) {
    // The temporary pointer from Load lives until the full expression ends, and the result owns
    // its text.
    return GetSection(cache.Load(path).get(), section, bufferChars);
}

bool SectionGivesLine(IniFileCache& cache, const std::string& path, std::string_view section,
                      std::size_t bufferChars) {
    return SectionGivesLine(cache.Load(path).get(), section, bufferChars);
}

bool FilePresent(IniFileCache& cache, const std::string& path) {
    return cache.Load(path) != nullptr;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, bool flushToDisk) {
    const std::string target = TargetOf(path);
    const std::size_t slash = target.rfind('/');
    // The temporary file goes beside the target because a rename is atomic only within one file
    // system. "a.ini" gives ".", "/a.ini" gives "/", and "/etc/a.ini" gives "/etc" with a
    // temporary name starting ".a.ini.".
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = folder + "/." + name + ".XXXXXX";
    // Fills in the X's in `temporary` itself, so the later rename and unlink use the real name.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat existing {};
    // mkostemp makes the file readable and writable by its owner alone, so the mode is set
    // explicitly.
    if (stat(target.c_str(), &existing) == 0) {
        fchmod(fd, existing.st_mode & 07777);
    } else {
        // The mask can only be read by setting it, hence the immediate restore. A mask of 022
        // gives mode 0644.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    // Flushed before the rename, so that after a crash the name does not lead to content that
    // never reached the disk.
    const bool written = WriteAll(fd, bytes) && (!flushToDisk || fsync(fd) == 0);
    // Kept apart from the test below so that the descriptor is closed even when writing failed.
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    if (!flushToDisk)
        return true;
    // The rename is an entry in the folder and needs its own flush. A failure here is not
    // reported, as the file has already been replaced.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

bool WriteString(IniFileCache& cache, const std::string& path, std::string_view section,
                 std::string_view key, std::string_view value) {
    cache.Invalidate();
    std::optional<FileSnapshot> snapshot = ReadRegularFile(path);
    struct stat info {};
    if (!snapshot && stat(path.c_str(), &info) == 0)
        return false; // there is something, but not a file we can read
    // A missing file is parsed as empty text, so the key is added to an empty document.
    const IniDocument doc =
        IniDocument::Parse(snapshot ? std::move(snapshot->bytes) : std::string{}, SystemCodePage());
    return ReplaceFileAtomically(path, doc.WithValue(section, key, value));
}

bool EmptySection(IniFileCache& cache, const std::string& path, std::string_view section) {
    cache.Invalidate();
    std::optional<FileSnapshot> snapshot = ReadRegularFile(path);
    if (!snapshot)
        return false;
    const IniDocument doc = IniDocument::Parse(std::move(snapshot->bytes), SystemCodePage());
    const std::optional<std::string> emptied = doc.WithSectionEmptied(section);
    // No new content means there is nothing to write, and the file is left untouched.
    if (!emptied)
        return true;
    return ReplaceFileAtomically(path, *emptied);
}

bool CreateEmptyFile(const std::string& path) {
    // O_EXCL makes the check and the creation one step, so existing content is never truncated; a
    // path already taken counts as success.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno == EEXIST;
    close(fd);
    return true;
}

} // namespace qv::profile
