#include "services/QVUtilities.h"

#include "platform/base/Error.h"
#include "platform/paths/DosPath.h"
#include "platform/system/BitShimLibrary.h"
#include "platform/system/SystemInfo.h"
#include "platform/text/TextCase.h"
#include "services/Utf8Chars.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace qv {
namespace {

// Byte offsets where each character starts, followed by the text's length.
std::vector<size_t> CharStarts(std::string_view text) {
    return DecodeUtf8(text).offsets;
}

size_t CharCount(std::string_view text) {
    return CharStarts(text).size() - 1;
}

// The character at a position counted from 1, or an empty text beyond the end.
std::string_view CharAt(std::string_view text, size_t position) {
    const auto starts = CharStarts(text);
    if (position < 1 || position >= starts.size())
        return {};
    return text.substr(starts[position - 1], starts[position] - starts[position - 1]);
}

// The characters from a position counted from 1 to the end.
std::string_view CharsFrom(std::string_view text, size_t position) {
    const auto starts = CharStarts(text);
    if (position < 1)
        position = 1;
    if (position >= starts.size())
        return {};
    return text.substr(starts[position - 1]);
}

// The first `count` characters.
std::string_view LeftChars(std::string_view text, size_t count) {
    const auto starts = CharStarts(text);
    return text.substr(0, starts[std::min(count, starts.size() - 1)]);
}

// The parent of a current directory in DOS form; a drive's root is its own parent.
std::string ParentFolder(std::string_view folder) {
    const size_t slash = folder.rfind('\\');
    if (slash == std::string_view::npos)
        return std::string(folder);
    if (slash <= 2)
        return std::string(folder.substr(0, std::min<size_t>(3, folder.size())));
    return std::string(folder.substr(0, slash));
}

// bitshim's emExists on the POSIX form of a DOS path. A path that names nothing is passed
// as one that cannot exist, so the library is still called (and may fail to load).
int16_t NativeExists(std::string_view dosPath, int32_t mode) {
    const std::string posix = dos::ResolveExisting(dosPath).value_or(std::string());
    return static_cast<int16_t>(BitShimLibrary::Instance().emExists(posix, mode));
}

// A text with each character folded on its own, with the offset where each folded
// character starts (and the folded length at the end).
struct FoldedText {
    std::string text;
    std::vector<size_t> starts;
};

FoldedText FoldEachCharacter(std::string_view text, bool fold) {
    const auto starts = CharStarts(text);
    FoldedText folded;
    folded.text.reserve(text.size());
    folded.starts.reserve(starts.size());
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        const std::string_view character = text.substr(starts[k], starts[k + 1] - starts[k]);
        folded.starts.push_back(folded.text.size());
        const char c = character.front();
        if (!fold)
            folded.text.append(character);
        else if (static_cast<unsigned char>(c) < 0x80)
            folded.text.push_back(LowerAscii(c));
        else
            folded.text.append(FoldCase(character));
    }
    folded.starts.push_back(folded.text.size());
    return folded;
}

// The index of the character that starts at a folded offset, or -1 when none does.
long CharIndexAt(const std::vector<size_t>& starts, size_t offset) {
    const auto it = std::lower_bound(starts.begin(), starts.end(), offset);
    if (it == starts.end() || *it != offset)
        return -1;
    return static_cast<long>(it - starts.begin());
}

} // namespace

std::string GetOSVersionText() {
    const sys::OsVersion version = sys::GetOsVersion();
    std::string label;
    switch (version.platformId) {
    case sys::PlatformWindows9x:
        label = "Windows 95/98 ";
        break;
    case sys::PlatformWindowsNT:
        label = "Windows NT ";
        break;
    case sys::PlatformLinux:
        label = "Linux ";
        break;
    default:
        label = "Windows ??";
        break;
    }
    return label + std::to_string(version.majorVersion) + "." +
           std::to_string(version.minorVersion) + " Build " +
           std::to_string(version.buildNumber & 0xFFFFu);
}

std::string DriveOf(std::string_view path) {
    if (CharAt(path, 2) == ":")
        return std::string(LeftChars(path, 2));
    return {};
}

std::string JoinPath(std::string_view a, std::string_view b) {
    const bool aEnds = !a.empty() && a.back() == '\\';
    const bool bBegins = !b.empty() && b.front() == '\\';
    if (aEnds && bBegins)
        return std::string(a) + std::string(b.substr(1));
    if (!aEnds && !bBegins)
        return std::string(a) + "\\" + std::string(b);
    return std::string(a) + std::string(b);
}

std::string PathOf(std::string_view path) {
    // Both marks are ASCII, so scanning bytes from the end meets them on character starts.
    for (size_t i = path.size(); i-- > 0;) {
        if (path[i] == '\\')
            return std::string(path.substr(0, i));
        if (path[i] == ':')
            return std::string(path.substr(0, i + 1));
    }
    return {};
}

std::string ExtensionOf(std::string_view fileName) {
    const auto starts = CharStarts(fileName);
    const size_t count = starts.size() - 1;
    // From the second-to-last character down to the second.
    for (size_t position = count > 1 ? count - 1 : 0; position >= 2; --position)
        if (fileName[starts[position - 1]] == '.')
            return std::string(fileName.substr(starts[position]));
    return {};
}

std::string NormalizePath(std::string_view pathText) {
    const std::string cur = dos::CurrentDirectory();
    std::string path(pathText);
    if (DriveOf(path).empty())
        path = DriveOf(cur) + path;

    size_t start = 3;
    if (CharAt(path, 3) == "\\")
        start = 4;
    if (CharCount(path) < start || CharAt(path, start) != ".")
        return path;

    if (CharAt(path, start + 1) == ".") {
        // The parent is found in the DOS form itself, so a drive's root stays the root and
        // the process's current directory is never touched.
        const std::string base = JoinPath(DriveOf(path), CharsFrom(ParentFolder(cur), 4));
        return JoinPath(base, CharsFrom(path, start + 2));
    }
    const std::string base = JoinPath(DriveOf(path), CharsFrom(cur, 4));
    return JoinPath(base, CharsFrom(path, start + 1));
}

bool DirExists(std::string_view pathText) {
    if (pathText.empty())
        throw InvalidArgumentError();
    std::string path(pathText);
    if (path.size() > 1 && path.back() == '\\' && path[path.size() - 2] != ':')
        path.pop_back();
    if (path.back() == ':')
        path.push_back('\\');
    return NativeExists(path, 2) != 0;
}

bool DriveExists(std::string_view path) {
    if (CharAt(path, 2) != ":")
        return false;
    return DirExists(std::string(LeftChars(path, 2)) + "\\");
}

namespace {

// Paths that bitshim answered as existing files, with the stamp of the file watch's finding
// that the answer came after, and the library that gave it. Start-up tests each screen file
// once per screen; while the watch proves the file unchanged the answer stands.
struct KnownFile {
    std::uint64_t stamp{0};
    std::uint64_t binding{0};
};
constexpr std::size_t MaxKnownFiles = 256;

struct KnownFiles {
    std::mutex lock;
    std::unordered_map<std::string, KnownFile> files;
};

KnownFiles& TheKnownFiles() {
    static KnownFiles known;
    return known;
}

} // namespace

bool FileExists(std::string_view path) {
    try {
        const std::string key(path);
        KnownFiles& memo = TheKnownFiles();
        const std::lock_guard guard(memo.lock);
        auto& known = memo.files;
        const auto found = known.find(key);
        if (found != known.end()) {
            const auto unchanged = dos::RememberedRegularFile(path);
            if (unchanged && unchanged->stamp == found->second.stamp &&
                found->second.binding == BitShimLibrary::Instance().Binding())
                return true;
            known.erase(found);
        }
        if (NativeExists(path, 1) == 0)
            return false;
        // The finding is read after the answer: it was made before it, or it is not there.
        if (const auto finding = dos::RememberedRegularFile(path)) {
            if (known.size() >= MaxKnownFiles)
                known.clear();
            known.insert_or_assign(key,
                                   KnownFile{finding->stamp, BitShimLibrary::Instance().Binding()});
        }
        return true;
    } catch (...) {
        return false;
    }
}

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string ReplaceText(std::string_view text, std::string_view find, std::string_view repl,
                        int compare) {
    if (find.empty())
        return std::string(text);
    const bool fold = compare == 1;
    const FoldedText haystack = FoldEachCharacter(text, fold);
    const FoldedText needle = FoldEachCharacter(find, fold);
    const auto originalStarts = CharStarts(text);

    std::string out;
    size_t cursor = 0; // index of the first character not yet copied
    size_t from = 0;   // folded offset where the search goes on
    while (from <= haystack.text.size()) {
        const size_t hit = haystack.text.find(needle.text, from);
        if (hit == std::string::npos)
            break;
        const long first = CharIndexAt(haystack.starts, hit);
        const long last = CharIndexAt(haystack.starts, hit + needle.text.size());
        if (first < 0 || last < 0) { // inside a character: not an occurrence
            from = hit + 1;
            continue;
        }
        out.append(text.substr(originalStarts[cursor], originalStarts[static_cast<size_t>(first)] -
                                                           originalStarts[cursor]));
        out.append(repl);
        cursor = static_cast<size_t>(last);
        from = hit + needle.text.size();
    }
    out.append(text.substr(originalStarts[cursor]));
    return out;
}

} // namespace qv
