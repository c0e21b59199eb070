#pragma once

#include "platform/ini/IniFileCache.h"
#include "platform/ini/RegistryStore.h"
#include "services/SectionList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

namespace SettingsMgrConst {
inline constexpr int16_t SM_INI = 0;
inline constexpr int16_t SM_REGISTRY = 1;
} // namespace SettingsMgrConst

// Named settings in an INI file (SM_INI) or below a registry key (SM_REGISTRY). Keeps
// no file open between calls: every call sees the file or key as it is now. The parsed
// form of the INI file is kept between calls and checked against the file on each one.
class SettingsMgr {
public:
    void SetPath(int16_t mode, std::string_view path);
    // Binds the store as SetPath does. Where `bound` is an INI store of the same path whose
    // file is known to be unchanged since its last read (so it exists and there is nothing
    // to create), its mapping of the path and its parsed file are taken over instead of
    // being looked up again: stores of one file made one after the other share the work.
    void SetPathLike(const SettingsMgr& bound, int16_t mode, std::string_view path);
    const std::string& Path() const { return m_path; }
    int16_t Mode() const { return m_mode; }

    std::string GetStr(std::string_view section, std::string_view item,
                       std::string_view defaultValue = {}) const;
    void PutStr(std::string_view section, std::string_view item, std::string_view value);
    bool GetYesNo(std::string_view section, std::string_view item,
                  std::string_view defaultValue = {}) const;
    void PutYesNo(std::string_view section, std::string_view item, bool value);

    // A run of reads of one section with one look at the store: each read through it gives
    // what GetStr would have given at the moment the reader was made. For reads with nothing
    // between them that could change the file (a definition's keys, one after the other).
    class SectionReader {
    public:
        std::string GetStr(std::string_view item, std::string_view defaultValue = {}) const;
        // Several items in one pass over the section: each as GetStr(item) gives it, or
        // nothing when the item is missing from the INI file; GetStr(item, d) gives what
        // WithDefault(read, d) makes of it.
        std::vector<std::optional<std::string>>
        GetStrs(std::span<const std::string_view> items) const;
        // The same for names folded once, for reading the same items in many sections.
        std::vector<std::optional<std::string>> GetStrs(const IniKeyNames& items) const;
        // The same as views, valid while the reader and `kept` live: each item as GetStrs
        // gives it, or nothing when it is missing from the INI file.
        void GetStrViews(const IniKeyNames& items,
                         std::span<std::optional<std::string_view>> values,
                         IniDocument::DecodedTexts& kept) const;
        // WithDefault for such a view, valid as long as the view and the default.
        static std::string_view WithDefaultView(std::optional<std::string_view> read,
                                                std::string_view defaultValue);
        // Whether GetSection would have listed at least one entry when the reader was made.
        bool HasEntries() const;
        // A reader of another section from the same look at the store, for the next reads
        // of the same run (the sections a screen's definition names in its own file).
        SectionReader Sibling(std::string_view section) const;
        // What Sibling(section).GetStrViews gives, without a reader of its own.
        void GetStrViewsOf(std::string_view section, const IniKeyNames& items,
                           std::span<std::optional<std::string_view>> values,
                           IniDocument::DecodedTexts& kept) const;
        const SettingsMgr& Store() const { return m_store; }
        // Whether the reader found the INI file (so that readers of its other sections need
        // no look at the store of their own).
        bool ReadsFile() const { return m_document != nullptr; }
        // What GetStr(item, defaultValue) gives for an item that GetStrs read as `read`.
        static std::string WithDefault(const std::optional<std::string>& read,
                                       std::string_view defaultValue);

    private:
        friend class SettingsMgr;
        SectionReader(const SettingsMgr& store, std::string_view section);
        SectionReader(const SectionReader& run, std::string_view section);

        const SettingsMgr& m_store;
        std::string m_section;
        std::shared_ptr<const IniDocument> m_document; // SM_INI: the file as it was read
        std::optional<std::size_t> m_sectionNumber;
    };
    // The reader holds on to the store, which must outlive it.
    SectionReader ReadSection(std::string_view section) const;

    void GetSection(std::string_view section, SectionList& list, int* nEntries = nullptr) const;
    // Whether GetSection would list at least one entry, without listing them.
    bool HasSectionEntries(std::string_view section) const;
    void SaveSection(std::string_view section, const SectionList& keys);
    void DeleteSection(std::string_view section, bool deleteKeys = false);

    // Where a read finds its value in the INI file, for reports: the line (from 1) of the key
    // (the first of duplicates), or of the section's header for an empty key. Nothing when
    // it is missing or the store is not an INI file.
    std::optional<std::size_t> LineNumber(std::string_view section,
                                          std::string_view item = {}) const;

    // Lets go of the parsed INI files that stores share, for when the files read so far
    // will not be read again (start-up's definitions, once every screen is loaded). Every
    // store goes on seeing each file as it is now; a later read parses it again.
    static void ReleaseSharedFiles();

    std::string MyGetSetting(std::string_view section, std::string_view item,
                             std::string_view defaultValue) const;
    void MySaveSetting(std::string_view section, std::string_view item, std::string_view value);

private:
    const std::string& IniPathForReading() const;
    bool RemembersMapping() const;
    bool MapPath() const;
    std::string IniPathForWriting() const;
    std::string SectionKeyPath(std::string_view section) const;
    // The registry key at `keyPath` below the store's root, opened (or, with `create`,
    // created with its missing parents) in a fresh connection; nothing when there is no
    // root or the key cannot be had.
    struct OpenedKey {
        std::unique_ptr<RegistryStore> store;
        RegKey key;
    };
    std::optional<OpenedKey> OpenRegistryKey(const std::string& keyPath, bool create) const;

    std::string m_path;
    int16_t m_mode{SettingsMgrConst::SM_INI};
    int m_rootKey{-1}; // index of the predefined registry root, -1 for none
    std::string m_subKey;
    mutable IniFileCache m_iniCache;
    // The POSIX path that the DOS path last named. It is used again while that file exists
    // (`m_remembered`), for a relative path only while the current directory has not
    // changed since (its count of changes was `m_mappedAtChange`).
    mutable std::string m_resolved;
    mutable bool m_remembered{false};
    mutable std::uint64_t m_mappedAtChange{0};
    // What the mapping depends on, set with the path.
    bool m_reusable{false};
    bool m_cwdNeeded{false};
};

} // namespace qv
