#include "platform/ini/IniFileCache.h"

#include "platform/paths/RegularFile.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

namespace qv {
// The documents that caches have read, shared by every cache of the process, each with what
// its cache knew of the file. Bounded in count and in file bytes, with room for a file of
// the largest size that is read (MaxFileBytes) besides others; the least recently used go
// first.
class IniDocumentPool {
public:
    static constexpr std::size_t MaxDocuments = 32;
    static constexpr std::size_t MaxBytes = MaxFileBytes + (64u << 20);

    static IniDocumentPool& Instance() {
        static IniDocumentPool pool;
        return pool;
    }

    // The entry of a path, unless its watch has reported a change; an entry without a
    // watch is for the caller to check.
    std::shared_ptr<const IniFileCache::Entry> Find(const std::string& path) {
        const std::size_t hash = HashOf(path);
        const std::lock_guard guard(m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->pathHash != hash || it->entry->path != path)
                continue;
            if (it->entry->watch && it->entry->watch->Changed()) {
                m_entries.erase(it);
                return nullptr;
            }
            it->lastUse = ++m_clock;
            return it->entry;
        }
        return nullptr;
    }

    void Clear() {
        const std::lock_guard guard(m_lock);
        m_entries.clear();
    }

    void Publish(const std::shared_ptr<const IniFileCache::Entry>& entry) {
        const std::size_t hash = HashOf(entry->path);
        const std::lock_guard guard(m_lock);
        std::erase_if(m_entries, [&](const Shared& e) {
            return e.pathHash == hash && e.entry->path == entry->path;
        });
        if (entry->document->bytes().size() > MaxBytes)
            return;
        m_entries.push_back({entry, hash, ++m_clock});
        for (;;) {
            std::size_t bytes = 0;
            for (const Shared& e : m_entries)
                bytes += e.entry->document->bytes().size();
            if (m_entries.size() <= MaxDocuments && bytes <= MaxBytes)
                return;
            m_entries.erase(std::min_element(
                m_entries.begin(), m_entries.end(),
                [](const Shared& x, const Shared& y) { return x.lastUse < y.lastUse; }));
        }
    }

private:
    struct Shared {
        std::shared_ptr<const IniFileCache::Entry> entry;
        std::size_t pathHash{0};
        std::uint64_t lastUse{0};
    };
    static std::size_t HashOf(std::string_view path) { return std::hash<std::string_view>{}(path); }

    std::mutex m_lock;
    std::vector<Shared> m_entries;
    std::uint64_t m_clock{0};
};

void IniFileCache::ReleaseShared() {
    IniDocumentPool::Instance().Clear();
}

bool IniFileCache::Fingerprint::operator==(const Fingerprint& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           StampNanoseconds(modified) == StampNanoseconds(o.modified) &&
           StampNanoseconds(changed) == StampNanoseconds(o.changed);
}

std::shared_ptr<const IniDocument> IniFileCache::Load(const std::string& path) {
    if (m_entry && m_entry->path == path && IsCurrent(*m_entry))
        return m_entry->document;
    // Another cache may have read the file since (or, for this cache, first).
    if (std::shared_ptr<const Entry> shared = IniDocumentPool::Instance().Find(path)) {
        m_entry = std::move(shared);
        if (IsCurrent(*m_entry))
            return m_entry->document;
    }
    return Reload(path);
}

std::optional<std::size_t>
IniFileCache::SectionNumber(const std::shared_ptr<const IniDocument>& doc,
                            std::string_view section) {
    if (!doc)
        return std::nullopt;
    if (doc != m_sectionDocument || section != m_sectionName) {
        m_sectionNumber = doc->SectionNumber(section);
        m_sectionName.assign(section);
        m_sectionDocument = doc;
    }
    return m_sectionNumber;
}

bool IniFileCache::IsCurrent(const Entry& entry) const {
    return entry.watch ? !entry.watch->Changed() : StampsUnchanged(entry);
}

bool IniFileCache::StampsUnchanged(const Entry& entry) const {
    const std::optional<FileStamps> stamps = RegularFileStamps(entry.path);
    if (!stamps)
        return false;
    const Fingerprint now{stamps->device, stamps->inode, stamps->size, stamps->modified,
                          stamps->changed};
    return entry.fingerprint == now && entry.settled;
}

std::shared_ptr<const IniDocument> IniFileCache::Reload(const std::string& path) {
    // The watch begins before the read, so a change made during or after it is reported.
    std::shared_ptr<FileWatch> watch = FileWatch::Start(path);
    const int64_t readStart = WallClockNanoseconds();
    std::optional<FileSnapshot> snapshot = ReadRegularFile(path);
    if (!snapshot) {
        m_entry.reset();
        return nullptr;
    }
    const Fingerprint read{snapshot->device, snapshot->inode, snapshot->size, snapshot->modified,
                           snapshot->changed};
    const int64_t stamp = std::max(StampNanoseconds(read.modified), StampNanoseconds(read.changed));
    const bool settled = readStart - stamp > StampStepNs;
    // What was parsed before is kept when the file is the same: stamps that had settled
    // when it was read tell so, otherwise the bytes themselves.
    std::shared_ptr<const IniDocument> document;
    if (m_entry && m_entry->path == path && m_entry->fingerprint == read &&
        (m_entry->settled || m_entry->document->bytes() == snapshot->bytes))
        document = m_entry->document;
    else
        document = std::make_shared<const IniDocument>(
            IniDocument::Parse(std::move(snapshot->bytes), SystemCodePage()));
    m_entry = std::make_shared<const Entry>(Entry{path, read, settled, document, std::move(watch)});
    IniDocumentPool::Instance().Publish(m_entry);
    return document;
}

} // namespace qv
