// Windows reports no change to a single file cheaply enough for every read (a folder's
// change notifications cover all its files and need a thread or a handle per folder), so
// no file is watched: every cache and memo compares the file's stamps (and, while they are
// recent, its bytes) on each use instead.
#include "platform/media/FileWatch.h"

namespace qv {

std::unique_ptr<FileWatch> FileWatch::Start(const std::string& /*path*/) {
    return nullptr;
}

FileWatch::~FileWatch() = default;

bool FileWatch::Changed() {
    return true;
}

std::optional<WakeSource> FileWatch::ChangeSource() {
    return std::nullopt;
}

} // namespace qv
