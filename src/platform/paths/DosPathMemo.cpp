#include "platform/paths/DosPathMemo.h"

#include "platform/media/FileWatch.h"

#include <memory>
#include <mutex>
#include <pthread.h>
#include <unordered_map>

namespace qv::dos {
namespace {

// Enough for every definition file of a disc; when full, the memo starts again.
constexpr std::size_t MaxEntries = 256;

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

struct Entry {
    std::uint64_t currentDirectoryChanges{0};
    std::optional<std::string> driveOverride;
    std::string posixPath;
    std::unique_ptr<FileWatch> watch;
    std::uint64_t stamp{0};

    bool Matches(const MappingContext& context) const {
        return currentDirectoryChanges == context.currentDirectoryChanges &&
               driveOverride.has_value() == context.driveOverride.has_value() &&
               (!driveOverride || *driveOverride == *context.driveOverride);
    }
};

struct Memo {
    std::mutex lock;
    std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> entries;
    std::uint64_t lastStamp{0};
};

Memo& TheMemo() {
    static Memo memo;
    static std::once_flag forkHandlers;
    // A forked child keeps the entries: their watches belong to the parent's inotify
    // instance, so each reports a change there and is dropped on its next look-up.
    std::call_once(forkHandlers, [] {
        pthread_atfork([] { TheMemo().lock.lock(); }, [] { TheMemo().lock.unlock(); },
                       [] { TheMemo().lock.unlock(); });
    });
    return memo;
}

} // namespace

std::optional<RememberedFile> RememberedEntry(std::string_view dosPath,
                                              const MappingContext& context) {
    Memo& memo = TheMemo();
    const std::lock_guard guard(memo.lock);
    const auto found = memo.entries.find(dosPath);
    if (found == memo.entries.end() || !found->second.Matches(context))
        return std::nullopt;
    if (found->second.watch->Changed()) {
        memo.entries.erase(found);
        return std::nullopt;
    }
    return RememberedFile{found->second.posixPath, found->second.stamp};
}

std::optional<std::string> RememberedMapping(std::string_view dosPath,
                                             const MappingContext& context) {
    std::optional<RememberedFile> entry = RememberedEntry(dosPath, context);
    if (!entry)
        return std::nullopt;
    return std::move(entry->posixPath);
}

void RememberMapping(std::string_view dosPath, const MappingContext& context,
                     const std::string& posixPath) {
    // The watch begins after the path was found: whatever happens from here on is reported,
    // and the caller's own look-up has just seen every name in place.
    std::unique_ptr<FileWatch> watch = FileWatch::Start(posixPath);
    if (!watch)
        return;
    Entry entry{context.currentDirectoryChanges,
                context.driveOverride ? std::optional<std::string>(*context.driveOverride)
                                      : std::nullopt,
                posixPath, std::move(watch), 0};
    Memo& memo = TheMemo();
    const std::lock_guard guard(memo.lock);
    if (memo.entries.size() >= MaxEntries)
        memo.entries.clear();
    entry.stamp = ++memo.lastStamp;
    memo.entries.insert_or_assign(std::string(dosPath), std::move(entry));
}

} // namespace qv::dos
