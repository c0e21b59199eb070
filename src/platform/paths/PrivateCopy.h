#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace qv {

// Copies the whole regular file `fromDosPath` to `toDosPath` (DOS paths, relative ones from
// the current directory), unchanged and readable by the user alone. Whatever stood at the
// target before, a file or a link, is replaced and never followed or written through: the
// copy is written to a new file beside it and renamed into place. False, leaving nothing at
// the target that was not there before, when the source cannot be read whole or the copy
// cannot be written.
bool CopyFilePrivately(std::string_view fromDosPath, std::string_view toDosPath);

// Writes `bytes` as the file at the POSIX path `path`: to a new file beside it, then renamed
// into place, so that readers see the old content or the new, never half of it, and
// whatever stood at the name, a file or a link, is replaced and never followed or written
// through. The file gets `mode`, or without one the rights of the regular file it replaces
// (0666 less the umask where there was none). With `flushToDisk` the file and its folder are
// flushed to the disk before it returns; without, for files that can be made again, a crash
// may lose the new content. False, leaving nothing new behind, when it cannot be written.
bool WriteFileInPlace(const std::string& path, std::string_view bytes, std::optional<mode_t> mode,
                      bool flushToDisk);

// Removes the file or link at `dosPath` (a link itself, never what it names). False when
// nothing could be removed.
bool DeleteFileAt(std::string_view dosPath);

} // namespace qv
