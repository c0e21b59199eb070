// The profile functions over paths are Windows' own: GetPrivateProfileStringA,
// GetPrivateProfileSectionA, WritePrivateProfileStringA and WritePrivateProfileSectionA,
// with the program's texts in the system's code page. The cache holds nothing here: the
// system reads the file on every call.
#include "platform/ini/ProfileFile.h"
#include "platform/paths/AtomicWrite.h"
#include "platform/text/AnsiText.h"

#include <algorithm>
#include <vector>
#include <windows.h>

namespace qv::profile {
namespace {

// The functions take a name without a folder from the Windows directory: only a path
// with its folder, and no NUL in any text, is handed over.
bool Usable(const std::string& path) {
    return path.find_first_of("\\/") != std::string::npos && path.find('\0') == std::string::npos;
}

bool HasNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// The buffer the functions write into: at most what a DWORD counts.
std::vector<char> Buffer(std::size_t chars) {
    return std::vector<char>(std::min<std::size_t>(chars, 0x7FFFFFFF));
}

BufferText Decoded(const char* text, DWORD count) {
    return {FromAnsi(std::string_view(text, count)), static_cast<int>(count)};
}

std::string DefaultWithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

BufferText GetString(IniFileCache& /*cache*/, const std::string& path, std::string_view section,
                     std::string_view key, std::string_view defaultValue, std::size_t bufferChars) {
    if (bufferChars == 0)
        return {};
    if (!Usable(path) || HasNul(section) || HasNul(key)) {
        const std::string fallback = ToAnsi(DefaultWithoutTrailingBlanks(defaultValue));
        const std::string_view cut = CutEightBit(fallback, bufferChars - 1, SystemCodePage());
        return Decoded(cut.data(), static_cast<DWORD>(cut.size()));
    }
    std::vector<char> buffer = Buffer(bufferChars);
    const DWORD count = GetPrivateProfileStringA(
        ToAnsi(section).c_str(), ToAnsi(key).c_str(), ToAnsi(defaultValue).c_str(), buffer.data(),
        static_cast<DWORD>(buffer.size()), ToAnsi(path).c_str());
    return Decoded(buffer.data(), count);
}

BufferText GetSection(IniFileCache& /*cache*/, const std::string& path, std::string_view section,
                      std::size_t bufferChars) {
    if (bufferChars < 2 || !Usable(path) || HasNul(section))
        return {};
    std::vector<char> buffer = Buffer(bufferChars);
    const DWORD count =
        GetPrivateProfileSectionA(ToAnsi(section).c_str(), buffer.data(),
                                  static_cast<DWORD>(buffer.size()), ToAnsi(path).c_str());
    return Decoded(buffer.data(), count);
}

bool SectionGivesLine(IniFileCache& cache, const std::string& path, std::string_view section,
                      std::size_t bufferChars) {
    const BufferText lines = GetSection(cache, path, section, bufferChars);
    // A whole line ends with its NUL; a cut first line has none.
    return lines.text.find('\0') != std::string::npos;
}

bool FilePresent(IniFileCache& /*cache*/, const std::string& path) {
    const DWORD attributes = GetFileAttributesA(ToAnsi(path).c_str());
    return Usable(path) && attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WriteString(IniFileCache& cache, const std::string& path, std::string_view section,
                 std::string_view key, std::string_view value) {
    cache.Invalidate();
    if (!Usable(path) || HasNul(section) || HasNul(key) || HasNul(value))
        return false;
    return WritePrivateProfileStringA(ToAnsi(section).c_str(), ToAnsi(key).c_str(),
                                      ToAnsi(value).c_str(), ToAnsi(path).c_str()) != FALSE;
}

bool EmptySection(IniFileCache& cache, const std::string& path, std::string_view section) {
    cache.Invalidate();
    if (!Usable(path) || HasNul(section))
        return false;
    // A section that is not there, in a missing file too, is added empty, as on Linux.
    const char noLines[2] = {'\0', '\0'};
    return WritePrivateProfileSectionA(ToAnsi(section).c_str(), noLines, ToAnsi(path).c_str()) !=
           FALSE;
}

namespace {

// Whether the volume that holds a path is read-only (a disc).
bool OnReadOnlyVolume(const std::string& path) {
    char volume[MAX_PATH + 1] = {};
    DWORD flags = 0;
    return GetVolumePathNameA(ToAnsi(path).c_str(), volume, sizeof volume) &&
           GetVolumeInformationA(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_READ_ONLY_VOLUME);
}

} // namespace

bool CreateEmptyFile(const std::string& path) {
    // On a disc nothing is tried: readers see the missing file as an empty one.
    if (path.find('\0') != std::string::npos || OnReadOnlyVolume(path))
        return false;
    const HANDLE file = CreateFileA(ToAnsi(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS;
    CloseHandle(file);
    return true;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, bool flushToDisk) {
    return ReplaceWholeFile(path, bytes, flushToDisk);
}

} // namespace qv::profile
