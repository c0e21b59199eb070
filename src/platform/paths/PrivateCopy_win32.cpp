/*
 * Copies and deletes files by DOS path: names are resolved first, and a copy passes through one
 * in-memory snapshot to ReplaceWholeFile.
 */
#include "platform/paths/AtomicWrite.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/PrivateCopy.h"
#include "platform/paths/RegularFile.h"
#include "platform/text/AnsiText.h"

#include <windows.h>

namespace qv {

bool CopyFilePrivately(std::string_view fromDosPath, std::string_view toDosPath) {
    const std::optional<std::string> from = dos::ResolveExisting(fromDosPath);
    const std::optional<std::string> to = dos::ResolveForCreate(toDosPath);
    if (!from || !to)
        return false;
    const std::optional<FileSnapshot> source = ReadRegularFile(*from);
    // Fewer bytes than the size stamped at opening can also mean a file that shrank or a read that
    // failed midway.
    if (!source || source->bytes.size() != source->size)
        return false; // not a file, or larger than can be read whole
    return ReplaceWholeFile(*to, source->bytes);
}

bool DeleteFileAt(std::string_view dosPath) {
    // Needs only the parent folder to exist; a missing file then makes DeleteFileA fail.
    const std::optional<std::string> path = dos::ResolveForCreate(dosPath);
    return path && DeleteFileA(ToAnsi(*path).c_str());
}

} // namespace qv
