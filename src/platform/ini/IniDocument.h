#pragma once

#include "platform/paths/RegularFile.h"
#include "platform/text/TextEncoding.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <forward_list>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Key names folded and hashed once, for reads that look for the same names in many sections
// (one button's keys in each button's section).
class IniKeyNames {
public:
    explicit IniKeyNames(std::span<const std::string_view> names);
    std::size_t Count() const { return m_nameOf.size(); }
    std::string_view Name(std::size_t i) const { return m_given[i]; }

private:
    friend class IniDocument;
    std::vector<std::string> m_given;
    struct Folded {
        std::string folded;
        std::uint32_t hash{0};
    };
    std::vector<Folded> m_names;        // the different names
    std::vector<std::size_t> m_nameOf;  // for each name given, its entry in m_names
    std::vector<std::uint32_t> m_slots; // a table of m_names where there are many
};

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
//
// The parsed form is the file's bytes and, for the first section of each name, where its
// header begins and the hash of its folded name: one pass over the bytes finds the section
// headers (a search for '[' where the bytes' encoding allows, so a section nobody reads costs
// little more than finding its line ends). A section's keys are indexed when it is first read:
// where the line of the first key of each name begins and the hash of its folded name. Names,
// values and the other lines are taken from the bytes (decoded from the file's encoding) when
// a read asks for them. Lines that no read takes (blank lines, comments, later sections and
// keys of a name) hold no memory. Reads may come from several threads at once. Only the
// first 4 GiB of bytes are read (no file that is read is that large).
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
    static IniDocument Parse(FileBytes bytes, int codePage);
    static IniDocument Parse(std::string_view bytes, int codePage) {
        return Parse(FileBytes(bytes), codePage);
    }

    std::string_view Bytes() const { return m_bytes.View(); }
    TextEncoding Encoding() const { return m_encoding; }
    int CodePage() const { return m_codePage; }
    // Every line as parsed, made on each call (for tools and tests: reads need none of it).
    std::vector<Line> Lines() const;
    // Bytes held besides the file's bytes, for measuring the parsed form.
    std::size_t IndexBytes() const;

    // The value of a key with one pair of matching quotes dropped; nothing when the section
    // or the key is missing.
    std::optional<std::string> FindValue(std::string_view section, std::string_view key) const;
    // The same in two steps, for a caller that reads several keys of one section: the
    // section's number in this document (nothing when it is missing), then a key in it.
    std::optional<std::size_t> SectionNumber(std::string_view section) const;
    std::optional<std::string> FindValueIn(std::size_t sectionNumber, std::string_view key) const;
    // Several keys of a section in one pass over its lines, as FindValueIn would give each.
    std::vector<std::optional<std::string>>
    FindValuesIn(std::size_t sectionNumber, std::span<const std::string_view> keys) const;
    std::vector<std::optional<std::string>> FindValuesIn(std::size_t sectionNumber,
                                                         const IniKeyNames& keys) const;
    // The same into `values` (one a key), without a copy: each value a view into the bytes,
    // or, where it had to be decoded, into a text kept in `decoded`.
    using DecodedTexts = std::forward_list<std::string>;
    void FindViewsIn(std::size_t sectionNumber, const IniKeyNames& keys,
                     std::span<std::optional<std::string_view>> values,
                     DecodedTexts& decoded) const;
    // The lines of a section as a section read gives them ('key=value' or a bare line);
    // nothing when the section is missing.
    std::optional<std::vector<std::string>> SectionLines(std::string_view section) const;
    // The same lines one by one without making them: a key's name and value, or a bare
    // line's text and no value. `visit` returns false to stop. False when the section is
    // missing.
    using LineVisitor = std::function<bool(std::string_view, std::optional<std::string_view>)>;
    bool VisitSectionLines(std::string_view section, const LineVisitor& visit) const;
    // Where a definition stands, for reports: the line number (from 1) of a section's header
    // and of the key a read takes (the first of duplicates); nothing when it is missing.
    std::optional<std::size_t> SectionLineNumber(std::string_view section) const;
    std::optional<std::size_t> KeyLineNumber(std::string_view section, std::string_view key) const;

    // The file's bytes with a key set (section and key created as needed).
    std::string WithValue(std::string_view section, std::string_view key,
                          std::string_view value) const;
    // The file's bytes with every line of a section's body removed, its header kept; a
    // missing section is added, empty, at the end.
    std::string WithSectionEmptied(std::string_view section) const;

private:
    // The file's bytes with a new `[section]` header line at the end.
    std::string WithSectionAppended(std::string_view section) const;
    // Where a line lies in the bytes.
    struct Span {
        std::size_t begin{0};
        std::size_t textEnd{0}; // its first NUL, or its line end
        std::size_t contentEnd{0};
        std::size_t end{0};
        std::size_t equals{std::string_view::npos}; // its first '=' before textEnd (8-bit)
        std::size_t EqualsAt() const {
            return equals == std::string_view::npos ? equals : equals - begin;
        }
    };
    // One line read from the bytes: its kind, and its name and value as UTF-8 (views into
    // the bytes where they need no decoding, else into the stores).
    struct LineRead {
        Line::Kind kind{Line::Kind::Blank};
        std::string_view name;
        std::string_view value;
        std::string lineStore, nameStore, valueStore;
    };
    struct Key {
        std::uint32_t begin{0}; // where the key's line begins
        std::uint32_t hash{0};  // of its folded name
    };
    // The first of sections with one name; a later one only ends the body before it, and
    // its keys are never read, so neither is kept.
    struct Section {
        std::uint32_t headerBegin{0}; // where the header line begins
        std::uint32_t bodyEnd{0};     // where the next header begins, or the end
        std::uint32_t hash{0};        // of the folded name
    };
    // A section's keys in line order, the first of each name only; a section with many keys
    // also has a table of them.
    struct KeyIndex {
        const Key* keys{nullptr};
        std::size_t count{0};
        const std::uint32_t* table{nullptr};
        std::size_t tableSize{0};
    };
    // Blocks that the key indexes are cut from, let go with the document.
    template <typename T> class Arena {
    public:
        T* Take(std::size_t count);
        std::size_t HeldBytes() const { return m_held * sizeof(T); }

    private:
        std::vector<std::unique_ptr<T[]>> m_blocks;
        T* m_next{nullptr};
        std::size_t m_left{0};
        std::size_t m_held{0};
    };
    // What reads add to the parsed form: each section's key index, made when it is first
    // read, and the line numbers of the headers, counted when one is first asked for.
    struct Lazy {
        std::mutex lock;
        std::unique_ptr<std::atomic<const KeyIndex*>[]> indexes; // one per kept section
        std::deque<KeyIndex> made;
        Arena<Key> keys;
        Arena<std::uint32_t> tables;
        std::vector<Key> scratch;
        std::vector<std::uint32_t> scratchTable;
        std::atomic<bool> numbered{false};
        std::vector<std::uint32_t> lineNumbers; // of the kept sections' headers, from 1
    };
    // What the parse knows between headers.
    struct ParseState {
        std::string scratch;
        bool inKeptSection{false}; // the last header began a kept section
    };

    const Section* FindSection(std::string_view name) const;
    std::size_t BodyBegin(std::size_t sectionNumber) const;
    std::size_t BodyEnd(std::size_t sectionNumber) const {
        return m_sections[sectionNumber].bodyEnd;
    }
    const KeyIndex& IndexOf(std::size_t sectionNumber) const;
    KeyIndex MakeIndex(std::size_t sectionNumber) const;
    std::size_t HeaderLineNumber(std::size_t sectionNumber) const;
    // Where the line of the key that a read takes begins; nothing when the key is missing.
    std::optional<std::size_t> FindKey(std::size_t sectionNumber, std::string_view key) const;
    // The value of the key line that `span` is, as a read gives it.
    std::string ValueOf(const Span& span) const;
    // The same as a view into the bytes, or into a text added to `decoded`.
    std::string_view ValueViewOf(const Span& span, DecodedTexts& decoded) const;
    bool IsWide() const {
        return m_encoding == TextEncoding::Utf16LE || m_encoding == TextEncoding::Utf16BE;
    }
    Span SpanAt(std::size_t begin) const;
    // Whether a line's structure must be read from its decoded text (see m_asciiTransparent).
    bool NeedsDecoding(std::string_view content) const;
    void ReadLine(const Span& span, LineRead& out) const;
    // What a line is, with its name (in UTF-8 when `decoded`, else as its bytes stand).
    Line::Kind KindAt(const Span& span, ParseState& state, std::string_view& name,
                      bool& decoded) const;
    // The same with the value of a key line too (as written: blanks dropped, quotes kept).
    Line::Kind KindAt(const Span& span, ParseState& state, std::string_view& name,
                      std::string_view& value, bool& decoded) const;
    // The hash of a key line's folded name; nothing when the line is no key.
    std::optional<std::uint32_t> KeyHashAt(const Span& span, ParseState& state) const;
    // Whether the written name of the key line or section header (`header`) at `begin`
    // folds to `folded`; AsciiNameAtIs tells it from the bytes alone, or gives nothing.
    bool NameAtIs(std::size_t begin, std::string_view folded, bool header) const;
    std::optional<bool> AsciiNameAtIs(std::size_t begin, std::string_view folded,
                                      bool header) const;
    std::size_t LinesBetween(std::size_t from, std::size_t to) const;
    // The headers found by a search for '[' at the start of a line (where every ASCII byte
    // is a character of its own), or line by line.
    void FindHeadersInBytes(ParseState& state);
    void FindHeadersByLine(ParseState& state);
    void AddHeader(std::size_t begin, std::string_view name, bool decoded, ParseState& state);
    // Keeps a section unless one of its name is kept already.
    bool AddSection(std::size_t begin, std::string_view name);
    std::string Decode(std::string_view raw) const;
    std::string Encode(std::string_view utf8) const;
    std::string LineEnd() const;

    FileBytes m_bytes;
    std::size_t m_size{0}; // of the bytes that are read
    TextEncoding m_encoding{TextEncoding::CodePage};
    std::size_t m_bomLength{0};
    int m_codePage{1252};
    // Whether a line's structure can be read from its bytes as they stand: the encoding
    // keeps every ASCII byte a character of its own (UTF-8, single-byte code pages).
    bool m_asciiTransparent{true};
    std::vector<Section> m_sections;
    std::vector<std::uint32_t> m_sectionSlots; // the kept sections, grown as they come
    std::unique_ptr<Lazy> m_lazy;
};

} // namespace qv
