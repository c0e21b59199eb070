/*
 * Filters mount points by path prefix alone, so a folder counts as media by where it is mounted,
 * not by its device.
 */
#include "platform/media/MountTable.h"
#include "platform/media/RemovableMedia.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qv::media {
namespace {

constexpr std::array<std::string_view, 2> MediaRoots{"/media", "/run/media"};

bool IsMediaFolder(const std::string& point) {
    return std::any_of(MediaRoots.begin(), MediaRoots.end(), [&](std::string_view root) {
        // The size test drops a root that is itself a mount point: '/media' fails here,
        // '/media/usb' passes, and '/mediafoo' fails in IsUnder.
        return point.size() > root.size() && mounts::IsUnder(point, root);
    });
}

} // namespace

std::vector<std::string> MediaFoldersAmong(const std::vector<std::string>& mountPoints) {
    std::vector<std::string> folders;
    // A point mounted over again keeps the place of its first entry.
    for (const std::string& point : mountPoints)
        if (IsMediaFolder(point) &&
            std::find(folders.begin(), folders.end(), point) == folders.end())
            folders.push_back(point);
    return folders;
}

std::vector<std::string> MountedMediaFolders() {
    return MediaFoldersAmong(mounts::MountPoints());
}

} // namespace qv::media
