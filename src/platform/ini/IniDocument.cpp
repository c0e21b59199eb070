#include "platform/ini/IniDocument.h"

#include "platform/text/CodePage.h"
#include "platform/text/FoldedHash.h"
#include "platform/text/TextCase.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {
namespace {

using Kind = IniDocument::Line::Kind;

// For the few helpers that the parse runs on every line.
#define QV_EVERY_LINE [[gnu::always_inline]] inline

// ' ', '\t', '\v', '\f' and '\x1A'; most characters are told apart by one comparison.
QV_EVERY_LINE bool IsBlank(char c) {
    constexpr std::uint64_t Blanks =
        1ull << ' ' | 1ull << '\t' | 1ull << '\v' | 1ull << '\f' | 1ull << '\x1A';
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((Blanks >> byte) & 1) != 0;
}

QV_EVERY_LINE std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

QV_EVERY_LINE bool HasHighByte(std::string_view text) {
    return !IsAsciiText(text);
}

bool HasAsciiByte(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Folded names are compared often: plain ASCII is folded without ICU.
std::string Fold(std::string_view text) {
    if (HasHighByte(text))
        return FoldCase(text);
    std::string out(text);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

// The hash of a name's folded form when it is ASCII, folded in the same pass; nothing for
// a name with other characters.
QV_EVERY_LINE std::optional<std::uint32_t> AsciiNameHash(std::string_view name) {
    std::uint32_t hash = FoldedHashSeed;
    unsigned char high = 0;
    for (char c : name) {
        high |= static_cast<unsigned char>(c);
        hash = FoldedHashStep(hash, LowerAscii(c));
    }
    return high < 0x80 ? std::optional(hash) : std::nullopt;
}

// The folded form of a UTF-8 name being looked up, and its hash: short ASCII names are
// folded in place, without an allocation; others as Fold does it.
class FoldedName {
public:
    explicit FoldedName(std::string_view text) {
        if (text.size() <= sizeof m_inline) {
            // Folded and hashed in one pass; a name with other characters starts again.
            std::uint32_t hash = FoldedHashSeed;
            unsigned char high = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                high |= static_cast<unsigned char>(text[i]);
                m_inline[i] = LowerAscii(text[i]);
                hash = FoldedHashStep(hash, m_inline[i]);
            }
            if (high < 0x80) {
                m_view = std::string_view(m_inline, text.size());
                m_hash = hash;
                return;
            }
        }
        m_other = Fold(text);
        m_view = m_other;
        m_hash = HashOfFolded(m_view);
    }
    FoldedName(const FoldedName&) = delete;
    FoldedName& operator=(const FoldedName&) = delete;

    std::string_view View() const { return m_view; }
    std::uint32_t Hash() const { return m_hash; }

private:
    char m_inline[64];
    std::string m_other;
    std::string_view m_view;
    std::uint32_t m_hash{0};
};

// Whether a written name in ASCII folds to `folded`.
bool AsciiFoldsTo(std::string_view name, std::string_view folded) {
    if (name.size() != folded.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (LowerAscii(name[i]) != folded[i])
            return false;
    return true;
}

// The Windows functions read a line as a C string: a NUL character ends its text, and what
// follows up to the line end belongs to no name and no value.
std::string_view UpToNul(std::string_view line) {
    return line.substr(0, line.find('\0'));
}

struct LineParts {
    Kind kind{Kind::Blank};
    std::string_view name;
    std::string_view value;
};

// What a line's text (up to its first NUL) is, with its name and value. `findEquals`
// gives the position of the first '=' in the trimmed text.
template <typename FindEquals>
QV_EVERY_LINE LineParts ClassifyText(std::string_view line, FindEquals findEquals) {
    const std::string_view text = Trim(line);
    if (text.empty())
        return {};
    if (text.front() == ';')
        return {Kind::Comment, {}, {}};
    if (text.front() == '[')
        if (const std::size_t close = text.find(']'); close != std::string_view::npos)
            return {Kind::Section, Trim(text.substr(1, close - 1)), {}};
    if (const std::size_t eq = findEquals(text); eq != std::string_view::npos)
        return {Kind::Key, Trim(text.substr(0, eq)), Trim(text.substr(eq + 1))};
    return {Kind::Bare, text, {}};
}

LineParts Classify(std::string_view line) {
    return ClassifyText(line, [](std::string_view text) { return text.find('='); });
}

// The same for a line whose first '=' is known (npos: none).
QV_EVERY_LINE LineParts Classify(std::string_view line, std::size_t firstEquals) {
    return ClassifyText(line, [&](std::string_view text) {
        return firstEquals == std::string_view::npos
                   ? firstEquals
                   : firstEquals - static_cast<std::size_t>(text.data() - line.data());
    });
}

// The first NUL, LF or CR at or after `i`, or `size`; `equals` becomes the first '=' before
// it unless it was known already. Sixteen bytes at a time where the processor can.
QV_EVERY_LINE std::size_t FindStop(const char* data, std::size_t i, std::size_t size,
                                   std::size_t& equals) {
    constexpr std::size_t None = std::string_view::npos;
#if defined(__SSE2__)
    const __m128i nul = _mm_setzero_si128();
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i eq = _mm_set1_epi8('=');
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, nul), _mm_cmpeq_epi8(chunk, lf)),
                         _mm_cmpeq_epi8(chunk, cr))));
        if (equals == None) {
            // Only an '=' before the stop counts.
            const unsigned before = stops ? (stops & (0u - stops)) - 1 : 0xFFFFu;
            if (const auto found =
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, eq))) & before)
                equals = i + static_cast<std::size_t>(std::countr_zero(found));
        }
        if (stops)
            return i + static_cast<std::size_t>(std::countr_zero(stops));
    }
#endif
    for (; i < size; ++i) {
        const char c = data[i];
        if (c == '\0' || c == '\n' || c == '\r')
            break;
        if (c == '=' && equals == None)
            equals = i;
    }
    return i;
}

std::string_view DropQuotes(std::string_view value) {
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

// Whether every byte of a code page decodes on its own, ASCII bytes as themselves and the
// others to characters outside ASCII: then a line's structure ('[', ']', '=', ';', blanks,
// NUL) can be read from its bytes, and only names and values need decoding. Tried on a text
// that puts every ASCII byte before and after each high byte (a double-byte code page
// joins some of those pairs into one character).
bool ProbeAsciiApart(int codePage) {
    // Each high byte on its own, from one text where a NUL follows each.
    std::string singles;
    for (int high = 0x80; high <= 0xFF; ++high)
        singles += {static_cast<char>(high), '\0'};
    const std::string decoded = DecodeCodePage(singles, codePage);
    std::vector<std::string_view> alone;
    for (std::string_view rest = decoded; !rest.empty();) {
        const std::size_t nul = rest.find('\0');
        if (nul == std::string_view::npos)
            return false;
        alone.push_back(rest.substr(0, nul));
        rest.remove_prefix(nul + 1);
    }
    if (alone.size() != 0x80 || std::any_of(alone.begin(), alone.end(), HasAsciiByte))
        return false;
    std::string probe;
    std::string expected;
    for (int high = 0x80; high <= 0xFF; ++high) {
        for (int ascii = 0; ascii < 0x80; ++ascii) {
            const char h = static_cast<char>(high);
            const char a = static_cast<char>(ascii);
            probe += {h, a, h};
            expected += alone[high - 0x80];
            expected += a;
            expected += alone[high - 0x80];
        }
    }
    return DecodeCodePage(probe, codePage) == expected;
}

bool KeepsAsciiApart(int codePage) {
    static std::mutex lock;
    static std::vector<std::pair<int, bool>> known;
    const std::lock_guard guard(lock);
    for (const auto& [page, keeps] : known)
        if (page == codePage)
            return keeps;
    const bool keeps = ProbeAsciiApart(codePage);
    if (known.size() < 16)
        known.emplace_back(codePage, keeps);
    return keeps;
}

// Sections with up to this many keys are scanned; larger ones get a hash table.
constexpr std::size_t ScanLimit = 32;

// A power of two at least twice the entry count, so a probe always meets an empty slot.
std::size_t TableSize(std::size_t count) {
    return std::bit_ceil(count * 2);
}

bool FitsTable(std::size_t count) {
    return count < std::numeric_limits<std::uint32_t>::max() / 2;
}

// The entry in an open-addressing table (a slot holds its entry + 1, 0 when empty) with
// this hash for which `matches` holds.
template <typename HashOf, typename Matches>
std::optional<std::size_t> Probe(const std::uint32_t* slots, std::size_t slotCount,
                                 std::uint32_t hash, HashOf hashOf, Matches matches) {
    const std::size_t mask = slotCount - 1;
    for (std::size_t pos = hash & mask;; pos = (pos + 1) & mask) {
        const std::uint32_t slot = slots[pos];
        if (slot == 0)
            return std::nullopt;
        if (hashOf(slot - 1) == hash && matches(slot - 1))
            return slot - 1;
    }
}

// Puts an entry whose name is in no other entry of the table into it.
void FillOne(std::uint32_t* slots, std::size_t slotCount, std::size_t entry, std::uint32_t hash) {
    const std::size_t mask = slotCount - 1;
    std::size_t pos = hash & mask;
    while (slots[pos] != 0)
        pos = (pos + 1) & mask;
    slots[pos] = static_cast<std::uint32_t>(entry + 1);
}

// Fills an empty table with entries 0 .. count-1, whose names are all different.
template <typename HashOf>
void FillTable(std::uint32_t* slots, std::size_t slotCount, std::size_t count, HashOf hashOf) {
    for (std::size_t i = 0; i < count; ++i)
        FillOne(slots, slotCount, i, hashOf(i));
}

template <typename T> std::size_t HeldBytes(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

} // namespace

IniDocument IniDocument::Parse(std::string bytes, int codePage) {
    IniDocument doc;
    doc.m_bytes = std::move(bytes);
    doc.m_size =
        std::min<std::size_t>(doc.m_bytes.size(), std::numeric_limits<std::uint32_t>::max());
    doc.m_codePage = codePage;
    const DetectedEncoding detected = DetectByteOrderMark(doc.m_bytes);
    doc.m_encoding = detected.encoding;
    doc.m_bomLength = detected.bomLength;
    // (A file in plain ASCII needs no decoding at all, and no look at its code page.)
    doc.m_asciiTransparent = doc.m_encoding == TextEncoding::Utf8 ||
                             (doc.m_encoding == TextEncoding::CodePage &&
                              (!HasHighByte(std::string_view(doc.m_bytes).substr(0, doc.m_size)) ||
                               KeepsAsciiApart(codePage)));

    ParseState state;
    std::uint32_t lineNumber = 0;
    for (std::size_t pos = doc.m_bomLength; pos < doc.m_size;) {
        const Span span = doc.SpanAt(pos);
        doc.AddLine(span, ++lineNumber, state);
        pos = span.end;
    }
    doc.EndSection(state);
    doc.m_sections.shrink_to_fit();
    doc.m_keys.shrink_to_fit();
    doc.m_keySlots.shrink_to_fit();
    return doc;
}

IniDocument::Span IniDocument::SpanAt(std::size_t begin) const {
    const char* data = m_bytes.data();
    if (!IsWide()) {
        std::size_t equals = std::string_view::npos;
        std::size_t stop = FindStop(data, begin, m_size, equals);
        const std::size_t textEnd = stop;
        std::size_t known = 0; // an '=' after the NUL belongs to no key
        while (stop < m_size && data[stop] == '\0')
            stop = FindStop(data, stop + 1, m_size, known);
        std::size_t end = stop;
        if (stop < m_size)
            end += (data[stop] == '\r' && stop + 1 < m_size && data[stop + 1] == '\n') ? 2 : 1;
        return {begin, textEnd, stop, end, equals};
    }
    const bool bigEndian = m_encoding == TextEncoding::Utf16BE;
    auto unitAt = [&](std::size_t i) -> unsigned {
        const auto a = static_cast<unsigned char>(data[i]);
        const auto b = static_cast<unsigned char>(data[i + 1]);
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    for (std::size_t i = begin; i + 2 <= m_size; i += 2) {
        const unsigned c = unitAt(i);
        if (c != '\r' && c != '\n')
            continue;
        std::size_t end = i + 2;
        if (c == '\r' && end + 2 <= m_size && unitAt(end) == '\n')
            end += 2;
        return {begin, i, i, end, std::string_view::npos};
    }
    return {begin, m_size, m_size, m_size, std::string_view::npos};
}

std::string IniDocument::Decode(std::string_view raw) const {
    switch (m_encoding) {
    case TextEncoding::Utf8:
        return SanitizeUtf8(raw);
    case TextEncoding::Utf16LE:
        return DecodeUtf16(raw, false);
    case TextEncoding::Utf16BE:
        return DecodeUtf16(raw, true);
    case TextEncoding::CodePage:
        break;
    }
    return DecodeCodePage(raw, m_codePage);
}

bool IniDocument::NeedsDecoding(std::string_view content) const {
    return IsWide() || (!m_asciiTransparent && HasHighByte(content));
}

void IniDocument::ReadLine(const Span& span, LineRead& out) const {
    const std::string_view content(m_bytes.data() + span.begin, span.contentEnd - span.begin);
    if (NeedsDecoding(content)) {
        out.lineStore = Decode(content);
        const LineParts parts = Classify(UpToNul(out.lineStore));
        out.kind = parts.kind;
        out.name = parts.name;
        out.value = parts.value;
        return;
    }
    const LineParts parts = Classify(content.substr(0, span.textEnd - span.begin), span.EqualsAt());
    const auto utf8 = [&](std::string_view raw, std::string& store) -> std::string_view {
        if (!HasHighByte(raw))
            return raw;
        store = Decode(raw);
        return store;
    };
    out.kind = parts.kind;
    out.name = utf8(parts.name, out.nameStore);
    out.value = utf8(parts.value, out.valueStore);
}

void IniDocument::AddLine(const Span& span, std::uint32_t lineNumber, ParseState& state) {
    const std::string_view content(m_bytes.data() + span.begin, span.contentEnd - span.begin);
    std::string_view text = content.substr(0, span.textEnd - span.begin);
    const bool decoded = NeedsDecoding(content);
    if (decoded) {
        state.scratch = Decode(content);
        text = UpToNul(state.scratch);
    }
    const LineParts parts = decoded ? Classify(text) : Classify(text, span.EqualsAt());
    if (parts.kind == Kind::Section) {
        if (state.inKeptSection) {
            m_sections.back().bodyEnd = static_cast<std::uint32_t>(span.begin);
            EndSection(state);
        }
        if (decoded || !HasHighByte(parts.name))
            state.inKeptSection = AddSection(span, parts.name, lineNumber);
        else
            state.inKeptSection = AddSection(span, Decode(parts.name), lineNumber);
        return;
    }
    if (parts.kind != Kind::Key || !state.inKeptSection)
        return;
    std::optional<std::uint32_t> hash = AsciiNameHash(parts.name);
    std::string decodedName;
    if (!hash) {
        decodedName = decoded ? std::string(parts.name) : Decode(parts.name);
        hash = HashOfFolded(Fold(decodedName));
    }
    AddKey({static_cast<std::uint32_t>(span.begin), *hash},
           decodedName.empty() ? parts.name : std::string_view(decodedName), state);
}

// Of keys with one name in a section only the first is ever read, so later ones are not
// kept: a section holds as many keys as it has names.
void IniDocument::AddKey(const Key& key, std::string_view name, ParseState& state) {
    const std::size_t first = m_sections.back().firstKey;
    const std::size_t count = m_keys.size() - first;
    const auto hashOf = [&](std::size_t i) { return m_keys[first + i].hash; };
    const auto sameName = [&](std::size_t i) {
        return NameAtIs(m_keys[first + i].begin, FoldedName(name).View(), false);
    };
    if (state.keyTable.empty()) {
        const Key* keys = m_keys.data() + first;
        for (std::size_t i = 0; i < count; ++i)
            if (keys[i].hash == key.hash && sameName(i))
                return;
    } else if (Probe(state.keyTable.data(), state.keyTable.size(), key.hash, hashOf, sameName)) {
        return;
    }
    m_keys.push_back(key);
    const std::size_t kept = count + 1;
    if (kept <= ScanLimit)
        return;
    if (TableSize(kept) > state.keyTable.size()) {
        state.keyTable.assign(TableSize(kept), 0);
        FillTable(state.keyTable.data(), state.keyTable.size(), kept, hashOf);
    } else {
        FillOne(state.keyTable.data(), state.keyTable.size(), kept - 1, key.hash);
    }
}

void IniDocument::EndSection(ParseState& state) {
    if (state.keyTable.empty())
        return;
    m_sections.back().firstSlot = static_cast<std::uint32_t>(m_keySlots.size());
    m_keySlots.insert(m_keySlots.end(), state.keyTable.begin(), state.keyTable.end());
    state.keyTable.clear();
}

bool IniDocument::AddSection(const Span& span, std::string_view name, std::uint32_t lineNumber) {
    const FoldedName folded(name);
    const auto hashOf = [&](std::size_t i) { return m_sections[i].hash; };
    if (!m_sectionSlots.empty() && Probe(m_sectionSlots.data(), m_sectionSlots.size(),
                                         folded.Hash(), hashOf, [&](std::size_t i) {
                                             return NameAtIs(m_sections[i].headerBegin,
                                                             folded.View(), true);
                                         }))
        return false;
    if (!FitsTable(m_sections.size() + 1))
        return false;
    m_sections.push_back({static_cast<std::uint32_t>(span.begin),
                          static_cast<std::uint32_t>(m_size), folded.Hash(), lineNumber,
                          static_cast<std::uint32_t>(m_keys.size()), 0});
    if (TableSize(m_sections.size()) > m_sectionSlots.size()) {
        // Grown by doubling; the kept names are all different.
        m_sectionSlots.assign(std::max<std::size_t>(16, TableSize(m_sections.size())), 0);
        FillTable(m_sectionSlots.data(), m_sectionSlots.size(), m_sections.size(), hashOf);
    } else {
        FillOne(m_sectionSlots.data(), m_sectionSlots.size(), m_sections.size() - 1, folded.Hash());
    }
    return true;
}

// Most names are ASCII in an 8-bit file: they are compared in the bytes as they stand,
// without reading the line. The line at `begin` is known to be a key or a section header,
// so its name ends at the first '=' or ']'.
std::optional<bool> IniDocument::AsciiNameAtIs(std::size_t begin, std::string_view folded,
                                               bool header) const {
    if (IsWide())
        return std::nullopt;
    const char end = header ? ']' : '=';
    const char* at = m_bytes.data() + begin;
    const char* const stop = m_bytes.data() + m_size;
    while (at < stop && IsBlank(*at))
        ++at;
    if (header) {
        if (at == stop || *at != '[')
            return std::nullopt;
        ++at;
        while (at < stop && IsBlank(*at))
            ++at;
    }
    // The name and at least its end must follow.
    if (static_cast<std::size_t>(stop - at) <= folded.size())
        return std::nullopt;
    for (const char want : folded) {
        const char c = *at++;
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
        // A name never holds its own end.
        if (want == end || LowerAscii(c) != want)
            return false;
    }
    while (at < stop && IsBlank(*at))
        ++at;
    if (at == stop || static_cast<unsigned char>(*at) >= 0x80)
        return std::nullopt;
    return *at == end;
}

bool IniDocument::NameAtIs(std::size_t begin, std::string_view folded, bool header) const {
    if (const std::optional<bool> quick = AsciiNameAtIs(begin, folded, header))
        return *quick;
    LineRead line;
    ReadLine(SpanAt(begin), line);
    return HasHighByte(line.name) ? Fold(line.name) == folded : AsciiFoldsTo(line.name, folded);
}

std::size_t IniDocument::KeyCount(std::size_t sectionNumber) const {
    const std::size_t next = sectionNumber + 1 < m_sections.size()
                                 ? m_sections[sectionNumber + 1].firstKey
                                 : m_keys.size();
    return next - m_sections[sectionNumber].firstKey;
}

std::size_t IniDocument::BodyBegin(std::size_t sectionNumber) const {
    return SpanAt(m_sections[sectionNumber].headerBegin).end;
}

std::size_t IniDocument::IndexBytes() const {
    return HeldBytes(m_sections) + HeldBytes(m_keys) + HeldBytes(m_keySlots) +
           HeldBytes(m_sectionSlots);
}

const IniDocument::Section* IniDocument::FindSection(std::string_view name) const {
    const FoldedName folded(Trim(name));
    const std::string_view text = folded.View();
    const std::uint32_t hash = folded.Hash();
    const auto matches = [&](std::size_t i) {
        return NameAtIs(m_sections[i].headerBegin, text, true);
    };
    // Every kept section is in the table, which the first one creates.
    if (m_sectionSlots.empty())
        return nullptr;
    const std::optional<std::size_t> found = Probe(
        m_sectionSlots.data(), m_sectionSlots.size(), hash,
        [&](std::size_t i) { return m_sections[i].hash; }, matches);
    return found ? &m_sections[*found] : nullptr;
}

std::optional<std::size_t> IniDocument::FindKey(std::size_t sectionNumber,
                                                std::string_view key) const {
    const FoldedName folded(Trim(key));
    const std::string_view text = folded.View();
    const std::uint32_t hash = folded.Hash();
    const Section& section = m_sections[sectionNumber];
    const Key* keys = m_keys.data() + section.firstKey;
    const std::size_t count = KeyCount(sectionNumber);
    const auto matches = [&](std::size_t i) { return NameAtIs(keys[i].begin, text, false); };
    std::optional<std::size_t> found;
    if (count <= ScanLimit || !FitsTable(count)) {
        for (std::size_t i = 0; i < count && !found; ++i)
            if (keys[i].hash == hash && matches(i))
                found = i;
    } else {
        found = Probe(
            m_keySlots.data() + section.firstSlot, TableSize(count), hash,
            [&](std::size_t i) { return keys[i].hash; }, matches);
    }
    return found ? std::optional<std::size_t>(section.firstKey + *found) : std::nullopt;
}

std::optional<std::string> IniDocument::FindValue(std::string_view section,
                                                  std::string_view key) const {
    const std::optional<std::size_t> number = SectionNumber(section);
    return number ? FindValueIn(*number, key) : std::nullopt;
}

std::optional<std::size_t> IniDocument::SectionNumber(std::string_view section) const {
    const Section* found = FindSection(section);
    return found ? std::optional<std::size_t>(static_cast<std::size_t>(found - m_sections.data()))
                 : std::nullopt;
}

std::optional<std::string> IniDocument::FindValueIn(std::size_t sectionNumber,
                                                    std::string_view key) const {
    if (sectionNumber >= m_sections.size())
        return std::nullopt;
    const std::optional<std::size_t> found = FindKey(sectionNumber, key);
    if (!found)
        return std::nullopt;
    const Span span = SpanAt(m_keys[*found].begin);
    const std::string_view content(m_bytes.data() + span.begin, span.contentEnd - span.begin);
    if (span.equals != std::string_view::npos && !NeedsDecoding(content)) {
        // The line is a key: its value is what follows its first '=', blanks dropped.
        const std::string_view value = Trim(
            std::string_view(m_bytes.data() + span.equals + 1, span.textEnd - (span.equals + 1)));
        if (!HasHighByte(value))
            return std::string(DropQuotes(value));
        const std::string decoded = Decode(value);
        return std::string(DropQuotes(decoded));
    }
    LineRead line;
    ReadLine(span, line);
    return std::string(DropQuotes(line.value));
}

std::size_t IniDocument::LinesBetween(std::size_t from, std::size_t to) const {
    std::size_t count = 0;
    for (std::size_t pos = from; pos < to; pos = SpanAt(pos).end)
        ++count;
    return count;
}

std::optional<std::size_t> IniDocument::SectionLineNumber(std::string_view section) const {
    const Section* found = FindSection(section);
    return found ? std::optional<std::size_t>(found->lineNumber) : std::nullopt;
}

std::optional<std::size_t> IniDocument::KeyLineNumber(std::string_view section,
                                                      std::string_view key) const {
    const std::optional<std::size_t> number = SectionNumber(section);
    if (!number)
        return std::nullopt;
    const std::optional<std::size_t> found = FindKey(*number, key);
    if (!found)
        return std::nullopt;
    const Section& header = m_sections[*number];
    return header.lineNumber + LinesBetween(header.headerBegin, m_keys[*found].begin);
}

std::vector<IniDocument::Line> IniDocument::Lines() const {
    std::vector<Line> out;
    LineRead read;
    for (std::size_t pos = m_bomLength; pos < m_size;) {
        const Span span = SpanAt(pos);
        ReadLine(span, read);
        out.push_back({read.kind, span.begin, span.contentEnd, span.end, std::string(read.name),
                       std::string(read.value)});
        pos = span.end;
    }
    return out;
}

std::optional<std::vector<std::string>> IniDocument::SectionLines(std::string_view section) const {
    std::vector<std::string> out;
    const bool found = VisitSectionLines(
        section, [&](std::string_view name, std::optional<std::string_view> value) {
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
    const std::optional<std::size_t> number = SectionNumber(section);
    if (!number)
        return false;
    LineRead line;
    for (std::size_t pos = BodyBegin(*number), end = BodyEnd(*number); pos < end;) {
        const Span span = SpanAt(pos);
        ReadLine(span, line);
        if (line.kind == Kind::Key) {
            if (!visit(line.name, line.value))
                break;
        } else if (line.kind == Kind::Bare) {
            if (!visit(line.name, std::nullopt))
                break;
        }
        pos = span.end;
    }
    return true;
}

std::string IniDocument::Encode(std::string_view utf8) const {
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
    if (m_bomLength >= m_size)
        return Encode("\r\n");
    const Span first = SpanAt(m_bomLength);
    if (first.end == first.contentEnd) // the only line, without a line end
        return Encode("\r\n");
    const std::size_t unit = IsWide() ? 2 : 1;
    if (first.end - first.contentEnd == 2 * unit)
        return Encode("\r\n");
    const std::string end = m_bytes.substr(first.contentEnd, unit);
    return end == Encode("\r") ? Encode("\r") : Encode("\n");
}

std::string IniDocument::WithValue(std::string_view section, std::string_view key,
                                   std::string_view value) const {
    if (IsWide() && (m_bytes.size() - m_bomLength) % 2 != 0) // complete a broken last unit first
        return Parse(m_bytes + '\0', m_codePage).WithValue(section, key, value);
    const std::string eol = LineEnd();
    const std::string cleanValue = OneLine(value);
    const std::optional<std::size_t> number = SectionNumber(section);
    LineRead line;
    if (!number) {
        std::string out = m_bytes;
        if (m_bomLength < m_size) {
            // The last line: from the last header on, the one that reaches the end.
            Span last;
            for (std::size_t pos = m_sections.empty() ? m_bomLength : m_sections.back().headerBegin;
                 pos < m_size; pos = last.end)
                last = SpanAt(pos);
            ReadLine(last, line);
            if (last.end == last.contentEnd)
                out += eol;
            if (line.kind != Kind::Blank)
                out += eol;
        }
        out += Encode("[" + OneLine(Trim(section)) + "]") + eol;
        out += Encode(OneLine(Trim(key)) + "=" + cleanValue) + eol;
        return out;
    }
    if (const std::optional<std::size_t> found = FindKey(*number, key)) {
        const Span span = SpanAt(m_keys[*found].begin);
        ReadLine(span, line);
        std::string out = m_bytes.substr(0, span.begin);
        out += Encode(std::string(line.name) + "=" + cleanValue);
        out.append(m_bytes, span.contentEnd, std::string::npos);
        return out;
    }
    // A new key goes after the section's last line that is not blank.
    Span after = SpanAt(m_sections[*number].headerBegin);
    for (std::size_t pos = after.end, end = BodyEnd(*number); pos < end;) {
        const Span span = SpanAt(pos);
        ReadLine(span, line);
        if (line.kind != Kind::Blank)
            after = span;
        pos = span.end;
    }
    const std::string newLine = Encode(OneLine(Trim(key)) + "=" + cleanValue);
    std::string out = m_bytes.substr(0, after.end);
    if (after.end == after.contentEnd)
        out += eol + newLine;
    else
        out += newLine + eol;
    out.append(m_bytes, after.end, std::string::npos);
    return out;
}

std::optional<std::string> IniDocument::WithSectionEmptied(std::string_view section) const {
    const std::optional<std::size_t> number = SectionNumber(section);
    if (!number)
        return std::nullopt;
    const std::size_t bodyBegin = BodyBegin(*number);
    const std::size_t bodyEnd = BodyEnd(*number);
    std::string out = m_bytes.substr(0, bodyBegin);
    LineRead line;
    for (std::size_t pos = bodyBegin; pos < bodyEnd;) {
        const Span span = SpanAt(pos);
        ReadLine(span, line);
        if (line.kind == Kind::Blank)
            out.append(m_bytes, span.begin, span.end - span.begin);
        pos = span.end;
    }
    out.append(m_bytes, bodyEnd, std::string::npos);
    return out;
}

} // namespace qv
