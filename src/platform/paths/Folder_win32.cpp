/*
 * Tests folders and links by the attributes Windows reports, builds the canonical form on
 * dos::ResolveExisting and finds parents from the text alone.
 */
#include "platform/paths/DosPath.h"
#include "platform/paths/Folder.h"
#include "platform/text/AnsiText.h"

#include <windows.h>

namespace qv {

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(ToAnsi(path).c_str());
    return path.find('\0') == std::string::npos && attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsSymbolicLink(std::string path) {
    // Stops at three characters so that 'C:\' keeps the separator that makes it a root.
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    const DWORD attributes = GetFileAttributesA(ToAnsi(path).c_str());
    // A reparse point of another kind, such as a junction, counts as well.
    return path.find('\0') == std::string::npos && attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::optional<std::string> CanonicalFolder(const std::string& path) {
    std::optional<std::string> folder = dos::ResolveExisting(path);
    if (!folder || !IsFolder(*folder))
        return std::nullopt;
    while (folder->size() > 3 && (folder->back() == '\\' || folder->back() == '/'))
        folder->pop_back();
    return folder;
}

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    // A bare name comes back unchanged, as does 'D:\', so a walk upwards must stop once the result
    // no longer changes.
    if (slash == std::string::npos)
        return path;
    // 'D:\x' lies in 'D:\', '\\server\share\x' in '\\server\share'.
    return slash == 2 && path[1] == ':' ? path.substr(0, 3) : path.substr(0, slash);
}

} // namespace qv
