#pragma once

#include "platform/CodePage.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv {

// An INI file parsed the way the Windows profile functions read it:
// - lines end at CR LF, LF or CR; blanks around a line, a name and a value are dropped;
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
    // The lines of a section as a section read gives them ('key=value' or a bare line);
    // nothing when the section is missing.
    std::optional<std::vector<std::string>> SectionLines(std::string_view section) const;
    bool HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

    // The file's bytes with a key set (section and key created as needed).
    std::string WithValue(std::string_view section, std::string_view key,
                          std::string_view value) const;
    // The file's bytes with every line of a section's body removed, its header kept.
    // Nothing when the section is missing.
    std::optional<std::string> WithSectionEmptied(std::string_view section) const;

private:
    struct Section {
        std::size_t headerLine{0};
        std::size_t bodyEnd{0}; // index of the next section's header line, or line count
    };
    // Names are kept folded for comparison; look-ups hash a folded view without a copy.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    struct KeyRef {
        std::size_t section{0};
        std::string foldedName;
    };
    struct KeyView {
        std::size_t section{0};
        std::string_view foldedName;
    };
    struct KeyRefHash {
        using is_transparent = void;
        std::size_t operator()(const KeyRef& k) const { return Combine(k.section, k.foldedName); }
        std::size_t operator()(const KeyView& k) const { return Combine(k.section, k.foldedName); }
        static std::size_t Combine(std::size_t section, std::string_view name) {
            std::size_t h = std::hash<std::string_view>{}(name);
            h ^= std::hash<std::size_t>{}(section) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
            return h;
        }
    };
    struct KeyRefEqual {
        using is_transparent = void;
        template <typename A, typename B> bool operator()(const A& a, const B& b) const {
            return a.section == b.section &&
                   std::string_view(a.foldedName) == std::string_view(b.foldedName);
        }
    };

    const Section* FindSection(std::string_view name) const;
    std::string Encode(std::string_view utf8) const;
    std::string LineEnd() const;

    std::string m_bytes;
    TextEncoding m_encoding{TextEncoding::CodePage};
    std::size_t m_bomLength{0};
    int m_codePage{1252};
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> m_sectionByName;
    std::unordered_map<KeyRef, std::size_t, KeyRefHash, KeyRefEqual> m_keyLine;
};

} // namespace qv
