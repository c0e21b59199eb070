#pragma once

#include <optional>
#include <string>

namespace qv {

// The absolute path of an existing folder with every symbolic link and '..' resolved, or
// nothing when the path names no folder.
std::optional<std::string> CanonicalFolder(const std::string& path);

// The folder that holds a file or folder named by an absolute POSIX path ('/' for what
// lies at the root; a drive's root keeps its separator on Windows, 'D:\').
std::string ParentFolder(const std::string& path);

// True when a POSIX path names a regular file (after links); nothing is opened.
bool IsRegularFile(const std::string& path);

} // namespace qv
