#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace qv {

// The user's home folder: HOME, else the password database's entry; empty when neither
// names one.
std::string HomeFolder();

// A base folder of the XDG layout: the variable's value when it is an absolute path
// (relative values are ignored, as the layout asks), else the home folder followed by
// `underHome` ('.config', '.local/state'); empty when there is no home folder either.
// Trailing slashes are dropped.
std::string XdgFolder(const char* variable, const char* underHome);

// The user's runtime folder: XDG_RUNTIME_DIR when it is an absolute path naming an existing
// folder that this process may create files in; empty in every other case (unset, relative,
// missing, not a folder, read-only). Trailing slashes are dropped.
std::string RuntimeFolder();

// Creates every missing folder of the absolute `path` with mode 0700, so that nobody else
// can read what the program keeps there. True when `path` is a folder afterwards.
bool MakePrivateFolders(const std::string& path);

// The same with `mode` (less the umask) for the folders it creates.
bool MakeFolders(const std::string& path, mode_t mode);

// Makes the folders of `below` ('quorvel/windows') inside the absolute folder `base` (made
// as MakePrivateFolders makes it when missing), the missing ones with mode 0700, and the
// last one private (0700) when it has other rights. Each folder of `below` must be a real
// folder owned by the user, never a symbolic link, so that nothing planted there leads the
// program's files elsewhere or has it change the rights of another folder. The path made,
// or empty when a folder is not of that kind or cannot be made.
std::string MakeOwnFolders(const std::string& base, std::string_view below);

// The folder for temporary files: TMPDIR when it is an absolute path, else /tmp. Trailing
// slashes are dropped.
std::string TemporaryFolder();

} // namespace qv
