/*
 * Writes the bytes to a temporary file in the target's own folder and then renames it onto the
 * target, so that a write that fails leaves the target untouched.
 */
#include "platform/paths/AtomicWrite.h"
#include "platform/text/AnsiText.h"

#include <algorithm>
#include <windows.h>

namespace qv {

bool ReplaceWholeFile(const std::string& path, std::string_view bytes, bool flushToDisk) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos || path.find('\0') != std::string::npos)
        return false;
    const std::string folder = ToAnsi(path.substr(0, slash + 1));
    char temporary[MAX_PATH + 16] = {};
    // Passing 0 makes GetTempFileNameA pick an unused name and create the empty file, which is why
    // the open below uses TRUNCATE_EXISTING.
    if (folder.size() >= MAX_PATH - 14 || !GetTempFileNameA(folder.c_str(), "qv", 0, temporary))
        return false;
    const HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    bool written = file != INVALID_HANDLE_VALUE;
    while (written && !bytes.empty()) {
        DWORD n = 0;
        // WriteFile takes a 32-bit count, so 2.5 GiB goes out in chunks of 1, 1 and 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        written = WriteFile(file, bytes.data(), chunk, &n, nullptr) && n > 0;
        bytes.remove_prefix(n);
    }
    if (file != INVALID_HANDLE_VALUE)
        written = (!flushToDisk || FlushFileBuffers(file)) && CloseHandle(file) && written;
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (flushToDisk ? MOVEFILE_WRITE_THROUGH : 0);
    if (!written || !MoveFileExA(temporary, ToAnsi(path).c_str(), flags)) {
        DeleteFileA(temporary);
        return false;
    }
    return true;
}

} // namespace qv
