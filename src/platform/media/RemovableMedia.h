#pragma once

#include <string>
#include <vector>

// Discs and sticks the desktop has mounted for the user: udisks2 mounts them below
// /run/media/<user> or /media/<user>, fstab entries and older set-ups below /media.
namespace qv::media {

// The mount points below /media and /run/media in the mount table's order, each once.
std::vector<std::string> MountedMediaFolders();

// The same choice among the given mount points.
std::vector<std::string> MediaFoldersAmong(const std::vector<std::string>& mountPoints);

} // namespace qv::media
