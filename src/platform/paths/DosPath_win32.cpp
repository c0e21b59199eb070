// Paths on Windows are the system's own: a DOS path is the path, found by the system's
// rules (its current directory, its drives, its letter case), with no mapping of drives.
#include "platform/paths/DosPath.h"
#include "platform/text/AnsiText.h"
#include "platform/text/TextCase.h"

#include <atomic>
#include <mutex>
#include <windows.h>

// windows.h names SetCurrentDirectoryA so; the function of this layer keeps its own name.
#undef SetCurrentDirectory

namespace qv::dos {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The absolute form of a path (the system's GetFullPathName: '.', '..', '/' and the blanks
// and dots that end a name dealt with as the system deals with them), in UTF-8.
std::optional<std::string> FullPath(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string ansi = ToAnsi(path);
    std::string full(MAX_PATH, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD n =
            GetFullPathNameA(ansi.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0)
            return std::nullopt;
        if (n < full.size()) {
            full.resize(n);
            return FromAnsi(full);
        }
        full.assign(n, '\0');
    }
    return std::nullopt;
}

DWORD Attributes(const std::string& path) {
    return GetFileAttributesA(ToAnsi(path).c_str());
}

bool Exists(const std::string& path) {
    return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string WithoutTrailingSeparator(std::string path) {
    // A drive's root keeps its separator ('C:\'), a share's root its own ('\\s\x\').
    while (path.size() > 3 && IsSeparator(path.back()))
        path.pop_back();
    return path;
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return {};
    return WithoutTrailingSeparator(path.substr(0, slash + 1));
}

std::string ModuleFolder() {
    std::string exe(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0)
            return {};
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        exe.assign(exe.size() * 2, '\0');
    }
    return ParentOf(FromAnsi(exe));
}

struct ProgramFolders {
    std::mutex lock;
    std::string programFolder; // empty: the executable's folder
};

ProgramFolders& Folders() {
    static ProgramFolders folders;
    return folders;
}

std::atomic<std::uint64_t>& Changes() {
    static std::atomic<std::uint64_t> changes{0};
    return changes;
}

} // namespace

std::optional<std::string> ResolveExisting(std::string_view dosPath) {
    std::optional<std::string> full = FullPath(dosPath);
    if (!full || !Exists(*full))
        return std::nullopt;
    return full;
}

std::optional<RememberedFile> RememberedRegularFile(std::string_view) {
    // Nothing is remembered: the system finds a path without a walk of ours.
    return std::nullopt;
}

std::optional<std::string> ResolveExistingIn(const std::string& posixFolder,
                                             std::string_view relativePath) {
    if (relativePath.find('\0') != std::string_view::npos || !IsDirectory(posixFolder))
        return std::nullopt;
    // A drive names another root; two separators a network share; one the drive's root.
    if ((relativePath.size() >= 2 && relativePath[1] == ':') ||
        (!relativePath.empty() && IsSeparator(relativePath[0])))
        return std::nullopt;
    const std::optional<std::string> root = FullPath(posixFolder);
    if (!root)
        return std::nullopt;
    const std::string folder = WithoutTrailingSeparator(*root);
    std::optional<std::string> full = FullPath(folder + "\\" + std::string(relativePath));
    if (!full)
        return std::nullopt;
    const std::string found = WithoutTrailingSeparator(*full);
    // Never above the folder.
    const bool inside = EqualsNoCase(found, folder) ||
                        (found.size() > folder.size() &&
                         EqualsNoCase(std::string_view(found).substr(0, folder.size()), folder) &&
                         (IsSeparator(found[folder.size()]) || IsSeparator(folder.back())));
    if (!inside || !Exists(found))
        return std::nullopt;
    return found;
}

std::optional<std::string> ResolveForCreate(std::string_view dosPath) {
    std::optional<std::string> full = FullPath(dosPath);
    if (!full)
        return std::nullopt;
    const std::string parent = ParentOf(*full);
    if (parent.empty() || !IsDirectory(parent))
        return std::nullopt;
    return full;
}

std::string ToDosPath(std::string_view posixPath) {
    return FullPath(posixPath).value_or(std::string(posixPath));
}

std::string CurrentDirectoryPosix() {
    std::string cwd(MAX_PATH, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(cwd.size()), cwd.data());
        if (n == 0)
            return {};
        if (n < cwd.size()) {
            cwd.resize(n);
            return FromAnsi(cwd);
        }
        cwd.assign(n, '\0');
    }
    return {};
}

std::string CurrentDirectory() {
    return CurrentDirectoryPosix();
}

std::uint64_t CurrentDirectoryChanges() {
    return Changes().load(std::memory_order_acquire);
}

bool SetCurrentDirectoryPosix(const std::string& posixPath) {
    if (posixPath.find('\0') != std::string::npos ||
        !SetCurrentDirectoryA(ToAnsi(posixPath).c_str()))
        return false;
    Changes().fetch_add(1, std::memory_order_acq_rel);
    return true;
}

bool SetCurrentDirectory(std::string_view dosPath) {
    return SetCurrentDirectoryPosix(std::string(dosPath));
}

std::string ExecutableFolderPosix() {
    static const std::string known = ModuleFolder();
    return known;
}

std::string ProgramFolderPosix() {
    ProgramFolders& folders = Folders();
    const std::lock_guard guard(folders.lock);
    return folders.programFolder.empty() ? ExecutableFolderPosix() : folders.programFolder;
}

std::string ProgramFolder() {
    return ProgramFolderPosix();
}

bool HasDriveDOverride() {
    return false;
}

void UseDiscFolder(const std::string& /*discRoot*/, const std::string& programFolder) {
    ProgramFolders& folders = Folders();
    const std::lock_guard guard(folders.lock);
    folders.programFolder = programFolder;
}

} // namespace qv::dos
