// The profile functions over paths are Windows' own: GetPrivateProfileStringA,
// GetPrivateProfileSectionA, WritePrivateProfileStringA and WritePrivateProfileSectionA,
// with the program's texts in the system's code page. The cache holds nothing here: the
// system reads the file on every call.
#include "platform/ini/ProfileFile.h"
#include "platform/paths/AtomicWrite.h"
#include "platform/text/AnsiText.h"
#include "platform/text/TextCase.h"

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

Result Decoded(const char* text, DWORD count) {
    return {FromAnsi(std::string_view(text, count)), static_cast<int>(count)};
}

std::string DefaultWithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return std::string(text);
}

// Whether the file has a section of that name (the section list, compared as the
// functions compare names).
bool HasSection(const std::string& path, std::string_view section) {
    std::vector<char> names = Buffer(32768);
    for (;;) {
        const DWORD count = GetPrivateProfileSectionNamesA(
            names.data(), static_cast<DWORD>(names.size()), ToAnsi(path).c_str());
        if (count + 2 < names.size() || names.size() >= (1u << 24))
            break;
        names.resize(names.size() * 4);
    }
    const std::string wanted = ToAnsi(section);
    for (const char* name = names.data(); *name; name += std::char_traits<char>::length(name) + 1)
        if (EqualsNoCase(FromAnsi(name), FromAnsi(wanted)))
            return true;
    return false;
}

} // namespace

Result GetString(IniFileCache& /*cache*/, const std::string& path, std::string_view section,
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

Result GetSection(IniFileCache& /*cache*/, const std::string& path, std::string_view section,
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
    const Result lines = GetSection(cache, path, section, bufferChars);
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
    if (!Usable(path) || HasNul(section) || !FilePresent(cache, path))
        return false;
    // Writing a section that is not there would add its header: nothing to empty.
    if (!HasSection(path, section))
        return true;
    const char noLines[2] = {'\0', '\0'};
    return WritePrivateProfileSectionA(ToAnsi(section).c_str(), noLines, ToAnsi(path).c_str()) !=
           FALSE;
}

bool CreateEmptyFile(const std::string& path) {
    if (path.find('\0') != std::string::npos)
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
