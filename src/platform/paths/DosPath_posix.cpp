#include "platform/media/MountTable.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/DosPathMemo.h"
#include "platform/paths/DosPathText.h"
#include "platform/paths/Folder.h"
#include "platform/text/TextCase.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qv::dos {
namespace {

// Test hook and override: a folder that stands in for drive D:. Set but empty means no D:.
constexpr const char* DriveDOverride = "QUORVEL_DRIVE_D";

bool Exists(const std::string& posixPath) {
    struct stat st {};
    return ::stat(posixPath.c_str(), &st) == 0;
}

std::string JoinPosix(const std::string& root, std::string_view name) {
    std::string out = root;
    if (out.empty() || out.back() != '/')
        out.push_back('/');
    out.append(name);
    return out;
}

std::string RealPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// The override folder of drive D: in canonical form. The form found last is kept with the
// folder's identity and used again while the folder written is still that folder, so a
// look-up costs one stat (two when the written path is not canonical). A folder that was
// removed, or replaced by another, is looked up again. Relative folders depend on the
// current directory and are looked up on every call.
std::string OverrideDriveRoot(const char* written) {
    struct Known {
        std::mutex lock;
        std::string written, real;
        dev_t device{0};
        ino_t inode{0};
    };
    static Known known;
    const bool absolute = written[0] == '/';
    const std::lock_guard guard(known.lock);
    struct stat st {};
    if (absolute && !known.real.empty() && known.written == written && ::stat(written, &st) == 0 &&
        S_ISDIR(st.st_mode) && st.st_dev == known.device && st.st_ino == known.inode) {
        if (known.real == known.written)
            return known.real;
        struct stat real {};
        if (::stat(known.real.c_str(), &real) == 0 && real.st_dev == known.device &&
            real.st_ino == known.inode)
            return known.real;
    }
    known.real.clear();
    std::string root = RealPath(written);
    if (root.empty() || ::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    if (absolute) {
        known.written = written;
        known.real = root;
        known.device = st.st_dev;
        known.inode = st.st_ino;
    }
    return root;
}

// The disc folders set by UseDiscFolder; empty while the program runs from its own folder.
struct DiscFolders {
    std::string root;
    std::string programFolder;
};

DiscFolders& Disc() {
    static DiscFolders folders;
    return folders;
}

// The POSIX folder of drive D:, or empty when there is no drive D: now. The mount table is
// kept by MountTable and read again only when the kernel reports a change.
std::string DriveDRoot() {
    if (const char* override = std::getenv(DriveDOverride)) {
        if (*override == '\0')
            return {};
        return OverrideDriveRoot(override);
    }
    if (!Disc().root.empty())
        return Disc().root;
    const std::string program = ProgramFolderPosix();
    if (program.empty())
        return {};
    std::string mount = mounts::MountPointOf(program);
    if (mount == "/" || !IsFolder(mount))
        return {};
    return mount;
}

std::string DriveRoot(char drive, const std::string& dRoot) {
    switch (drive) {
    case 'Z':
        return "/";
    case 'D':
        return dRoot;
    default:
        return {};
    }
}

std::string ReadSystemCurrentDirectory() {
    char path[PATH_MAX + 1];
    if (::getcwd(path, sizeof path))
        return std::string(path);
    if (errno != ERANGE)
        return {};
    std::vector<char> buffer(4 * sizeof path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (::getcwd(buffer.data(), buffer.size()))
            return std::string(buffer.data());
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 4);
    }
    return {};
}

// The process's current directory in POSIX form. The program changes it only through
// SetCurrentDirectory, so it is read from the system on first use (again while it could
// not be read) and kept from then on: resolving a relative path costs no system call.
class KnownCurrentDirectory {
public:
    static KnownCurrentDirectory& Instance() {
        static KnownCurrentDirectory known;
        return known;
    }

    std::string Get() {
        const std::lock_guard guard(m_lock);
        if (m_posix.empty())
            m_posix = ReadSystemCurrentDirectory();
        return m_posix;
    }
    // Changes the process's directory and keeps what the system reports for it then,
    // with the DOS form it had (`dosFormOf` turns the new POSIX form into it).
    template <typename DosFormOfFn>
    bool Change(const std::string& posixPath, DosFormOfFn dosFormOf) {
        const std::lock_guard guard(m_lock);
        if (::chdir(posixPath.c_str()) != 0)
            return false;
        m_posix = ReadSystemCurrentDirectory();
        m_dosWhenSet = {m_posix, dosFormOf(m_posix)};
        m_changes.fetch_add(1, std::memory_order_release);
        return true;
    }
    // The DOS form the directory `posix` had when it was made current; empty when it was
    // not set by the program.
    std::string DosFormWhenSet(const std::string& posix) {
        const std::lock_guard guard(m_lock);
        return m_dosWhenSet.first == posix ? m_dosWhenSet.second : std::string();
    }
    std::uint64_t Changes() const { return m_changes.load(std::memory_order_acquire); }

private:
    KnownCurrentDirectory() {
        pthread_atfork([] { Instance().m_lock.lock(); }, [] { Instance().m_lock.unlock(); },
                       [] { Instance().m_lock.unlock(); });
    }

    std::mutex m_lock;
    std::string m_posix;
    std::pair<std::string, std::string> m_dosWhenSet;
    std::atomic<std::uint64_t> m_changes{0};
};

std::string PosixCurrentDirectory() {
    return KnownCurrentDirectory::Instance().Get();
}

// The DOS form of a canonical absolute POSIX path, given the root of D:.
std::string DosFormOf(std::string_view posixPath, const std::string& dRoot) {
    std::vector<std::string> parts;
    AppendComponents(parts, posixPath, '/');
    std::string lexical = "/";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            lexical.push_back('/');
        lexical += parts[i];
    }
    std::string_view rest = lexical;
    std::string out;
    if (!dRoot.empty() && mounts::IsUnder(lexical, dRoot)) {
        out = "D:";
        rest = dRoot == "/" ? rest : rest.substr(dRoot.size());
    } else {
        out = "Z:";
    }
    if (rest.empty())
        rest = "/";
    for (const char c : rest)
        out.push_back(c == '/' ? '\\' : c);
    return out;
}

// The DOS form of the current directory `posix`. The directory keeps the drive it was made
// current on, as on Windows: when that drive has gone (the disc taken out of the drive), it
// is still named on it, so that nothing on it is found until the drive is back, rather
// than on drive Z:, where the folder it was mounted on still stands.
std::string CurrentDosForm(const std::string& posix, const std::string& dRoot) {
    const std::string now = DosFormOf(posix, dRoot);
    const std::string whenSet = KnownCurrentDirectory::Instance().DosFormWhenSet(posix);
    if (!whenSet.empty() && !now.empty() && whenSet.front() != now.front())
        return whenSet;
    return now;
}

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The entry of a folder that a component names: the name as written when it exists, else
// the first name in byte order equal to it without regard to case. Folders only, when the
// component is not the last.
std::optional<std::string> FindEntry(const std::string& folder, std::string_view name,
                                     bool wantDirectory) {
    const std::string exact = JoinPosix(folder, name);
    if (wantDirectory ? IsFolder(exact) : Exists(exact))
        return exact;

    std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
    if (!dir)
        return std::nullopt;
    const std::string folded = FoldCase(name);
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..")
            continue;
        if ((best && candidate >= *best) || FoldCase(candidate) != folded)
            continue;
        if (wantDirectory && !IsFolder(JoinPosix(folder, candidate)))
            continue;
        best = std::string(candidate);
    }
    if (!best)
        return std::nullopt;
    return JoinPosix(folder, *best);
}

// A DOS path taken apart: the POSIX root of its drive and its components after '.' and
// '..' are applied, counted from that root.
struct ParsedPath {
    std::string root;
    std::vector<std::string> components;
    bool endsWithName = false; // the last written component is a name (not '.', '..', empty)
    bool consultedDriveD = false;
    std::string driveD; // the root of D: found then (empty: no D:)
};

// What mapping a DOS path depends on besides the file system.
struct Dependencies {
    bool currentDirectory = false;
    bool driveD = false;
};

Dependencies DependenciesOf(std::string_view dosPath) {
    const bool hasDrive = HasDrive(dosPath);
    const std::string_view rest = hasDrive ? dosPath.substr(2) : dosPath;
    const bool relative = rest.empty() || !IsSeparator(rest.front());
    return {!hasDrive || relative, !hasDrive || relative || dosPath[0] == 'D' || dosPath[0] == 'd'};
}

// `knownCwd`: the current directory as the caller read it (POSIX form); read here when null.
std::optional<ParsedPath> Parse(std::string_view dosPath, const std::string* knownCwd = nullptr) {
    const std::optional<WrittenPath> written = ReadWrittenPath(dosPath);
    if (!written)
        return std::nullopt;
    ParsedPath parsed;
    const bool hasDrive = written->drive != '\0';
    const bool relative = written->relative;
    char drive = written->drive;

    // The current directory (and so drive D:) matters only to a path without a drive or a
    // relative one; an absolute path on Z: needs neither.
    std::string dRoot;
    std::string cwd;
    char cwdDrive = '\0';
    if (!hasDrive || relative || drive == 'D') {
        dRoot = DriveDRoot();
        parsed.consultedDriveD = true;
        parsed.driveD = dRoot;
    }
    if (!hasDrive || relative) {
        const std::string cwdPosix = knownCwd ? *knownCwd : PosixCurrentDirectory();
        cwd = cwdPosix.empty() ? std::string() : CurrentDosForm(cwdPosix, dRoot);
        cwdDrive = cwd.empty() ? '\0' : cwd[0];
    }
    if (!hasDrive)
        drive = cwdDrive;
    if (drive == '\0')
        return std::nullopt;
    parsed.root = DriveRoot(drive, dRoot);
    if (parsed.root.empty())
        return std::nullopt;

    // A relative path starts at the current directory when that lies on the same drive,
    // else at the drive's root. Only the names written here are checked (and trimmed): the
    // current directory is what it is.
    if (relative && drive == cwdDrive)
        AppendComponents(parsed.components, std::string_view(cwd).substr(2), '\\');
    ApplyComponents(parsed.components, written->components);
    parsed.endsWithName = written->endsWithName;
    return parsed;
}

// Walks the folders from the drive's root; `count` components are resolved.
std::optional<std::string> WalkFolders(const ParsedPath& parsed, size_t count) {
    std::string current = parsed.root;
    for (size_t i = 0; i < count; ++i) {
        auto next = FindEntry(current, parsed.components[i], true);
        if (!next)
            return std::nullopt;
        current = std::move(*next);
        if (current.size() > PATH_MAX)
            return std::nullopt;
    }
    return current;
}

// The existing entry a parsed path with at least one component names: the folders walked,
// then the last component looked up as a file or a folder.
std::optional<std::string> FindWalked(const ParsedPath& parsed) {
    const auto folder = WalkFolders(parsed, parsed.components.size() - 1);
    if (!folder)
        return std::nullopt;
    auto found = FindEntry(*folder, parsed.components.back(), false);
    if (!found || found->size() > PATH_MAX)
        return std::nullopt;
    return found;
}

std::string PosixJoinAll(const ParsedPath& parsed) {
    std::string out = parsed.root;
    for (const auto& component : parsed.components)
        out = JoinPosix(out, component);
    return out;
}

// What a DOS path's mapping depends on besides the file system.
struct MemoContext {
    Dependencies dependencies;
    const char* override{nullptr};
    bool relativeOverride{false};
    MappingContext context;
};

MemoContext MemoContextOf(std::string_view dosPath) {
    MemoContext c;
    c.dependencies = DependenciesOf(dosPath);
    // Drive D: matters only to paths that can reach it.
    c.override = c.dependencies.driveD ? std::getenv(DriveDOverride) : nullptr;
    c.relativeOverride =
        c.dependencies.driveD && c.override && *c.override != '\0' && *c.override != '/';
    // The count is read before the directory itself: a change in between makes the memo
    // entry made here miss next time.
    c.context =
        MappingContext{c.dependencies.currentDirectory ? CurrentDirectoryChanges() : 0,
                       c.override ? std::optional<std::string_view>(c.override) : std::nullopt};
    return c;
}

// A path found exactly as written is remembered (DosPathMemo) and mapped again only once
// something on its way may have changed. A relative override of drive D: depends on the
// current directory in a way the memo does not follow, and one that is not in canonical
// form can change where it leads without any change on the file's way: neither is kept.
std::optional<std::string> Resolve(std::string_view dosPath) {
    const MemoContext memo = MemoContextOf(dosPath);
    const Dependencies& dependencies = memo.dependencies;
    const char* override = memo.override;
    const bool relativeOverride = memo.relativeOverride;
    const MappingContext& context = memo.context;
    if (!relativeOverride)
        if (std::optional<std::string> known = RememberedMapping(dosPath, context))
            return known;

    const std::string cwd = dependencies.currentDirectory ? PosixCurrentDirectory() : std::string();
    // Parse gives only roots that are folders now (Z: is '/', D: is checked there).
    const auto parsed = Parse(dosPath, &cwd);
    if (!parsed)
        return std::nullopt;
    if (parsed->components.empty())
        return parsed->root;
    // Fast path: the path exists exactly as written.
    const std::string exact = PosixJoinAll(*parsed);
    struct stat st {};
    if (exact.size() <= PATH_MAX && ::stat(exact.c_str(), &st) == 0) {
        const bool canonicalDriveD =
            !parsed->consultedDriveD || !override || parsed->driveD == override;
        if (!relativeOverride && canonicalDriveD && S_ISREG(st.st_mode))
            RememberMapping(dosPath, context, exact);
        return exact;
    }
    return FindWalked(*parsed);
}

} // namespace

std::optional<std::string> ResolveExisting(std::string_view dosPath) {
    return Resolve(dosPath);
}

std::optional<RememberedFile> RememberedRegularFile(std::string_view dosPath) {
    const MemoContext memo = MemoContextOf(dosPath);
    if (memo.relativeOverride)
        return std::nullopt;
    return RememberedEntry(dosPath, memo.context);
}

std::optional<std::string> ResolveExistingIn(const std::string& posixFolder,
                                             std::string_view relativePath) {
    if (posixFolder.empty() || posixFolder.front() != '/' || !IsFolder(posixFolder) ||
        relativePath.size() > MaxDosPathLength || relativePath.find('\0') != std::string_view::npos)
        return std::nullopt;
    // A drive names another root; two separators a network share.
    if (HasDrive(relativePath) || IsUncPath(relativePath))
        return std::nullopt;
    const auto written = WrittenComponents(relativePath);
    if (!written)
        return std::nullopt;
    ParsedPath parsed;
    parsed.root = posixFolder;
    ApplyComponents(parsed.components, *written);
    if (parsed.components.empty())
        return parsed.root;
    return FindWalked(parsed);
}

std::optional<std::string> ResolveForCreate(std::string_view dosPath) {
    const auto parsed = Parse(dosPath);
    if (!parsed)
        return std::nullopt;
    if (!parsed->endsWithName || parsed->components.empty())
        return ResolveExisting(dosPath);
    if (!IsFolder(parsed->root))
        return std::nullopt;
    const auto folder = WalkFolders(*parsed, parsed->components.size() - 1);
    if (!folder)
        return std::nullopt;
    // An existing entry under another case is the file meant; otherwise it is new.
    const std::string& name = parsed->components.back();
    auto found = FindEntry(*folder, name, false);
    std::string result = found ? std::move(*found) : JoinPosix(*folder, name);
    if (result.size() > PATH_MAX)
        return std::nullopt;
    return result;
}

std::string ToDosPath(std::string_view posixPath) {
    std::string absolute;
    if (posixPath.empty() || posixPath.front() != '/') {
        absolute = PosixCurrentDirectory();
        if (absolute.empty())
            absolute = "/";
        absolute.push_back('/');
    }
    absolute.append(posixPath);
    return DosFormOf(absolute, DriveDRoot());
}

std::string CurrentDirectoryPosix() {
    return PosixCurrentDirectory();
}

std::uint64_t CurrentDirectoryChanges() {
    return KnownCurrentDirectory::Instance().Changes();
}

std::string CurrentDirectory() {
    const std::string cwd = PosixCurrentDirectory();
    if (cwd.empty())
        return {};
    return CurrentDosForm(cwd, DriveDRoot());
}

bool SetCurrentDirectory(std::string_view dosPath) {
    const auto target = ResolveExisting(dosPath);
    if (!target || !IsFolder(*target))
        return false;
    return KnownCurrentDirectory::Instance().Change(
        *target, [](const std::string& posix) { return DosFormOf(posix, DriveDRoot()); });
}

bool SetCurrentDirectoryPosix(const std::string& posixPath) {
    return KnownCurrentDirectory::Instance().Change(
        posixPath, [](const std::string& posix) { return DosFormOf(posix, DriveDRoot()); });
}

namespace {

// The folder of /proc/self/exe, or empty when it cannot be read.
std::string ReadProgramFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return {};
    std::string exe(buffer.data(), static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

} // namespace

// A running program's file stays where it was started from: its folder is read once.
std::string ExecutableFolderPosix() {
    static const std::string known = ReadProgramFolder();
    return known.empty() ? ReadProgramFolder() : known;
}

std::string ProgramFolderPosix() {
    const std::string& disc = Disc().programFolder;
    return disc.empty() ? ExecutableFolderPosix() : disc;
}

bool HasDriveDOverride() {
    return std::getenv(DriveDOverride) != nullptr;
}

void UseDiscFolder(const std::string& discRoot, const std::string& programFolder) {
    Disc() = {discRoot, programFolder};
}

std::string ProgramFolder() {
    const std::string folder = ProgramFolderPosix();
    if (folder.empty())
        return {};
    return DosFormOf(folder, DriveDRoot());
}

} // namespace qv::dos
