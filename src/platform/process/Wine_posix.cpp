#include "platform/paths/UserFolders.h"
#include "platform/process/detail/Wine.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::wine {
namespace {

// Where the DOS header keeps the offset of the PE header.
constexpr off_t PeOffsetField = 0x3C;

// PE machine types (IMAGE_FILE_MACHINE_*).
constexpr uint16_t MachineI386 = 0x014C;
constexpr uint16_t MachineAmd64 = 0x8664;
constexpr uint16_t MachineArmNt = 0x01C4;
constexpr uint16_t MachineArm64 = 0xAA64;

// pread of exactly `size` bytes; false when the file is shorter or the read fails.
bool ReadAt(int fd, off_t offset, unsigned char* buffer, size_t size) {
    size_t have = 0;
    while (have < size) {
        const ssize_t n =
            ::pread(fd, buffer + have, size - have, offset + static_cast<off_t>(have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        have += static_cast<size_t>(n);
    }
    return true;
}

uint32_t Little32(const unsigned char* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

Machine FromPeMachine(uint16_t machine) {
    switch (machine) {
    case MachineI386:
        return Machine::I386;
    case MachineAmd64:
        return Machine::X86_64;
    case MachineArmNt:
        return Machine::Arm;
    case MachineArm64:
        return Machine::Arm64;
    default:
        return Machine::Other;
    }
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

struct Part {
    Machine machine;
    const char* arch;      // the folder names' prefix: "<arch>-windows", "<arch>-unix"
    const char* wow64Host; // the 64-bit part that runs it through wow64, or null
};

constexpr std::array<Part, 4> Parts{{
    {Machine::I386, "i386", "x86_64"},
    {Machine::X86_64, "x86_64", nullptr},
    {Machine::Arm, "arm", "aarch64"},
    {Machine::Arm64, "aarch64", nullptr},
}};

// The library folders that an installation below `root` (/usr, /opt/wine-stable) keeps its
// parts in.
std::array<std::string, 7> WineFolders(const std::string& root) {
    return {root + "/lib/wine",
            root + "/lib64/wine",
            root + "/lib32/wine",
            root + "/lib/x86_64-linux-gnu/wine",
            root + "/lib/i386-linux-gnu/wine",
            root + "/lib/aarch64-linux-gnu/wine",
            root + "/lib/arm-linux-gnueabihf/wine"};
}

bool HasWindowsPart(const std::string& folder, const char* arch) {
    return Exists(folder + "/" + arch + "-windows/ntdll.dll");
}

bool HasUnixPart(const std::string& folder, const char* arch) {
    return Exists(folder + "/" + arch + "-unix/ntdll.so");
}

} // namespace

std::optional<Machine> ProgramMachine(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<Machine> machine;
    struct stat st {};
    unsigned char mz[2];
    unsigned char offset[4];
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAt(fd, 0, mz, sizeof mz) &&
        mz[0] == 'M' && mz[1] == 'Z') {
        machine = Machine::I386; // a DOS header alone: a 16-bit program
        unsigned char pe[6];
        if (ReadAt(fd, PeOffsetField, offset, sizeof offset)) {
            const uint32_t at = Little32(offset);
            if (at <= static_cast<uint64_t>(st.st_size) &&
                ReadAt(fd, static_cast<off_t>(at), pe, sizeof pe) && pe[0] == 'P' && pe[1] == 'E' &&
                pe[2] == 0 && pe[3] == 0)
                machine = FromPeMachine(static_cast<uint16_t>(pe[4] | pe[5] << 8));
        }
    }
    ::close(fd);
    return machine;
}

const char* MachineName(Machine machine) {
    switch (machine) {
    case Machine::I386:
        return "32-bit";
    case Machine::X86_64:
        return "64-bit";
    case Machine::Arm:
        return "32-bit ARM";
    case Machine::Arm64:
        return "64-bit ARM";
    case Machine::Other:
        break;
    }
    return "other processor's";
}

std::optional<std::set<Machine>> RunnableMachines(const std::string& winePath) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(winePath, error);
    if (error || !real.has_parent_path())
        return std::nullopt;
    const std::string root = real.parent_path().parent_path().string();
    bool found = false;
    std::set<Machine> machines;
    for (const std::string& folder : WineFolders(root == "/" ? std::string() : root)) {
        for (const Part& part : Parts) {
            if (!HasWindowsPart(folder, part.arch))
                continue;
            found = true;
            if (HasUnixPart(folder, part.arch) ||
                (part.wow64Host && Exists(folder + "/" + part.wow64Host + "-windows/wow64.dll") &&
                 HasUnixPart(folder, part.wow64Host)))
                machines.insert(part.machine);
        }
    }
    if (!found)
        return std::nullopt;
    return machines;
}

bool LinkDiscDrive(const std::string& prefix, const std::string& discRoot) {
    if (prefix.empty() || discRoot.empty())
        return false;
    const std::string folder = prefix + "/dosdevices";
    const std::string link = folder + "/d:";
    std::array<char, PATH_MAX> target{};
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
    if (length >= 0 && std::string(target.data(), static_cast<size_t>(length)) == discRoot)
        return true;
    struct stat st {};
    if (length < 0 && ::lstat(link.c_str(), &st) == 0)
        return false; // the user's own folder or file: left alone
    // A prefix that wine has not made yet: wine makes its drives C: and Z: only where it
    // makes dosdevices itself, so they are made here as wine makes them.
    if (::lstat(folder.c_str(), &st) != 0) {
        if (!MakePrivateFolders(folder))
            return false;
        ::symlink("../drive_c", (folder + "/c:").c_str());
        ::symlink("/", (folder + "/z:").c_str());
    }
    // A new link beside it, renamed over it, so that a program starting meanwhile sees the
    // old drive or the new one.
    const std::string fresh = folder + "/.d:." + std::to_string(::getpid());
    ::unlink(fresh.c_str());
    if (::symlink(discRoot.c_str(), fresh.c_str()) != 0)
        return false;
    if (::rename(fresh.c_str(), link.c_str()) != 0) {
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}

} // namespace qv::wine
