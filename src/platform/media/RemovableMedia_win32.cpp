// Discs and sticks: the drives Windows counts as CD-ROM or removable that hold a medium.
#include "platform/media/MountTable.h"
#include "platform/media/RemovableMedia.h"
#include "platform/text/AnsiText.h"

#include <algorithm>
#include <windows.h>

namespace qv::media {
namespace {

// Whether a drive holds a readable medium, asked without the system's "insert a disk"
// dialog.
bool HoldsMedium(const std::string& root) {
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const bool ready = GetVolumeInformationA(ToAnsi(root).c_str(), nullptr, 0, nullptr, nullptr,
                                             nullptr, nullptr, 0) != 0;
    SetErrorMode(previous);
    return ready;
}

} // namespace

std::vector<std::string> MediaFoldersAmong(const std::vector<std::string>& mountPoints) {
    std::vector<std::string> folders;
    for (const std::string& point : mountPoints) {
        const UINT type = GetDriveTypeA(ToAnsi(point).c_str());
        if ((type == DRIVE_CDROM || type == DRIVE_REMOVABLE) && HoldsMedium(point) &&
            std::find(folders.begin(), folders.end(), point) == folders.end())
            folders.push_back(point);
    }
    return folders;
}

std::vector<std::string> MountedMediaFolders() {
    return MediaFoldersAmong(mounts::MountPoints());
}

} // namespace qv::media
