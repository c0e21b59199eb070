#pragma once

#include "platform/ini/IniDocument.h"
#include "platform/media/FileWatch.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The parsed form of one INI file, checked against the file on every load so that a
// change is always seen. Where the kernel reports changes (FileWatch, set up before the
// file is read), a load with nothing reported costs at most one poll. Elsewhere the file's
// identity, size and time stamps are compared; a file whose time stamp is younger than
// the file system's coarsest stamp step (2 s) could be written again without its stamp
// moving, so until its content has been read well after its last stamp, each load also
// reads the bytes and compares them with those it was parsed from.
// Every document read is also kept in a process-wide pool, bounded in count and in file
// bytes (room for the largest file that is read and more), so that a new cache of a file
// that another cache has read (one settings store per screen and button) takes the parsed
// form after the same checks: while its watch has reported nothing, or, unwatched, while
// its stamps (and, while they are recent, its bytes) are those it was read with.
class IniFileCache {
public:
    // The document of the file at a POSIX path, or nullptr when it is missing, not a
    // regular file or unreadable.
    std::shared_ptr<const IniDocument> Load(const std::string& path);
    void Invalidate() { m_entry.reset(); }
    // The number of a section in a document this cache loaded (IniDocument::SectionNumber),
    // remembered for the last section asked for, so that reading several keys of one
    // section finds it once. The document is held, so it cannot be mistaken for a later
    // one at the same address.
    std::optional<std::size_t> SectionNumber(const std::shared_ptr<const IniDocument>& doc,
                                             std::string_view section);
    // Whether the cache holds the document of the file at `path` and the file is known to
    // be the one it was read from (so it exists).
    bool HoldsCurrent(const std::string& path) const {
        return m_entry && m_entry->path == path && IsCurrent(*m_entry);
    }
    // Lets go of the parsed forms that caches share, for when the files read so far will not
    // be read again (start-up's definitions, once every screen is loaded). A cache that holds
    // a form keeps it; a later load of any file shares it again.
    static void ReleaseShared();

private:
    friend class IniDocumentPool;

    struct Fingerprint {
        uint64_t device{0}, inode{0}, size{0};
        timespec modified{}, changed{};
        bool operator==(const Fingerprint& o) const;
    };
    struct Entry {
        std::string path;
        Fingerprint fingerprint;
        bool settled{false};
        std::shared_ptr<const IniDocument> document;
        std::shared_ptr<FileWatch> watch; // nullptr: checked by its stamps
    };

    // Whether the entry still describes the file at its path.
    bool IsCurrent(const Entry& entry) const;
    bool StampsUnchanged(const Entry& entry) const;
    std::shared_ptr<const IniDocument> Reload(const std::string& path);

    // Shared with the pool and with copies of the cache; never changed once made.
    std::shared_ptr<const Entry> m_entry;
    std::shared_ptr<const IniDocument> m_sectionDocument;
    std::string m_sectionName;
    std::optional<std::size_t> m_sectionNumber;
};

} // namespace qv
