// The volumes of the system: a path's volume is its drive's root ('D:\'), or the folder a
// volume is mounted on, as GetVolumePathName tells.
#include "platform/media/MountTable.h"
#include "platform/text/AnsiText.h"
#include "platform/text/TextCase.h"

#include <atomic>
#include <windows.h>

namespace qv::mounts {
namespace {

std::atomic<unsigned long> reads{0};

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

bool IsUnder(std::string_view path, std::string_view root) {
    if (path.size() < root.size() || !EqualsNoCase(path.substr(0, root.size()), root))
        return false;
    return path.size() == root.size() || IsSeparator(root.back()) || IsSeparator(path[root.size()]);
}

std::string MountPointOf(const std::string& posixPath) {
    ++reads;
    char volume[MAX_PATH + 1] = {};
    if (!GetVolumePathNameA(ToAnsi(posixPath).c_str(), volume, sizeof volume))
        return posixPath.size() >= 3 && posixPath[1] == ':' ? posixPath.substr(0, 3) : posixPath;
    return FromAnsi(volume);
}

std::vector<std::string> MountPoints() {
    ++reads;
    std::vector<std::string> points;
    char drives[4 * 26 + 2] = {};
    const DWORD n = GetLogicalDriveStringsA(sizeof drives, drives);
    if (n == 0 || n >= sizeof drives)
        return points;
    for (const char* drive = drives; *drive; drive += std::char_traits<char>::length(drive) + 1)
        points.emplace_back(drive);
    return points;
}

unsigned long ReadCount() {
    return reads.load();
}

} // namespace qv::mounts
