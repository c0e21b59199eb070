#pragma once

#include <optional>
#include <string>

namespace qv {

// The absolute path of an existing folder with every symbolic link and '..' resolved, or
// nothing when the path names no folder.
std::optional<std::string> CanonicalFolder(const std::string& path);

// True when a POSIX path names a regular file (after links); nothing is opened.
bool IsRegularFile(const std::string& path);

} // namespace qv
