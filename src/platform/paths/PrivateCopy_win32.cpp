#include "platform/paths/DosPath.h"
#include "platform/paths/PrivateCopy.h"
#include "platform/paths/RegularFile.h"
#include "platform/text/AnsiText.h"

#include <algorithm>
#include <windows.h>

namespace qv {

bool CopyFilePrivately(std::string_view fromDosPath, std::string_view toDosPath) {
    const std::optional<std::string> from = dos::ResolveExisting(fromDosPath);
    const std::optional<std::string> to = dos::ResolveForCreate(toDosPath);
    if (!from || !to)
        return false;
    const std::optional<FileSnapshot> source = ReadRegularFile(*from);
    if (!source || source->bytes.size() != source->size)
        return false; // not a file, or larger than can be read whole
    const std::size_t slash = to->find_last_of("\\/");
    if (slash == std::string::npos)
        return false;
    // A new file beside the target, in the user's own folders' protection, renamed over it:
    // whatever stood there is replaced, never written through.
    const std::string folder = ToAnsi(to->substr(0, slash + 1));
    char temporary[MAX_PATH + 16] = {};
    if (folder.size() >= MAX_PATH - 14 || !GetTempFileNameA(folder.c_str(), "qv", 0, temporary))
        return false;
    const HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    bool written = file != INVALID_HANDLE_VALUE;
    std::string_view rest = source->bytes;
    while (written && !rest.empty()) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 30));
        written = WriteFile(file, rest.data(), chunk, &n, nullptr) && n > 0;
        rest.remove_prefix(n);
    }
    if (file != INVALID_HANDLE_VALUE)
        written = FlushFileBuffers(file) && CloseHandle(file) && written;
    if (!written || !MoveFileExA(temporary, ToAnsi(*to).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary);
        return false;
    }
    return true;
}

bool DeleteFileAt(std::string_view dosPath) {
    const std::optional<std::string> path = dos::ResolveForCreate(dosPath);
    return path && DeleteFileA(ToAnsi(*path).c_str());
}

} // namespace qv
