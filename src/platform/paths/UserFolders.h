#pragma once

#include <string>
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

} // namespace qv
