#include "platform/ini/ProfileFile.h"
#include "platform/paths/PrivateCopy.h"
#include "platform/paths/RegularFile.h"
#include "platform/text/CodePage.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qv::profile {
namespace {

// A link is followed, so that the file it names is the one replaced.
std::string TargetOf(const std::string& path) {
    char resolved[PATH_MAX];
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
        realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

// The file as it is now, parsed; an empty document when there is none. Nothing when there
// is something at the path that is not a file we can read (a folder, a FIFO).
std::optional<IniDocument> DocumentToChange(const std::string& path) {
    std::optional<FileSnapshot> snapshot = ReadRegularFile(path);
    struct stat info {};
    if (!snapshot && stat(path.c_str(), &info) == 0)
        return std::nullopt;
    return IniDocument::Parse(snapshot ? std::move(snapshot->bytes) : FileBytes{},
                              SystemCodePage());
}

} // namespace

BufferText GetString(IniFileCache& cache, const std::string& path, std::string_view section,
                     std::string_view key, std::string_view defaultValue, std::size_t bufferChars) {
    const std::shared_ptr<const IniDocument> doc = cache.Load(path);
    return GetStringIn(doc.get(), cache.SectionNumber(doc, section), key, defaultValue,
                       bufferChars);
}

BufferText GetSection(IniFileCache& cache, const std::string& path, std::string_view section,
                      std::size_t bufferChars) {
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
    return WriteFileInPlace(TargetOf(path), bytes, std::nullopt, flushToDisk);
}

bool WriteString(IniFileCache& cache, const std::string& path, std::string_view section,
                 std::string_view key, std::string_view value) {
    cache.Invalidate();
    const std::optional<IniDocument> doc = DocumentToChange(path);
    return doc && ReplaceFileAtomically(path, doc->WithValue(section, key, value));
}

bool EmptySection(IniFileCache& cache, const std::string& path, std::string_view section) {
    cache.Invalidate();
    const std::optional<IniDocument> doc = DocumentToChange(path);
    return doc && ReplaceFileAtomically(path, doc->WithSectionEmptied(section));
}

bool CreateEmptyFile(const std::string& path) {
    // A disc is mounted read-only: the file is not made, and readers see the missing file
    // as an empty one, as they would the file made.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    struct statvfs fileSystem {};
    if (::statvfs(folder.c_str(), &fileSystem) == 0 && (fileSystem.f_flag & ST_RDONLY) != 0)
        return false;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno == EEXIST;
    close(fd);
    return true;
}

} // namespace qv::profile
