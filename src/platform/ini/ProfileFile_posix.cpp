#include "platform/ini/ProfileFile.h"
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

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

Result CutResult(std::string_view text, std::size_t bufferChars, int codePage) {
    if (bufferChars == 0)
        return {};
    const std::string_view cut = CutToEightBit(text, bufferChars - 1, codePage);
    return {std::string(cut), static_cast<int>(EightBitLength(cut, codePage))};
}

// The same for a text of our own: kept without a copy when it fits.
Result CutResult(std::string&& text, std::size_t bufferChars, int codePage) {
    if (bufferChars == 0)
        return {};
    const std::size_t cut = CutToEightBit(text, bufferChars - 1, codePage).size();
    text.resize(cut);
    const int count = static_cast<int>(EightBitLength(text, codePage));
    return {std::move(text), count};
}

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

Result GetString(const IniDocument* doc, std::string_view section, std::string_view key,
                 std::string_view defaultValue, std::size_t bufferChars) {
    return GetStringIn(doc, doc ? doc->SectionNumber(section) : std::nullopt, key, defaultValue,
                       bufferChars);
}

Result GetStringIn(const IniDocument* doc, std::optional<std::size_t> sectionNumber,
                   std::string_view key, std::string_view defaultValue, std::size_t bufferChars) {
    const int codePage = doc ? doc->codePage() : SystemCodePage();
    if (doc && sectionNumber)
        if (std::optional<std::string> value = doc->FindValueIn(*sectionNumber, key))
            return CutResult(std::move(*value), bufferChars, codePage);
    return CutResult(TrimEnd(defaultValue), bufferChars, codePage);
}

Result GetString(IniFileCache& cache, const std::string& path, std::string_view section,
                 std::string_view key, std::string_view defaultValue, std::size_t bufferChars) {
    return GetString(cache.Load(path).get(), section, key, defaultValue, bufferChars);
}

Result GetSection(const IniDocument* doc, std::string_view section, std::size_t bufferChars) {
    if (!doc || bufferChars < 2)
        return {};
    const int codePage = doc->codePage();
    Result result;
    std::size_t used = 0; // 8-bit characters, without the final NUL
    const bool found = doc->VisitSectionLines(
        section, [&](std::string_view name, std::optional<std::string_view> value) {
            const std::size_t length =
                EightBitLength(name, codePage) + (value ? 1 + EightBitLength(*value, codePage) : 0);
            if (used + length + 1 <= bufferChars - 1) {
                result.text += name;
                if (value) {
                    result.text += '=';
                    result.text += *value;
                }
                result.text.push_back('\0');
                used += length + 1;
                return true;
            }
            // The first line that does not fit: what fits of it, and no more lines.
            std::string line(name);
            if (value) {
                line += '=';
                line += *value;
            }
            const std::string_view part = CutToEightBit(line, bufferChars - 2 - used, codePage);
            result.text += part;
            used += EightBitLength(part, codePage);
            return false;
        });
    if (!found)
        return {};
    result.count = static_cast<int>(used);
    return result;
}

bool SectionGivesLine(const IniDocument* doc, std::string_view section, std::size_t bufferChars) {
    if (!doc || bufferChars < 2)
        return false;
    const int codePage = doc->codePage();
    bool fits = false;
    // Only the first line counts: it either fits whole or is the part that is cut.
    doc->VisitSectionLines(
        section, [&](std::string_view name, std::optional<std::string_view> value) {
            const std::size_t length =
                EightBitLength(name, codePage) + (value ? 1 + EightBitLength(*value, codePage) : 0);
            fits = length + 1 <= bufferChars - 1;
            return false;
        });
    return fits;
}

Result GetSection(IniFileCache& cache, const std::string& path, std::string_view section,
                  std::size_t bufferChars) {
    return GetSection(cache.Load(path).get(), section, bufferChars);
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, bool flushToDisk) {
    const std::string target = TargetOf(path);
    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0) {
        fchmod(fd, existing.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    const bool written = WriteAll(fd, bytes) && (!flushToDisk || fsync(fd) == 0);
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    if (!flushToDisk)
        return true;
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
    if (!emptied)
        return true;
    return ReplaceFileAtomically(path, *emptied);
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
