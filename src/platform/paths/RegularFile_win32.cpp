#include "platform/paths/RegularFile.h"
#include "platform/text/AnsiText.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <utility>
#include <windows.h>

namespace qv {
namespace {

// A FILETIME (100 ns since 1601) as a time stamp since 1970.
timespec TimeOf(std::uint64_t fileTime) {
    constexpr std::uint64_t From1601To1970 = 116444736000000000ull;
    const std::uint64_t ticks = fileTime > From1601To1970 ? fileTime - From1601To1970 : 0;
    timespec t{};
    t.tv_sec = static_cast<time_t>(ticks / 10'000'000);
    t.tv_nsec = static_cast<long>((ticks % 10'000'000) * 100);
    return t;
}

std::uint64_t Joined(DWORD high, DWORD low) {
    return (std::uint64_t{high} << 32) | low;
}

} // namespace

void OpenedFile::CloseDescriptor(int fd) {
    _close(fd);
}

namespace {

// The stamps of an open handle's file; nothing unless it is a regular file on a disk.
std::optional<FileStamps> StampsOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    FileStamps stamps;
    stamps.device = info.dwVolumeSerialNumber;
    stamps.inode = Joined(info.nFileIndexHigh, info.nFileIndexLow);
    stamps.size = Joined(info.nFileSizeHigh, info.nFileSizeLow);
    stamps.modified =
        TimeOf(Joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    // The change time moves with renames and attribute changes too, where it is kept.
    FILE_BASIC_INFO basic{};
    stamps.changed = GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)
                         ? TimeOf(static_cast<std::uint64_t>(basic.ChangeTime.QuadPart))
                         : stamps.modified;
    return stamps;
}

// Others may go on reading, writing, renaming and deleting the file meanwhile, as with a
// POSIX descriptor.
HANDLE OpenShared(const std::string& path, DWORD access) {
    if (path.find('\0') != std::string::npos)
        return INVALID_HANDLE_VALUE;
    return CreateFileA(ToAnsi(path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

bool IsRegularFile(const std::string& path) {
    if (path.find('\0') != std::string::npos)
        return false;
    const DWORD attributes = GetFileAttributesA(ToAnsi(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

std::optional<OpenedFile> OpenRegularFile(const std::string& path) {
    // A device (CON, COM1), a pipe or a folder is no regular file.
    const HANDLE file = OpenShared(path, GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileStamps> stamps = StampsOf(file);
    const int fd =
        stamps ? _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY) : -1;
    if (fd < 0) {
        CloseHandle(file);
        return std::nullopt;
    }
    return OpenedFile(fd, *stamps);
}

std::optional<FileStamps> RegularFileStamps(const std::string& path) {
    // Opened for its attributes only: no read access is asked for.
    const HANDLE file = OpenShared(path, FILE_READ_ATTRIBUTES);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<FileStamps> stamps = StampsOf(file);
    CloseHandle(file);
    return stamps;
}

long OpenedFile::ReadSome(char* into, std::size_t most) const {
    return _read(m_fd, into, static_cast<unsigned>(std::min<std::size_t>(most, 1u << 30)));
}

// Nothing is mapped on Windows: every buffer is the program's own.
void FileBytesRelease::operator()(char* data) const {
    delete[] data;
}

FileBytes FileBytes::ForOverwrite(std::size_t size) {
    FileBytes bytes;
    if (size > 0)
        bytes.m_data = std::unique_ptr<char[], FileBytesRelease>(new char[size], {});
    bytes.m_size = size;
    return bytes;
}

} // namespace qv
