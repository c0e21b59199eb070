#pragma once

#include <optional>
#include <string>

namespace qv {

// True when a POSIX path names a folder (after links).
bool IsFolder(const std::string& path);

// The absolute path of an existing folder with every symbolic link and '..' resolved, or
// nothing when the path names no folder.
std::optional<std::string> CanonicalFolder(const std::string& path);

} // namespace qv
