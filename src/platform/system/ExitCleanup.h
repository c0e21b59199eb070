#pragma once

#include <string>
#include <vector>

namespace qv {

// Files that are removed however the program ends while the object lives: at exit() (the
// toolkit's own when the display connection is lost) and on the signals that end a process
// (SIGTERM from the session's logout, SIGHUP, SIGINT, SIGQUIT, SIGABRT), in the signal
// handler, after which the signal does what it did before (the program ends). Nothing runs
// on SIGKILL. The object's own end removes nothing: its owner removes the files where it
// should, or keeps them. One object at a time, on the main thread; at most MaxFiles paths,
// each shorter than PATH_MAX (longer ones are not removed).
class FilesRemovedAtExit {
public:
    static constexpr int MaxFiles = 4;

    explicit FilesRemovedAtExit(const std::vector<std::string>& posixPaths);
    ~FilesRemovedAtExit();
    FilesRemovedAtExit(const FilesRemovedAtExit&) = delete;
    FilesRemovedAtExit& operator=(const FilesRemovedAtExit&) = delete;
};

} // namespace qv
