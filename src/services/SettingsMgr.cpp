/*
 * Keeps named texts in sections of either an INI file or a registry key, as the mode given to
 * SetPath decides. INI reads go through a remembered DOS-to-POSIX mapping and the file cache,
 * while writes resolve the path anew; registry calls open the section's key each time. A
 * SectionReader takes the parsed document once and answers a run of reads from it. Whole sections
 * travel as a SectionList closed by an empty text, which the saving and deleting code relies on.
 * Even const reads can update the remembered mapping.
 */
#include "services/SettingsMgr.h"

#include "platform/base/Error.h"
#include "platform/ini/IniFileCache.h"
#include "platform/ini/ProfileFile.h"
#include "platform/ini/RegistryStore.h"
#include "platform/paths/DosPath.h"
#include "platform/text/TextCase.h"
#include "services/QVUtilities.h"

#include <array>

namespace qv {
namespace {

// These are the sizes passed to the profile and registry calls as the room for one value, one
// section or one name.
constexpr std::size_t IniKeyBuffer = 256;
constexpr std::size_t IniSectionBuffer = 32000;
constexpr std::size_t RegistryDataBuffer = 256;
constexpr std::size_t RegistryNameBuffer = 256;

// A name's index here becomes m_rootKey, which OpenRegistryKey casts to RegistryRoot, so the order
// must match that enum.
constexpr std::array<std::string_view, 4> RootNames = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                       "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

// Grows the list by 10 slots whenever entry i lies beyond its upper bound.
void StoreEntry(SectionList& list, int i, std::string text) {
    // One step is enough because GetSection raises i by one at a time: with a bound of 1, entry 2
    // gives 11 slots and entry 12 gives 21.
    if (i > list.UpperBound())
        list.Resize(list.UpperBound() + 10);
    list[i] = std::move(text);
}

// Gives a list without bounds its slot 1, so it can be read even when GetSection returns early
// because a registry key does not open.
void EnsureSized(SectionList& list) {
    if (!list.HasElements())
        list.Resize(1);
}

} // namespace

// What was learned from the previous path is dropped before the new one is examined. In registry
// mode a path without a backslash throws, and by then the mode and path have already been
// replaced.
void SettingsMgr::SetPath(int16_t mode, std::string_view path) {
    m_mode = mode;
    m_path = std::string(path);
    m_iniCache.Invalidate();
    m_resolved.clear();
    m_remembered = false;
    // 'C:\a\x.ini' is absolute and reusable. 'x.ini' and 'C:x.ini' are reusable but tied to the
    // current directory, and '..\x.ini' is not reusable.
    const bool absolute = m_path.size() >= 3 && m_path[1] == ':' && m_path[2] == '\\';
    m_reusable = absolute || m_path.find("..") == std::string::npos;
    m_cwdNeeded = !absolute && m_reusable;
    if (m_mode != SettingsMgrConst::SM_INI) {
        const std::size_t slash = m_path.find('\\');
        if (slash == std::string::npos)
            throw InvalidArgumentError();
        const std::string rootName = UpperCase(m_path.substr(0, slash));
        // An unknown root is not an error here: -1 stays, OpenRegistryKey then gives nothing,
        // reads return their defaults and writes do nothing.
        m_rootKey = -1;
        for (std::size_t i = 0; i < RootNames.size(); ++i)
            if (rootName == RootNames[i])
                m_rootKey = static_cast<int>(i);
        m_subKey = m_path.substr(slash + 1);
        // A file-like ending is cut off with its dot: 'Software\app.ini' has the extension 'ini',
        // loses 4 characters and becomes 'Software\app'.
        const std::string extension = ExtensionOf(m_subKey);
        if (!extension.empty())
            m_subKey.resize(m_subKey.size() - (extension.size() + 1));
        return;
    }
    // Binding to a file that does not exist creates it empty when it can; never an error.
    if (MapPath())
        return;
    // The new file is not remembered here, as the failed MapPath left m_remembered false; the next
    // read maps the path again.
    if (const std::optional<std::string> target = dos::ResolveForCreate(m_path))
        profile::CreateEmptyFile(*target);
}

void SettingsMgr::SetPathLike(const SettingsMgr& bound, int16_t mode, std::string_view path) {
    // Taking over the state of `bound` saves the mapping and loading, but only while its mapping
    // and cached document still hold. The paths are compared exactly, so a difference in letter
    // case alone leads to a full SetPath.
    if (mode != SettingsMgrConst::SM_INI || bound.m_mode != SettingsMgrConst::SM_INI ||
        bound.m_path != path || !bound.RemembersMapping() ||
        !bound.m_iniCache.HoldsCurrent(bound.m_resolved)) {
        SetPath(mode, path);
        return;
    }
    *this = bound;
}

// Mapping a DOS path costs a look-up per folder, so the POSIX path a DOS path led to is
// used again as long as a file is there: for an absolute path always, for a relative one
// while the current directory has not changed. A relative path with '..' in it can climb
// to a drive's root, which depends on the drives: mapped every call.
bool SettingsMgr::RemembersMapping() const {
    return m_remembered && (!m_cwdNeeded || m_mappedAtChange == dos::CurrentDirectoryChanges());
}

// Maps the path afresh into m_resolved (false when it names no file), and remembers the
// result where it may be used again. The count of changes is read first, so that a change
// during the mapping makes the next call map again.
bool SettingsMgr::MapPath() const {
    m_remembered = false;
    m_mappedAtChange = dos::CurrentDirectoryChanges();
    std::optional<std::string> path = dos::ResolveExisting(m_path);
    if (!path) {
        // An empty m_resolved is how IniPathForReading tells its callers that no file was found.
        m_resolved.clear();
        return false;
    }
    m_resolved = std::move(*path);
    m_remembered = m_reusable;
    return true;
}

// The POSIX path of the INI file to read, empty when the path names none: a remembered
// mapping while a file is there, else the path mapped again.
const std::string& SettingsMgr::IniPathForReading() const {
    if (!RemembersMapping() || !profile::FilePresent(m_iniCache, m_resolved))
        MapPath();
    // This refers to m_resolved itself, so a later mapping or SetPath changes the text under a
    // caller that holds on to the reference.
    return m_resolved;
}

// Resolves on each call instead of using the remembered mapping. An existing file comes first,
// then the place where one could be created; the result is empty when there is neither, and the
// callers then skip the write.
std::string SettingsMgr::IniPathForWriting() const {
    if (std::optional<std::string> existing = dos::ResolveExisting(m_path))
        return *existing;
    return dos::ResolveForCreate(m_path).value_or(std::string());
}

// A section is a subkey of the bound key: 'Software\app' with section 'Font' gives
// 'Software\app\Font'.
std::string SettingsMgr::SectionKeyPath(std::string_view section) const {
    return m_subKey + "\\" + std::string(section);
}

// The store is returned together with the key because the key is used through it, so callers must
// keep the whole OpenedKey while they work. With `create` false, an absent key gives nothing and
// is not made.
std::optional<SettingsMgr::OpenedKey> SettingsMgr::OpenRegistryKey(const std::string& keyPath,
                                                                   bool create) const {
    if (m_rootKey < 0)
        return std::nullopt;
    std::unique_ptr<RegistryStore> store = RegistryStore::Open();
    if (!store)
        return std::nullopt;
    const auto root = static_cast<RegistryRoot>(m_rootKey);
    const std::optional<RegKey> key =
        create ? store->CreateKey(root, keyPath) : store->OpenKey(root, keyPath);
    if (!key)
        return std::nullopt;
    return OpenedKey{std::move(store), *key};
}

std::string SettingsMgr::MyGetSetting(std::string_view section, std::string_view item,
                                      std::string_view defaultValue) const {
    if (m_mode == SettingsMgrConst::SM_INI) {
        profile::BufferText got = profile::GetString(m_iniCache, IniPathForReading(), section, item,
                                                     defaultValue, IniKeyBuffer);
        // An empty result gives the default in full, not as the profile call cut it to the buffer.
        return got.count <= 0 ? std::string(defaultValue) : std::move(got.text);
    }
    const std::optional<OpenedKey> opened = OpenRegistryKey(SectionKeyPath(section), false);
    if (!opened)
        return std::string(defaultValue);
    std::string data;
    uint32_t type = 0;
    opened->store->QueryString(opened->key, item, RegistryDataBuffer, data, type);
    // The data ends at its first NUL and loses the spaces at both ends, so '  12 ' reads as '12'
    // and a value of spaces alone gives the default.
    const std::string text(TrimBlanks(std::string_view(data).substr(0, data.find('\0'))));
    return text.empty() ? std::string(defaultValue) : text;
}

// The section's registry key is created on its first write. When no path or key can be had, the
// value is dropped without an error.
void SettingsMgr::MySaveSetting(std::string_view section, std::string_view item,
                                std::string_view value) {
    if (m_mode == SettingsMgrConst::SM_INI) {
        const std::string path = IniPathForWriting();
        if (!path.empty())
            profile::WriteString(m_iniCache, path, section, item, value);
        return;
    }
    if (const std::optional<OpenedKey> opened = OpenRegistryKey(SectionKeyPath(section), true))
        opened->store->SetString(opened->key, item, value);
}

std::optional<std::size_t> SettingsMgr::LineNumber(std::string_view section,
                                                   std::string_view item) const {
    if (m_mode != SettingsMgrConst::SM_INI)
        return std::nullopt;
    // The program's own engine tells where a definition stands, on every system.
    const std::shared_ptr<const IniDocument> doc = m_iniCache.Load(IniPathForReading());
    if (!doc)
        return std::nullopt;
    // An empty item asks for the line of the section itself.
    return item.empty() ? doc->SectionLineNumber(section) : doc->KeyLineNumber(section, item);
}

void SettingsMgr::ReleaseSharedFiles() {
    IniFileCache::ReleaseShared();
}

// Looks up the document and the section's number once, so the INI reads that follow neither map
// the path nor search for the section again. In registry mode both members stay unset and reads go
// back to the store.
SettingsMgr::SectionReader::SectionReader(const SettingsMgr& store, std::string_view section)
    : m_store(store), m_section(section) {
    if (store.m_mode == SettingsMgrConst::SM_INI) {
        m_document = store.m_iniCache.Load(store.IniPathForReading());
        m_sectionNumber = store.m_iniCache.SectionNumber(m_document, section);
    }
}

// Shares the document of the other reader, so both answer from the same state of the file and only
// the section is looked up.
SettingsMgr::SectionReader::SectionReader(const SectionReader& run, std::string_view section)
    : m_store(run.m_store), m_section(section), m_document(run.m_document) {
    if (m_document)
        m_sectionNumber = m_document->SectionNumber(section);
}

SettingsMgr::SectionReader SettingsMgr::SectionReader::Sibling(std::string_view section) const {
    return SectionReader(*this, section);
}

bool SettingsMgr::SectionReader::HasEntries() const {
    if (m_store.m_mode != SettingsMgrConst::SM_INI)
        return m_store.HasSectionEntries(m_section);
    return profile::SectionGivesLine(m_document.get(), m_section, IniSectionBuffer);
}

SettingsMgr::SectionReader SettingsMgr::ReadSection(std::string_view section) const {
    return SectionReader(*this, section);
}

std::string SettingsMgr::SectionReader::GetStr(std::string_view item,
                                               std::string_view defaultValue) const {
    if (m_store.m_mode != SettingsMgrConst::SM_INI)
        return m_store.MyGetSetting(m_section, item, defaultValue);
    profile::BufferText got =
        profile::GetStringIn(m_document.get(), m_sectionNumber, item, defaultValue, IniKeyBuffer);
    return got.count <= 0 ? std::string(defaultValue) : std::move(got.text);
}

std::vector<std::optional<std::string>>
SettingsMgr::SectionReader::GetStrs(std::span<const std::string_view> items) const {
    if (m_store.m_mode != SettingsMgrConst::SM_INI) {
        // The registry has no pass to save: each item is read as GetStr reads it (where a
        // missing value and an empty one both give the default).
        std::vector<std::optional<std::string>> values(items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            values[i] = GetStr(items[i]);
        return values;
    }
    // The names are prepared anew on each call; a caller that reads the same items from many
    // sections can build one IniKeyNames and use the other overload.
    return GetStrs(IniKeyNames(items));
}

std::vector<std::optional<std::string>>
SettingsMgr::SectionReader::GetStrs(const IniKeyNames& items) const {
    if (m_store.m_mode != SettingsMgrConst::SM_INI) {
        // Each entry is set in registry mode, even for an absent value, so only the INI branch can
        // leave one unset.
        std::vector<std::optional<std::string>> values(items.Count());
        for (std::size_t i = 0; i < items.Count(); ++i)
            values[i] = GetStr(items.Name(i));
        return values;
    }
    return profile::GetTextsIn(m_document.get(), m_sectionNumber, items, IniKeyBuffer);
}

void SettingsMgr::SectionReader::GetStrViews(const IniKeyNames& items,
                                             std::span<std::optional<std::string_view>> values,
                                             IniDocument::DecodedTexts& kept) const {
    if (m_store.m_mode != SettingsMgrConst::SM_INI) {
        // The views point into the texts in `kept`, which must outlive them; adding at the front
        // leaves the earlier texts where they are. `values` needs at least as many slots as there
        // are items.
        for (std::size_t i = 0; i < items.Count(); ++i)
            values[i] = kept.emplace_front(GetStr(items.Name(i)));
        return;
    }
    profile::GetTextViewsIn(m_document.get(), m_sectionNumber, items, IniKeyBuffer, values, kept);
}

void SettingsMgr::SectionReader::GetStrViewsOf(std::string_view section, const IniKeyNames& items,
                                               std::span<std::optional<std::string_view>> values,
                                               IniDocument::DecodedTexts& kept) const {
    if (m_store.m_mode != SettingsMgrConst::SM_INI || !m_document) {
        // The temporary reader is gone after this statement, but registry texts live in `kept`, so
        // their views stay valid.
        Sibling(section).GetStrViews(items, values, kept);
        return;
    }
    profile::GetTextViewsIn(m_document.get(), m_document->SectionNumber(section), items,
                            IniKeyBuffer, values, kept);
}

// An item that is present but empty gives the whole default, while a missing one gives the cut
// default, or the whole one if the cut leaves nothing. The result is a view, so the texts behind
// both arguments must outlive it.
std::string_view SettingsMgr::SectionReader::WithDefaultView(std::optional<std::string_view> read,
                                                             std::string_view defaultValue) {
    if (read)
        return read->empty() ? defaultValue : *read;
    // A missing item gives the default as the profile functions cut it.
    const std::string_view cut = profile::DefaultText(defaultValue, IniKeyBuffer);
    return cut.empty() ? defaultValue : cut;
}

std::string SettingsMgr::SectionReader::WithDefault(const std::optional<std::string>& read,
                                                    std::string_view defaultValue) {
    if (read)
        return read->empty() ? std::string(defaultValue) : *read;
    // A missing item gives the default as the profile functions cut it.
    profile::BufferText got =
        profile::GetStringIn(nullptr, std::nullopt, {}, defaultValue, IniKeyBuffer);
    return got.count <= 0 ? std::string(defaultValue) : std::move(got.text);
}

std::string SettingsMgr::GetStr(std::string_view section, std::string_view item,
                                std::string_view defaultValue) const {
    return MyGetSetting(section, item, defaultValue);
}

void SettingsMgr::PutStr(std::string_view section, std::string_view item, std::string_view value) {
    MySaveSetting(section, item, value);
}

// Only 'YES' in any letter case counts as true, so a stored '1' or 'True' is false. An item that
// reads as empty takes the default, and an empty default means 'No'.
bool SettingsMgr::GetYesNo(std::string_view section, std::string_view item,
                           std::string_view defaultValue) const {
    std::string s = GetStr(section, item);
    if (s.empty())
        s = defaultValue.empty() ? std::string("No") : std::string(defaultValue);
    return EqualsNoCase(s, "YES");
}

void SettingsMgr::PutYesNo(std::string_view section, std::string_view item, bool value) {
    PutStr(section, item, value ? "YES" : "NO");
}

// Fills the list from slot 1 and closes it with an empty text that `nEntries` does not count. The
// INI text 'a=1', NUL, 'b=2', NUL fills slots 1 and 2, puts the empty text in slot 3 and gives a
// count of 2.
void SettingsMgr::GetSection(std::string_view section, SectionList& list, int* nEntries) const {
    EnsureSized(list);
    int i = 1;
    if (m_mode == SettingsMgrConst::SM_INI) {
        const std::string text =
            profile::GetSection(m_iniCache, IniPathForReading(), section, IniSectionBuffer).text;
        std::string_view rest = text;
        for (std::size_t nul = rest.find('\0'); nul != std::string_view::npos;
             nul = rest.find('\0')) {
            StoreEntry(list, i++, std::string(rest.substr(0, nul)));
            rest.remove_prefix(nul + 1);
        }
        // A list used before may still hold older entries further on; this empty text marks where
        // the new ones end.
        StoreEntry(list, i, std::string());
        if (nEntries)
            *nEntries = i - 1;
        return;
    }
    const std::optional<OpenedKey> opened = OpenRegistryKey(SectionKeyPath(section), false);
    // The list's texts and *nEntries stay as they were, so a caller has to set its count
    // beforehand.
    if (!opened)
        return;
    RegistryStore& store = *opened->store;
    const RegKey& key = opened->key;
    std::string name;
    // Subkeys are stored first, as bare names, and values after them as 'name=value'; SaveSection
    // and DeleteSection tell the two apart by the '='.
    for (uint32_t index = 0;
         store.EnumKey(key, index, RegistryNameBuffer, name) == RegStatus::Success; ++index)
        StoreEntry(list, i++, name);
    std::string data;
    for (uint32_t index = 0; store.EnumValue(key, index, RegistryNameBuffer, RegistryDataBuffer,
                                             name, data) == RegStatus::Success;
         ++index)
        StoreEntry(list, i++, name + "=" + MyGetSetting(section, name, {}));
    StoreEntry(list, i, std::string());
    if (nEntries)
        *nEntries = i - 1;
}

bool SettingsMgr::HasSectionEntries(std::string_view section) const {
    if (m_mode == SettingsMgrConst::SM_INI)
        return profile::SectionGivesLine(m_iniCache, IniPathForReading(), section,
                                         IniSectionBuffer);
    SectionList entries(1);
    // The zero is needed because GetSection does not write the count when the key cannot be
    // opened.
    int count = 0;
    GetSection(section, entries, &count);
    return count > 0;
}

// The old contents go first, so entries that are not in `keys` do not survive. The list must
// contain an empty slot, as GetSection leaves it: with every slot filled, the index runs past the
// bound and throws.
void SettingsMgr::SaveSection(std::string_view section, const SectionList& keys) {
    DeleteSection(section, true);
    for (int i = 1; !keys[i].empty(); ++i) {
        const std::string& entry = keys[i];
        // The first '=' divides the entry, so 'a=b=c' saves the value 'b=c' under 'a'.
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            MySaveSetting(section, std::string_view(entry).substr(0, eq),
                          std::string_view(entry).substr(eq + 1));
            continue;
        }
        // A bare name stands for a subkey, and opening it with `create` is all it takes to make
        // it. In INI mode such an entry is passed over.
        if (m_mode != SettingsMgrConst::SM_INI)
            OpenRegistryKey(SectionKeyPath(section) + "\\" + entry, true);
    }
}

// Empties a section but leaves the registry key itself in place. `deleteKeys` matters only for the
// registry, where false spares the subkeys.
void SettingsMgr::DeleteSection(std::string_view section, bool deleteKeys) {
    if (m_mode == SettingsMgrConst::SM_INI) {
        const std::string path = IniPathForWriting();
        if (!path.empty())
            profile::EmptySection(m_iniCache, path, section);
        return;
    }
    SectionList entries(20);
    // The listing is complete before the first deletion, so removing entries cannot shift the
    // indexes that the enumeration runs on.
    GetSection(section, entries);
    for (int i = 1; i <= entries.UpperBound() && !entries[i].empty(); ++i) {
        const std::optional<OpenedKey> opened = OpenRegistryKey(SectionKeyPath(section), false);
        if (!opened)
            return;
        const std::string& entry = entries[i];
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos)
            opened->store->DeleteValue(opened->key, std::string_view(entry).substr(0, eq));
        else if (deleteKeys)
            opened->store->DeleteKey(opened->key, entry);
    }
}

} // namespace qv
