#pragma once

#include "platform/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// An INI file parsed the way the Windows profile functions read it:
// - lines end at CR LF, LF or CR; a line's text ends at its first NUL (the rest of the line
//   is ignored); blanks around a line, a name and a value are dropped;
// - '[name]' starts a section (text after the ']' is ignored); a '[' line without ']' is
//   an ordinary line;
// - a line whose first character is ';' is a comment: no key, not in a section read;
// - 'name=value' is a key, split at the first '='; a line without '=' is no key, but a
//   section read returns it as it stands;
// - lines before the first section belong to no section;
// - of duplicate sections and of duplicate keys in a section the first wins;
// - one pair of matching quotes (" or ') around a value is dropped when a key is read.
// The original bytes are kept, so an edit changes only the lines it touches.
class IniDocument {
public:
    struct Line {
        enum class Kind { Blank, Comment, Section, Key, Bare };
        Kind kind{Kind::Blank};
        std::size_t begin{0};      // byte offset of the line's first byte
        std::size_t contentEnd{0}; // byte offset of its line end (or the end of the file)
        std::size_t end{0};        // byte offset after its line end
        std::string name;          // section or key name, or the whole text of a bare line
        std::string value;         // key value as written (blanks dropped, quotes kept)
    };

    IniDocument() = default;
    // Never fails: every byte sequence gives some document.
    static IniDocument Parse(std::string bytes, int codePage);

    const std::string& bytes() const { return m_bytes; }
    TextEncoding encoding() const { return m_encoding; }
    int codePage() const { return m_codePage; }
    const std::vector<Line>& lines() const { return m_lines; }

    // The value of a key with one pair of matching quotes dropped; nothing when the section
    // or the key is missing.
    std::optional<std::string> FindValue(std::string_view section, std::string_view key) const;
    // The same in two steps, for a caller that reads several keys of one section: the
    // section's number in this document (nothing when it is missing), then a key in it.
    std::optional<std::size_t> SectionNumber(std::string_view section) const;
    std::optional<std::string> FindValueIn(std::size_t sectionNumber, std::string_view key) const;
    // The lines of a section as a section read gives them ('key=value' or a bare line);
    // nothing when the section is missing.
    std::optional<std::vector<std::string>> SectionLines(std::string_view section) const;
    // The same lines one by one without making them: a key's name and value, or a bare
    // line's text and no value. `visit` returns false to stop. False when the section is
    // missing.
    using LineVisitor = std::function<bool(std::string_view, std::optional<std::string_view>)>;
    bool VisitSectionLines(std::string_view section, const LineVisitor& visit) const;
    bool HasSection(std::string_view section) const { return FindSection(section) != nullptr; }
    // Where a definition stands, for reports: the line number (from 1) of a section's header
    // and of the key a read takes (the first of duplicates); nothing when it is missing.
    std::optional<std::size_t> SectionLineNumber(std::string_view section) const;
    std::optional<std::size_t> KeyLineNumber(std::string_view section, std::string_view key) const;

    // The file's bytes with a key set (section and key created as needed).
    std::string WithValue(std::string_view section, std::string_view key,
                          std::string_view value) const;
    // The file's bytes with every line of a section's body removed, its header kept.
    // Nothing when the section is missing.
    std::optional<std::string> WithSectionEmptied(std::string_view section) const;

private:
    // Folded names live in one shared buffer; an index entry refers to its name there.
    struct NameRef {
        std::uint32_t hash{0};
        std::uint32_t length{0};
        std::size_t offset{0};
    };
    // One slot of an open-addressing table: the entry's hash and its position + 1 (0 = empty).
    struct Slot {
        std::uint32_t hash{0};
        std::uint32_t entry{0};
    };
    struct KeyEntry {
        NameRef name;
        std::size_t line{0};
    };
    struct Section {
        std::size_t headerLine{0};
        std::size_t bodyEnd{0}; // index of the next section's header line, or line count
        NameRef name;
        // The section's keys in line order, duplicates included: m_keys[firstKey, +keyCount).
        std::size_t firstKey{0};
        std::size_t keyCount{0};
        // A section with many keys also gets a table: m_keySlots[firstSlot, +slotCount).
        std::size_t firstSlot{0};
        std::size_t slotCount{0};
    };

    const Section* FindSection(std::string_view name) const;
    // The line of a key of a section; nothing when the key is missing.
    std::optional<std::size_t> FindKeyLine(const Section& section, std::string_view key) const;
    NameRef StoreFoldedName(std::string_view name);
    std::string_view NameText(const NameRef& name) const {
        return std::string_view(m_names).substr(name.offset, name.length);
    }
    void BuildKeyTable(Section& section);
    void BuildSectionTable();
    std::string Encode(std::string_view utf8) const;
    std::string LineEnd() const;

    std::string m_bytes;
    TextEncoding m_encoding{TextEncoding::CodePage};
    std::size_t m_bomLength{0};
    int m_codePage{1252};
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    std::string m_names;              // folded section and key names, back to back
    std::vector<KeyEntry> m_keys;     // every section's keys, section after section
    std::vector<Slot> m_keySlots;     // the tables of sections with many keys
    std::vector<Slot> m_sectionSlots; // all sections, the first of duplicates only
};

} // namespace qv
