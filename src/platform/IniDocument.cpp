/*
 * Reads an INI file into lines, sections and keys, answers lookups by name without regard to case,
 * and produces edited copies of the file's bytes. Parse keeps the original bytes and records for
 * each line where it lies in them, so an edit replaces only the affected range and leaves the rest
 * byte for byte. Names are folded once into a shared buffer and found by hash, through a scan for
 * small sections and a table for large ones. A parsed document is not altered by the edits:
 * WithValue and WithSectionEmptied return new bytes, which must be parsed again to be queried.
 */
#include "platform/IniDocument.h"

#include "platform/TextCase.h"

#include <bit>
#include <limits>

namespace qv {
namespace {

// The character 1A, the old DOS end-of-file mark, counts as blank, so a last line that holds
// nothing else is a blank line and not a bare entry.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsAsciiOnly(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folded names are compared often: plain ASCII is folded without ICU.
std::string Fold(std::string_view text) {
    // One byte outside ASCII sends the whole name through FoldCase, because case pairs beyond A to
    // Z need its rules.
    if (!IsAsciiOnly(text))
        return FoldCase(text);
    std::string out(text);
    for (char& c : out)
        c = FoldAscii(c);
    return out;
}

// FNV-1a over the folded bytes: names are short, and this can run while folding.
constexpr std::uint32_t HashSeed = 2166136261u;
constexpr std::uint32_t HashStep(std::uint32_t hash, char c) {
    return (hash ^ static_cast<unsigned char>(c)) * 16777619u;
}

// Must give the same result as the combined pass in FoldedName, or names stored by Parse would not
// be found again.
std::uint32_t HashName(std::string_view folded) {
    std::uint32_t hash = HashSeed;
    for (char c : folded)
        hash = HashStep(hash, c);
    return hash;
}

// The folded form of a name being looked up, and its hash: short ASCII names are folded
// and hashed in one pass in place, without an allocation; others as Fold does it.
class FoldedName {
public:
    explicit FoldedName(std::string_view text) {
        if (text.size() <= sizeof m_inline) {
            std::uint32_t hash = HashSeed;
            unsigned char high = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                const char c = FoldAscii(text[i]);
                // Collects the high bits of all bytes, so one test after the loop tells whether
                // the name was plain ASCII, without a branch per character.
                high |= static_cast<unsigned char>(c);
                m_inline[i] = c;
                hash = HashStep(hash, c);
            }
            if (high < 0x80) {
                m_view = std::string_view(m_inline, text.size());
                m_hash = hash;
                return;
            }
        }
        // Reached by names longer than the buffer and by names with a byte outside ASCII; whatever
        // the loop put into the buffer is then ignored.
        m_other = Fold(text);
        m_view = m_other;
        m_hash = HashName(m_view);
    }
    // The view points into the object's own buffer or string, so a copy would go on referring to
    // the original.
    FoldedName(const FoldedName&) = delete;
    FoldedName& operator=(const FoldedName&) = delete;

    std::string_view view() const { return m_view; }
    std::uint32_t hash() const { return m_hash; }

private:
    char m_inline[64];
    std::string m_other;
    std::string_view m_view;
    std::uint32_t m_hash{0};
};

// Byte offsets into the file: the text runs from begin to contentEnd, the line end from contentEnd
// to end. The two are equal when the last line has no line end.
struct RawLine {
    std::size_t begin, contentEnd, end;
};

// Splits at CR LF, LF or CR, in units of one byte or, for UTF-16, two.
std::vector<RawLine> SplitLines(std::string_view bytes, std::size_t start, TextEncoding encoding) {
    // For the one-byte text "a", CR, LF, "b" this gives the lines {0, 1, 3} and {3, 4, 4}.
    std::vector<RawLine> lines;
    const bool wide = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    const bool bigEndian = encoding == TextEncoding::Utf16BE;
    const std::size_t unit = wide ? 2 : 1;
    auto unitAt = [&](std::size_t i) -> unsigned {
        if (!wide)
            return static_cast<unsigned char>(bytes[i]);
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    std::size_t lineBegin = start;
    std::size_t i = start;
    // Stops before an incomplete unit, so a stray odd byte at the end of a UTF-16 file is never
    // read as half of a character; it stays part of the last line's range.
    while (i + unit <= bytes.size()) {
        const unsigned c = unitAt(i);
        if (c != '\r' && c != '\n') {
            i += unit;
            continue;
        }
        std::size_t next = i + unit;
        if (c == '\r' && next + unit <= bytes.size() && unitAt(next) == '\n')
            next += unit;
        lines.push_back({lineBegin, i, next});
        lineBegin = i = next;
    }
    // Text after the last line end forms a line of its own. A file that ends with a line end gets
    // no extra empty line.
    if (lineBegin < bytes.size())
        lines.push_back({lineBegin, bytes.size(), bytes.size()});
    return lines;
}

// Lines are split as raw bytes first and decoded one at a time, so that the recorded offsets refer
// to the file and not to the decoded text.
std::string DecodeLine(std::string_view raw, TextEncoding encoding, int codePage) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return SanitizeUtf8(raw);
    case TextEncoding::Utf16LE:
        return DecodeUtf16(raw, false);
    case TextEncoding::Utf16BE:
        return DecodeUtf16(raw, true);
    case TextEncoding::CodePage:
        break;
    }
    return DecodeCodePage(raw, codePage);
}

// The Windows functions read a line as a C string: a NUL character ends its text, and what
// follows up to the line end belongs to no name and no value.
std::string_view UpToNul(std::string_view line) {
    return line.substr(0, line.find('\0'));
}

std::string_view DropQuotes(std::string_view value) {
    // Removes one matching pair only. A lone quote has no partner and stays, as does a value that
    // opens with one kind of quote and closes with the other.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// A name or value written into a file never breaks a line: line ends become blanks.
std::string OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

// Sections with up to this many keys are scanned; larger ones get a hash table.
constexpr std::size_t kScanLimit = 32;

// A power of two at least twice the entry count, so a probe always meets an empty slot.
std::size_t TableSize(std::size_t count) {
    // For 33 entries this is 66 rounded up to 128. The power of two also lets a mask take the
    // place of a division when probing.
    return std::bit_ceil(count * 2);
}

// The entry in an open-addressing table with this hash for which `matches` holds.
template <typename SlotType, typename Matches>
std::optional<std::size_t> Probe(const SlotType* slots, std::size_t slotCount, std::uint32_t hash,
                                 Matches matches) {
    // With a power of two as the slot count, the mask both picks the first slot and wraps the walk
    // from the last slot to the first.
    const std::size_t mask = slotCount - 1;
    for (std::size_t pos = hash & mask;; pos = (pos + 1) & mask) {
        const SlotType& slot = slots[pos];
        // Entry numbers are stored plus one, so zero marks an empty slot. An empty slot ends the
        // search, as FillTable would have put the name there at the latest.
        if (slot.entry == 0)
            return std::nullopt;
        if (slot.hash == hash && matches(slot.entry - 1))
            return slot.entry - 1;
    }
}

// Puts entries 0 .. count-1 into an empty table in order; of entries with equal names
// the first stays.
template <typename SlotType, typename HashOf, typename SameName>
void FillTable(SlotType* slots, std::size_t slotCount, std::size_t count, HashOf hashOf,
               SameName sameName) {
    const std::size_t mask = slotCount - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t hash = hashOf(i);
        for (std::size_t pos = hash & mask;; pos = (pos + 1) & mask) {
            SlotType& slot = slots[pos];
            if (slot.entry == 0) {
                slot.hash = hash;
                slot.entry = static_cast<std::uint32_t>(i + 1);
                break;
            }
            // An equal name is already in the table, so the later one is left out. Lookups through
            // the table thus agree with the scans, which also stop at the first match.
            if (slot.hash == hash && sameName(slot.entry - 1, i))
                break;
        }
    }
}

bool FitsTable(std::size_t count) {
    // Keeps every entry number plus one within the 32 bits of a slot. Larger counts get no table
    // and are scanned.
    return count < std::numeric_limits<std::uint32_t>::max() / 2;
}

} // namespace

IniDocument IniDocument::Parse(std::string bytes, int codePage) {
    IniDocument doc;
    doc.m_bytes = std::move(bytes);
    doc.m_codePage = codePage;
    const DetectedEncoding detected = DetectByteOrderMark(doc.m_bytes);
    doc.m_encoding = detected.encoding;
    doc.m_bomLength = detected.bomLength;

    const std::vector<RawLine> raw = SplitLines(doc.m_bytes, doc.m_bomLength, doc.m_encoding);
    doc.m_lines.reserve(raw.size());
    for (const RawLine& r : raw) {
        Line line;
        line.begin = r.begin;
        line.contentEnd = r.contentEnd;
        line.end = r.end;
        const std::string decoded =
            DecodeLine(std::string_view(doc.m_bytes).substr(r.begin, r.contentEnd - r.begin),
                       doc.m_encoding, codePage);
        // The text is a view into the decoded line, which lives only for this turn of the loop;
        // names and values must be copied out of it.
        const std::string_view text = Trim(UpToNul(decoded));
        const std::size_t index = doc.m_lines.size();
        if (text.empty()) {
            line.kind = Line::Kind::Blank;
        } else if (text.front() == ';') {
            line.kind = Line::Kind::Comment;
        } else if (text.front() == '[' && text.find(']') != std::string_view::npos) {
            // Whatever follows the first closing bracket is ignored: "[ Main ] x" opens the
            // section "Main". A line with an opening bracket but no closing one falls through and
            // is taken as a key or a bare line.
            line.kind = Line::Kind::Section;
            line.name = Trim(text.substr(1, text.find(']') - 1));
            // A section ends where the next header stands. Its keys were added one after another,
            // so the first index and a count describe them all.
            if (!doc.m_sections.empty()) {
                Section& previous = doc.m_sections.back();
                previous.bodyEnd = index;
                previous.keyCount = doc.m_keys.size() - previous.firstKey;
            }
            Section added;
            added.headerLine = index;
            added.bodyEnd = index + 1;
            added.name = doc.StoreFoldedName(line.name);
            added.firstKey = doc.m_keys.size();
            doc.m_sections.push_back(added);
        } else if (const std::size_t eq = text.find('='); eq != std::string_view::npos) {
            // Split at the first equals sign, so "a = b = c" has the name "a" and the value "b =
            // c".
            line.kind = Line::Kind::Key;
            line.name = Trim(text.substr(0, eq));
            line.value = Trim(text.substr(eq + 1));
            // A key above the first header belongs to no section: its line is kept, but no lookup
            // finds it.
            if (!doc.m_sections.empty())
                doc.m_keys.push_back({doc.StoreFoldedName(line.name), index});
        } else {
            line.kind = Line::Kind::Bare;
            line.name = text;
        }
        doc.m_lines.push_back(std::move(line));
    }
    // No header follows the last section, so its end and its key count are settled here.
    if (!doc.m_sections.empty()) {
        Section& last = doc.m_sections.back();
        last.bodyEnd = doc.m_lines.size();
        last.keyCount = doc.m_keys.size() - last.firstKey;
    }
    // The tables come last because their sizes depend on the final key counts, and comparing names
    // needs the finished name buffer.
    for (Section& section : doc.m_sections)
        doc.BuildKeyTable(section);
    doc.BuildSectionTable();
    return doc;
}

IniDocument::NameRef IniDocument::StoreFoldedName(std::string_view name) {
    // The reference holds an offset and not a pointer, because the buffer may move as further
    // names are added.
    const std::size_t offset = m_names.size();
    if (IsAsciiOnly(name)) {
        for (char c : name)
            m_names += FoldAscii(c);
    } else {
        m_names += FoldCase(name);
    }
    const std::string_view folded = std::string_view(m_names).substr(offset);
    return {HashName(folded), static_cast<std::uint32_t>(folded.size()), offset};
}

void IniDocument::BuildKeyTable(Section& section) {
    // Without a table the slot count keeps its initial value, and FindKeyLine takes zero as the
    // sign to scan the keys.
    if (section.keyCount <= kScanLimit || !FitsTable(section.keyCount))
        return;
    // All sections share one slot array, each with its own range. The range is kept as an index
    // since the array may move when the next section enlarges it.
    section.firstSlot = m_keySlots.size();
    section.slotCount = TableSize(section.keyCount);
    m_keySlots.resize(section.firstSlot + section.slotCount);
    const KeyEntry* keys = m_keys.data() + section.firstKey;
    FillTable(
        m_keySlots.data() + section.firstSlot, section.slotCount, section.keyCount,
        [&](std::size_t i) { return keys[i].name.hash; },
        [&](std::size_t a, std::size_t b) {
            return NameText(keys[a].name) == NameText(keys[b].name);
        });
}

void IniDocument::BuildSectionTable() {
    // There is no lower limit here as there is for keys: even a single section gets a table.
    if (m_sections.empty() || !FitsTable(m_sections.size()))
        return;
    m_sectionSlots.resize(TableSize(m_sections.size()));
    FillTable(
        m_sectionSlots.data(), m_sectionSlots.size(), m_sections.size(),
        [&](std::size_t i) { return m_sections[i].name.hash; },
        [&](std::size_t a, std::size_t b) {
            return NameText(m_sections[a].name) == NameText(m_sections[b].name);
        });
}

const IniDocument::Section* IniDocument::FindSection(std::string_view name) const {
    // Names are trimmed and folded as Parse did, so " MAIN " finds "[Main]". Of several sections
    // with the same name the first is found, by table or by scan.
    const FoldedName folded(Trim(name));
    const std::string_view text = folded.view();
    const std::uint32_t hash = folded.hash();
    if (m_sectionSlots.empty()) {
        for (const Section& section : m_sections)
            if (section.name.hash == hash && NameText(section.name) == text)
                return &section;
        return nullptr;
    }
    const std::optional<std::size_t> found =
        Probe(m_sectionSlots.data(), m_sectionSlots.size(), hash,
              [&](std::size_t i) { return NameText(m_sections[i].name) == text; });
    return found ? &m_sections[*found] : nullptr;
}

std::optional<std::size_t> IniDocument::FindKeyLine(const Section& section,
                                                    std::string_view key) const {
    // The result is an index into the lines, counted from zero; KeyLineNumber adds one for people.
    // If a key is repeated within the section, its first line counts.
    const FoldedName folded(Trim(key));
    const std::string_view text = folded.view();
    const std::uint32_t hash = folded.hash();
    const KeyEntry* keys = m_keys.data() + section.firstKey;
    if (section.slotCount == 0) {
        for (std::size_t i = 0; i < section.keyCount; ++i)
            if (keys[i].name.hash == hash && NameText(keys[i].name) == text)
                return keys[i].line;
        return std::nullopt;
    }
    const std::optional<std::size_t> found =
        Probe(m_keySlots.data() + section.firstSlot, section.slotCount, hash,
              [&](std::size_t i) { return NameText(keys[i].name) == text; });
    return found ? std::optional<std::size_t>(keys[*found].line) : std::nullopt;
}

std::optional<std::string> IniDocument::FindValue(std::string_view section,
                                                  std::string_view key) const {
    const std::optional<std::size_t> number = SectionNumber(section);
    return number ? FindValueIn(*number, key) : std::nullopt;
}

std::optional<std::size_t> IniDocument::SectionNumber(std::string_view section) const {
    const Section* found = FindSection(section);
    // The number is the section's position among all headers, counted from zero. Repeated sections
    // have numbers too, though a search by name gives only the first.
    return found ? std::optional<std::size_t>(static_cast<std::size_t>(found - m_sections.data()))
                 : std::nullopt;
}

std::optional<std::string> IniDocument::FindValueIn(std::size_t sectionNumber,
                                                    std::string_view key) const {
    if (sectionNumber >= m_sections.size())
        return std::nullopt;
    const std::optional<std::size_t> line = FindKeyLine(m_sections[sectionNumber], key);
    if (!line)
        return std::nullopt;
    // Quotes are taken off here and not in Parse, so visitors of a section still see the value as
    // written. A key with nothing after the equals sign gives an empty string, which differs from
    // a missing key.
    return std::string(DropQuotes(m_lines[*line].value));
}

std::optional<std::size_t> IniDocument::SectionLineNumber(std::string_view section) const {
    const Section* found = FindSection(section);
    return found ? std::optional<std::size_t>(found->headerLine + 1) : std::nullopt;
}

std::optional<std::size_t> IniDocument::KeyLineNumber(std::string_view section,
                                                      std::string_view key) const {
    const Section* found = FindSection(section);
    if (!found)
        return std::nullopt;
    const std::optional<std::size_t> line = FindKeyLine(*found, key);
    return line ? std::optional<std::size_t>(*line + 1) : std::nullopt;
}

std::optional<std::vector<std::string>> IniDocument::SectionLines(std::string_view section) const {
    std::vector<std::string> out;
    const bool found = VisitSectionLines(
        section, [&](std::string_view name, std::optional<std::string_view> value) {
            // Lines are put together again from the trimmed parts, so "a = 1" comes out as "a=1".
            // Blank lines and comments are left out.
            std::string line(name);
            if (value) {
                line += '=';
                line += *value;
            }
            out.push_back(std::move(line));
            return true;
        });
    return found ? std::optional(std::move(out)) : std::nullopt;
}

bool IniDocument::VisitSectionLines(std::string_view section, const LineVisitor& visit) const {
    const Section* found = FindSection(section);
    if (!found)
        return false;
    // The section's lines are walked in file order, repeated keys included. A visitor that returns
    // false ends the walk, but the result is still true, as it tells only whether the section
    // exists.
    for (std::size_t i = found->headerLine + 1; i < found->bodyEnd; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Line::Kind::Key) {
            if (!visit(line.name, std::string_view(line.value)))
                break;
        } else if (line.kind == Line::Kind::Bare) {
            if (!visit(line.name, std::nullopt))
                break;
        }
    }
    return true;
}

std::string IniDocument::Encode(std::string_view utf8) const {
    // The counterpart of DecodeLine: new text must be in the file's own encoding before it is
    // joined to the original bytes.
    switch (m_encoding) {
    case TextEncoding::Utf8:
        return std::string(utf8);
    case TextEncoding::Utf16LE:
        return EncodeUtf16(utf8, false);
    case TextEncoding::Utf16BE:
        return EncodeUtf16(utf8, true);
    case TextEncoding::CodePage:
        break;
    }
    return EncodeCodePage(utf8, m_codePage);
}

// New lines end like the file's first line; CR LF in a file that has none yet.
std::string IniDocument::LineEnd() const {
    for (const Line& line : m_lines) {
        // Only a last line without a line end has no bytes here, and it tells nothing about the
        // style of the file.
        if (line.end == line.contentEnd)
            continue;
        const std::size_t unit =
            (m_encoding == TextEncoding::Utf16LE || m_encoding == TextEncoding::Utf16BE) ? 2 : 1;
        // Only CR LF takes two units, which is two bytes in a one-byte encoding and four in
        // UTF-16.
        if (line.end - line.contentEnd == 2 * unit)
            return Encode("\r\n");
        const std::string first = m_bytes.substr(line.contentEnd, unit);
        return first == Encode("\r") ? Encode("\r") : Encode("\n");
    }
    return Encode("\r\n");
}

std::string IniDocument::WithValue(std::string_view section, std::string_view key,
                                   std::string_view value) const {
    const bool wide = m_encoding == TextEncoding::Utf16LE || m_encoding == TextEncoding::Utf16BE;
    // An odd byte at the end would shift all appended UTF-16 text by half a unit. The added zero
    // byte makes the length even, so the repeated call does not come here again.
    if (wide && (m_bytes.size() - m_bomLength) % 2 != 0) // complete a broken last unit first
        return Parse(m_bytes + '\0', m_codePage).WithValue(section, key, value);
    const std::string eol = LineEnd();
    const std::string cleanValue = OneLine(value);
    const Section* found = FindSection(section);
    if (!found) {
        std::string out = m_bytes;
        if (!m_lines.empty()) {
            // Ends an unfinished last line, then sets the new section apart by an empty line
            // unless the file already ends in a blank one. A file holding just "[A]" becomes
            // "[A]", an empty line, the new header and the key; a file without lines gets no line
            // before the header.
            if (m_lines.back().end == m_lines.back().contentEnd)
                out += eol;
            if (m_lines.back().kind != Line::Kind::Blank)
                out += eol;
        }
        out += Encode("[" + OneLine(Trim(section)) + "]") + eol;
        out += Encode(OneLine(Trim(key)) + "=" + cleanValue) + eol;
        return out;
    }
    if (const std::optional<std::size_t> keyLine = FindKeyLine(*found, key)) {
        const Line& line = m_lines[*keyLine];
        // The whole text of the line is replaced, so blanks around the name and quotes around the
        // old value go. The name keeps the spelling of the file, and the line end stays as it was.
        std::string out = m_bytes.substr(0, line.begin);
        out += Encode(line.name + "=" + cleanValue);
        out.append(m_bytes, line.contentEnd, std::string::npos);
        return out;
    }
    // A new key goes after the section's last line that is not blank.
    std::size_t anchor = found->headerLine;
    // Comments count as content, so the key lands below them but above the blank lines that part
    // this section from the next. In an empty section it follows the header directly.
    for (std::size_t i = found->headerLine + 1; i < found->bodyEnd; ++i)
        if (m_lines[i].kind != Line::Kind::Blank)
            anchor = i;
    const Line& after = m_lines[anchor];
    const std::string newLine = Encode(OneLine(Trim(key)) + "=" + cleanValue);
    std::string out = m_bytes.substr(0, after.end);
    // Without a line end the anchor is the last line of the file, so the line end goes before the
    // new key and the file still ends without one.
    if (after.end == after.contentEnd)
        out += eol + newLine;
    else
        out += newLine + eol;
    out.append(m_bytes, after.end, std::string::npos);
    return out;
}

std::optional<std::string> IniDocument::WithSectionEmptied(std::string_view section) const {
    const Section* found = FindSection(section);
    if (!found)
        return std::nullopt;
    std::string out = m_bytes.substr(0, m_lines[found->headerLine].end);
    // Of the body only the blank lines survive, which keeps the spacing before the next section;
    // keys, bare lines and comments are dropped.
    for (std::size_t i = found->headerLine + 1; i < found->bodyEnd; ++i)
        if (m_lines[i].kind == Line::Kind::Blank)
            out.append(m_bytes, m_lines[i].begin, m_lines[i].end - m_lines[i].begin);
    // Copying resumes at the next header, or at the end of the bytes when this is the last
    // section, where nothing is left to add.
    const std::size_t rest =
        found->bodyEnd < m_lines.size() ? m_lines[found->bodyEnd].begin : m_bytes.size();
    out.append(m_bytes, rest, std::string::npos);
    return out;
}

} // namespace qv
