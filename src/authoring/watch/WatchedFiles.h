#pragma once

#include "platform/media/FileWatch.h"
#include "platform/paths/RegularFile.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Tells whether any of a set of files may have changed since they were taken: an edit, a
// save by renaming over the file, a file removed, or one that was missing and has been
// made. The kernel's file watch serves where it can; elsewhere (a file system that does not
// report changes, a missing file) the file is looked at again on each call.
class WatchedFiles {
public:
    // Replaces the set with these files (DOS paths as the definitions name them, relative
    // ones taken from the current directory now).
    void Watch(const std::vector<std::string>& dosPaths);
    // True when something may have changed since Watch.
    bool Changed();
    std::size_t size() const { return m_files.size(); }

private:
    struct File {
        std::string dosPath;
        std::optional<std::string> posix; // as found when watched; none when missing
        std::unique_ptr<FileWatch> watch; // none: looked at on each call
        std::optional<FileStamps> stamps;
    };
    std::vector<File> m_files;
};

} // namespace qv
