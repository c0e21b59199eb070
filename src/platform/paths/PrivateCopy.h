#pragma once

#include <string_view>

namespace qv {

// Copies the whole regular file `fromDosPath` to `toDosPath` (DOS paths, relative ones from
// the current directory), unchanged and readable by the user alone. Whatever stood at the
// target before, a file or a link, is replaced and never followed or written through: the
// copy is written to a new file beside it and renamed into place. False, leaving nothing at
// the target that was not there before, when the source cannot be read whole or the copy
// cannot be written.
bool CopyFilePrivately(std::string_view fromDosPath, std::string_view toDosPath);

// Removes the file or link at `dosPath` (a link itself, never what it names). False when
// nothing could be removed.
bool DeleteFileAt(std::string_view dosPath);

} // namespace qv
