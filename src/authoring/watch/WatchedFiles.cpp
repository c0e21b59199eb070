/*
 * Decides whether a set of files may have changed, by a file watch where one can be started and by
 * comparing file stamps where not. Watch records the starting state of each file, and Changed
 * compares against it without updating it, so a difference found by stamps is reported again until
 * Watch is called anew.
 */
#include "authoring/watch/WatchedFiles.h"

#include "platform/paths/DosPath.h"
#include "platform/text/TextCase.h"
#include "services/QVUtilities.h"

#include <set>

namespace qv {

namespace {

std::optional<FileStamps> StampsOf(const std::string& posix) {
    const std::optional<OpenedFile> file = OpenRegularFile(posix);
    if (!file)
        return std::nullopt;
    return file->Stamps();
}

bool SameStamps(const std::optional<FileStamps>& a, const std::optional<FileStamps>& b) {
    // Two missing files count as the same; one missing and one present do not.
    if (!a || !b)
        return !a && !b;
    return a->device == b->device && a->inode == b->inode && a->size == b->size &&
           StampNanoseconds(a->modified) == StampNanoseconds(b->modified) &&
           StampNanoseconds(a->changed) == StampNanoseconds(b->changed);
}

} // namespace

void WatchedFiles::Watch(const std::vector<std::string>& dosPaths) {
    m_files.clear();
    std::set<std::string> taken; // folded, each path once
    for (const std::string& dosPath : dosPaths) {
        if (dosPath.empty() || !taken.insert(FoldCase(dosPath)).second)
            continue;
        File file;
        // Taken from the current directory now: a target may change it later.
        file.dosPath = NormalizePath(dosPath);
        file.posix = dos::ResolveExisting(dosPath);
        if (file.posix) {
            file.watch = FileWatch::Start(*file.posix);
            // Stamps are taken only when no watch could be started, since Changed never looks at
            // them otherwise.
            if (!file.watch)
                file.stamps = StampsOf(*file.posix);
        }
        m_files.push_back(std::move(file));
    }
}

bool WatchedFiles::Changed() {
    for (File& file : m_files) {
        if (file.watch) {
            if (file.watch->Changed())
                return true;
            continue;
        }
        // Without a watch: the name may now lead elsewhere, or the file may have changed.
        const std::optional<std::string> posix = dos::ResolveExisting(file.dosPath);
        // Both are empty while a missing file stays missing. A file that appears, vanishes or
        // resolves to another path makes them differ.
        if (posix != file.posix)
            return true;
        if (posix && !SameStamps(StampsOf(*posix), file.stamps))
            return true;
    }
    return false;
}

} // namespace qv
