/*
 * Checks folders and files by their Windows attributes, while the parent folder is cut from the
 * text alone.
 */
#include "platform/paths/DiscFolder.h"
#include "platform/paths/DosPath.h"
#include "platform/text/AnsiText.h"

#include <windows.h>

namespace qv {

std::optional<std::string> CanonicalFolder(const std::string& path) {
    std::optional<std::string> folder = dos::ResolveExisting(path);
    if (!folder)
        return std::nullopt;
    const DWORD attributes = GetFileAttributesA(ToAnsi(*folder).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it is ruled out before
    // that bit is tested.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    // Stopping at three characters turns 'D:\menu\' into 'D:\menu' but leaves 'D:\' the separator
    // that makes it a root.
    while (folder->size() > 3 && (folder->back() == '\\' || folder->back() == '/'))
        folder->pop_back();
    return folder;
}

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return path;
    // 'D:\x' lies in 'D:\', '\\server\share\x' in '\\server\share'.
    return slash == 2 && path[1] == ':' ? path.substr(0, 3) : path.substr(0, slash);
}

bool IsRegularFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(ToAnsi(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

} // namespace qv
