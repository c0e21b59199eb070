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
// NUL) can be read from its bytes, and only names and values need decoding. A code page of
// more than one byte a character is tried on a text that puts every ASCII byte before and
// after each high byte (a double-byte code page joins some of those pairs into one character).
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
    if (IsSingleByteCodePage(codePage)) {
        // No byte joins another: the ASCII bytes need only decode as themselves (beside a
        // high byte, so that the text is decoded at all).
        std::string ascii;
        for (int c = 1; c < 0x80; ++c)
            ascii += static_cast<char>(c);
        return DecodeCodePage("\x80" + ascii, codePage) == std::string(alone[0]) + ascii;
    }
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

// The answer for a code page, probed once (with `probe`) or only looked up (without: nothing
// when it is not known yet).
std::optional<bool> KeepsAsciiApart(int codePage, bool probe) {
    static std::mutex lock;
    static std::vector<std::pair<int, bool>> known;
    const std::lock_guard guard(lock);
    for (const auto& [page, keeps] : known)
        if (page == codePage)
            return keeps;
    if (!probe)
        return std::nullopt;
    const bool keeps = ProbeAsciiApart(codePage);
    if (known.size() < 16)
        known.emplace_back(codePage, keeps);
    return keeps;
}

// Files up to this size are looked at for a byte over 0x7F before their code page is probed
// (which opens its converter); larger ones have the code page probed first.
constexpr std::size_t ScannedBeforeProbe = 64u << 10;

// Whether a file in an 8-bit code page can be read from its bytes as they stand (see
// IniDocument::m_asciiTransparent). A file in plain ASCII needs no look at its code page.
bool ReadableAsBytes(std::string_view text, int codePage) {
    if (const std::optional<bool> known = KeepsAsciiApart(codePage, false))
        return *known || !HasHighByte(text);
    if (text.size() <= ScannedBeforeProbe && !HasHighByte(text))
        return true;
    return *KeepsAsciiApart(codePage, true) || !HasHighByte(text);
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

IniDocument IniDocument::Parse(FileBytes bytes, int codePage) {
    IniDocument doc;
    doc.m_bytes = std::move(bytes);
    const std::string_view text = doc.Bytes();
    doc.m_size = std::min<std::size_t>(text.size(), std::numeric_limits<std::uint32_t>::max());
    doc.m_codePage = codePage;
    const DetectedEncoding detected = DetectByteOrderMark(text);
    doc.m_encoding = detected.encoding;
    doc.m_bomLength = detected.bomLength;
    doc.m_asciiTransparent = doc.m_encoding == TextEncoding::Utf8 ||
                             (doc.m_encoding == TextEncoding::CodePage &&
                              ReadableAsBytes(text.substr(0, doc.m_size), codePage));

    ParseState state;
    if (doc.IsWide() || !doc.m_asciiTransparent)
        doc.FindHeadersByLine(state);
    else
        doc.FindHeadersInBytes(state);
    doc.m_sections.shrink_to_fit();
    doc.m_lazy = std::make_unique<Lazy>();
    doc.m_lazy->indexes = std::make_unique<std::atomic<const KeyIndex*>[]>(doc.m_sections.size());
    return doc;
}

// A header is a line whose text (up to its first NUL) starts with '[', blanks aside, and
// holds a ']'. Where every ASCII byte is a character of its own, each '[' that only blanks
// separate from a line end (or the start) begins one: the bytes between headers are looked
// at only by the search.
void IniDocument::FindHeadersInBytes(ParseState& state) {
    const char* data = m_bytes.Data();
    for (std::size_t pos = m_bomLength; pos < m_size;) {
        const void* found = std::memchr(data + pos, '[', m_size - pos);
        if (!found)
            break;
        const auto open = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        pos = open + 1;
        std::size_t begin = open;
        while (begin > m_bomLength && IsBlank(data[begin - 1]))
            --begin;
        if (begin > m_bomLength && data[begin - 1] != '\n' && data[begin - 1] != '\r')
            continue;
        std::size_t equals = std::string_view::npos;
        const std::size_t textEnd = FindStop(data, open + 1, m_size, equals);
        pos = textEnd;
        const void* close = std::memchr(data + open + 1, ']', textEnd - (open + 1));
        if (!close)
            continue;
        const auto nameEnd = static_cast<std::size_t>(static_cast<const char*>(close) - data);
        AddHeader(begin, Trim(std::string_view(data + open + 1, nameEnd - (open + 1))), false,
                  state);
    }
}

// Elsewhere (UTF-16, double-byte code pages) a line with characters outside ASCII is
// decoded first.
void IniDocument::FindHeadersByLine(ParseState& state) {
    for (std::size_t pos = m_bomLength; pos < m_size;) {
        const Span span = SpanAt(pos);
        pos = span.end;
        bool decoded = false;
        std::string_view name;
        if (KindAt(span, state, name, decoded) == Kind::Section)
            AddHeader(span.begin, name, decoded, state);
    }
}

void IniDocument::AddHeader(std::size_t begin, std::string_view name, bool decoded,
                            ParseState& state) {
    if (state.inKeptSection)
        m_sections.back().bodyEnd = static_cast<std::uint32_t>(begin);
    if (decoded || !HasHighByte(name))
        state.inKeptSection = AddSection(begin, name);
    else
        state.inKeptSection = AddSection(begin, Decode(name));
}

QV_EVERY_LINE IniDocument::Span IniDocument::SpanAt(std::size_t begin) const {
    const char* data = m_bytes.Data();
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
    const std::string_view content(m_bytes.Data() + span.begin, span.contentEnd - span.begin);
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

IniDocument::Line::Kind IniDocument::KindAt(const Span& span, ParseState& state,
                                            std::string_view& name, bool& decoded) const {
    std::string_view value;
    return KindAt(span, state, name, value, decoded);
}

QV_EVERY_LINE IniDocument::Line::Kind IniDocument::KindAt(const Span& span, ParseState& state,
                                                          std::string_view& name,
                                                          std::string_view& value,
                                                          bool& decoded) const {
    const std::string_view content(m_bytes.Data() + span.begin, span.contentEnd - span.begin);
    std::string_view text = content.substr(0, span.textEnd - span.begin);
    decoded = NeedsDecoding(content);
    if (decoded) {
        state.scratch = Decode(content);
        text = UpToNul(state.scratch);
    }
    const LineParts parts = decoded ? Classify(text) : Classify(text, span.EqualsAt());
    name = parts.name;
    value = parts.value;
    return parts.kind;
}

std::optional<std::uint32_t> IniDocument::KeyHashAt(const Span& span, ParseState& state) const {
    bool decoded = false;
    std::string_view name;
    if (KindAt(span, state, name, decoded) != Kind::Key)
        return std::nullopt;
    if (const std::optional<std::uint32_t> hash = AsciiNameHash(name))
        return hash;
    return HashOfFolded(Fold(decoded ? std::string(name) : Decode(name)));
}

template <typename T> T* IniDocument::Arena<T>::Take(std::size_t count) {
    constexpr std::size_t BlockSize = 1024;
    if (count > m_left) {
        const std::size_t size = std::max(count, BlockSize);
        m_blocks.push_back(std::make_unique<T[]>(size));
        m_next = m_blocks.back().get();
        m_left = size;
        m_held += size;
    }
    T* taken = m_next;
    m_next += count;
    m_left -= count;
    return taken;
}

// Of keys with one name in a section only the first is ever read, so later ones are not
// kept: an index holds as many keys as the section has names. Made under the lock.
IniDocument::KeyIndex IniDocument::MakeIndex(std::size_t sectionNumber) const {
    std::vector<Key>& keys = m_lazy->scratch;
    std::vector<std::uint32_t>& table = m_lazy->scratchTable;
    keys.clear();
    table.clear();
    const auto hashOf = [&](std::size_t i) { return keys[i].hash; };
    ParseState state;
    for (std::size_t pos = BodyBegin(sectionNumber), end = BodyEnd(sectionNumber); pos < end;) {
        const Span span = SpanAt(pos);
        pos = span.end;
        const std::optional<std::uint32_t> hash = KeyHashAt(span, state);
        if (!hash)
            continue;
        std::optional<FoldedName> name;
        const auto sameName = [&](std::size_t i) {
            if (!name) {
                LineRead line;
                ReadLine(span, line);
                name.emplace(line.name);
            }
            return NameAtIs(keys[i].begin, name->View(), false);
        };
        if (table.empty()) {
            bool known = false;
            for (std::size_t i = 0; i < keys.size() && !known; ++i)
                known = keys[i].hash == *hash && sameName(i);
            if (known)
                continue;
        } else if (Probe(table.data(), table.size(), *hash, hashOf, sameName)) {
            continue;
        }
        if (!FitsTable(keys.size() + 1))
            break;
        keys.push_back({static_cast<std::uint32_t>(span.begin), *hash});
        if (keys.size() <= ScanLimit)
            continue;
        if (TableSize(keys.size()) > table.size()) {
            table.assign(TableSize(keys.size()), 0);
            FillTable(table.data(), table.size(), keys.size(), hashOf);
        } else {
            FillOne(table.data(), table.size(), keys.size() - 1, *hash);
        }
    }
    KeyIndex index;
    index.count = keys.size();
    if (!keys.empty()) {
        Key* kept = m_lazy->keys.Take(keys.size());
        std::copy(keys.begin(), keys.end(), kept);
        index.keys = kept;
    }
    if (!table.empty()) {
        std::uint32_t* slots = m_lazy->tables.Take(table.size());
        std::copy(table.begin(), table.end(), slots);
        index.table = slots;
        index.tableSize = table.size();
    }
    return index;
}

const IniDocument::KeyIndex& IniDocument::IndexOf(std::size_t sectionNumber) const {
    std::atomic<const KeyIndex*>& slot = m_lazy->indexes[sectionNumber];
    if (const KeyIndex* known = slot.load(std::memory_order_acquire))
        return *known;
    const std::lock_guard guard(m_lazy->lock);
    if (const KeyIndex* known = slot.load(std::memory_order_relaxed))
        return *known;
    const KeyIndex* made = &m_lazy->made.emplace_back(MakeIndex(sectionNumber));
    slot.store(made, std::memory_order_release);
    return *made;
}

bool IniDocument::AddSection(std::size_t begin, std::string_view name) {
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
    m_sections.push_back(
        {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(m_size), folded.Hash()});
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
    const char* at = m_bytes.Data() + begin;
    const char* const stop = m_bytes.Data() + m_size;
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

std::size_t IniDocument::BodyBegin(std::size_t sectionNumber) const {
    return SpanAt(m_sections[sectionNumber].headerBegin).end;
}

std::size_t IniDocument::IndexBytes() const {
    std::size_t bytes = HeldBytes(m_sections) + HeldBytes(m_sectionSlots);
    if (m_lazy) {
        const std::lock_guard guard(m_lazy->lock);
        bytes += m_sections.size() * sizeof(std::atomic<const KeyIndex*>) +
                 m_lazy->made.size() * sizeof(KeyIndex) + m_lazy->keys.HeldBytes() +
                 m_lazy->tables.HeldBytes() + HeldBytes(m_lazy->scratch) +
                 HeldBytes(m_lazy->scratchTable) + HeldBytes(m_lazy->lineNumbers);
    }
    return bytes;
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
    const KeyIndex& index = IndexOf(sectionNumber);
    const Key* keys = index.keys;
    const auto matches = [&](std::size_t i) { return NameAtIs(keys[i].begin, text, false); };
    std::optional<std::size_t> found;
    if (index.tableSize == 0) {
        for (std::size_t i = 0; i < index.count && !found; ++i)
            if (keys[i].hash == hash && matches(i))
                found = i;
    } else {
        found = Probe(
            index.table, index.tableSize, hash, [&](std::size_t i) { return keys[i].hash; },
            matches);
    }
    return found ? std::optional<std::size_t>(keys[*found].begin) : std::nullopt;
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

std::string IniDocument::ValueOf(const Span& span) const {
    DecodedTexts decoded;
    const std::string_view value = ValueViewOf(span, decoded);
    if (!decoded.empty() && value.size() == decoded.front().size())
        return std::move(decoded.front());
    return std::string(value);
}

std::string_view IniDocument::ValueViewOf(const Span& span, DecodedTexts& decoded) const {
    const std::string_view content(m_bytes.Data() + span.begin, span.contentEnd - span.begin);
    if (span.equals != std::string_view::npos && !NeedsDecoding(content)) {
        // The line is a key: its value is what follows its first '=', blanks dropped.
        const std::string_view value = Trim(
            std::string_view(m_bytes.Data() + span.equals + 1, span.textEnd - (span.equals + 1)));
        if (!HasHighByte(value))
            return DropQuotes(value);
        return DropQuotes(decoded.emplace_front(Decode(value)));
    }
    LineRead line;
    ReadLine(span, line);
    return DropQuotes(decoded.emplace_front(line.value));
}

std::optional<std::string> IniDocument::FindValueIn(std::size_t sectionNumber,
                                                    std::string_view key) const {
    if (sectionNumber >= m_sections.size())
        return std::nullopt;
    const std::optional<std::size_t> found = FindKey(sectionNumber, key);
    if (!found)
        return std::nullopt;
    return ValueOf(SpanAt(*found));
}

IniKeyNames::IniKeyNames(std::span<const std::string_view> names)
    : m_given(names.begin(), names.end()) {
    m_nameOf.reserve(names.size());
    for (const std::string_view name : names) {
        const FoldedName folded(Trim(name));
        std::size_t same = 0;
        while (same < m_names.size() &&
               (m_names[same].hash != folded.Hash() || m_names[same].folded != folded.View()))
            ++same;
        if (same == m_names.size())
            m_names.push_back({std::string(folded.View()), folded.Hash()});
        m_nameOf.push_back(same);
    }
    if (m_names.size() > 8) {
        m_slots.assign(TableSize(m_names.size()), 0);
        FillTable(m_slots.data(), m_slots.size(), m_names.size(),
                  [&](std::size_t i) { return m_names[i].hash; });
    }
}

std::vector<std::optional<std::string>>
IniDocument::FindValuesIn(std::size_t sectionNumber, std::span<const std::string_view> keys) const {
    return FindValuesIn(sectionNumber, IniKeyNames(keys));
}

std::vector<std::optional<std::string>> IniDocument::FindValuesIn(std::size_t sectionNumber,
                                                                  const IniKeyNames& keys) const {
    std::vector<std::optional<std::string_view>> views(keys.Count());
    DecodedTexts decoded;
    FindViewsIn(sectionNumber, keys, views, decoded);
    std::vector<std::optional<std::string>> values(keys.Count());
    for (std::size_t i = 0; i < keys.Count(); ++i)
        if (views[i])
            values[i].emplace(*views[i]);
    return values;
}

void IniDocument::FindViewsIn(std::size_t sectionNumber, const IniKeyNames& keys,
                              std::span<std::optional<std::string_view>> values,
                              DecodedTexts& decoded) const {
    std::fill(values.begin(), values.end(), std::nullopt);
    if (sectionNumber >= m_sections.size() || keys.Count() == 0)
        return;
    const std::vector<IniKeyNames::Folded>& wanted = keys.m_names;
    // A name given twice is looked for once, and its value copied.
    const bool distinct = wanted.size() == keys.Count();
    std::vector<std::optional<std::string_view>> others(distinct ? 0 : wanted.size());
    const std::span<std::optional<std::string_view>> found =
        distinct ? values : std::span<std::optional<std::string_view>>(others);
    std::size_t left = wanted.size();
    ParseState state;
    for (std::size_t pos = BodyBegin(sectionNumber), end = BodyEnd(sectionNumber);
         pos < end && left > 0;) {
        const Span span = SpanAt(pos);
        pos = span.end;
        bool decodedLine = false;
        std::string_view name, value;
        if (KindAt(span, state, name, value, decodedLine) != Kind::Key)
            continue;
        // The line's name is compared as it stands where it is ASCII, else folded. A line of
        // ASCII bytes has its name and value in ASCII.
        const bool asciiLine =
            !decodedLine &&
            IsAsciiText(std::string_view(m_bytes.Data() + span.begin, span.textEnd - span.begin));
        const bool ascii = asciiLine || (!decodedLine && !HasHighByte(name));
        std::string folded;
        if (!ascii)
            folded = Fold(decodedLine ? std::string(name) : Decode(name));
        const auto sameName = [&](std::size_t i) {
            return ascii ? AsciiFoldsTo(name, wanted[i].folded) : folded == wanted[i].folded;
        };
        std::optional<std::size_t> match;
        if (keys.m_slots.empty()) {
            for (std::size_t i = 0; i < wanted.size() && !match; ++i)
                if (sameName(i))
                    match = i;
        } else {
            const std::uint32_t hash = ascii ? *AsciiNameHash(name) : HashOfFolded(folded);
            match = Probe(
                keys.m_slots.data(), keys.m_slots.size(), hash,
                [&](std::size_t i) { return wanted[i].hash; }, sameName);
        }
        // The first key of a name is the one a read takes.
        if (!match || found[*match])
            continue;
        // A value read from a decoded line, or with characters to decode, is kept.
        if (decodedLine)
            found[*match] = DropQuotes(decoded.emplace_front(value));
        else if (!asciiLine && HasHighByte(value))
            found[*match] = DropQuotes(decoded.emplace_front(Decode(value)));
        else
            found[*match] = DropQuotes(value);
        --left;
    }
    if (!distinct)
        for (std::size_t i = 0; i < keys.Count(); ++i)
            values[i] = found[keys.m_nameOf[i]];
}

std::size_t IniDocument::LinesBetween(std::size_t from, std::size_t to) const {
    std::size_t count = 0;
    for (std::size_t pos = from; pos < to; pos = SpanAt(pos).end)
        ++count;
    return count;
}

// Counted for every kept section at the first question, in one pass over the lines.
std::size_t IniDocument::HeaderLineNumber(std::size_t sectionNumber) const {
    if (!m_lazy->numbered.load(std::memory_order_acquire)) {
        const std::lock_guard guard(m_lazy->lock);
        if (!m_lazy->numbered.load(std::memory_order_relaxed)) {
            std::vector<std::uint32_t>& numbers = m_lazy->lineNumbers;
            numbers.clear();
            std::size_t line = 1;
            std::size_t pos = m_bomLength;
            for (const Section& section : m_sections) {
                line += LinesBetween(pos, section.headerBegin);
                pos = section.headerBegin;
                numbers.push_back(static_cast<std::uint32_t>(line));
            }
            m_lazy->numbered.store(true, std::memory_order_release);
        }
    }
    return m_lazy->lineNumbers[sectionNumber];
}

std::optional<std::size_t> IniDocument::SectionLineNumber(std::string_view section) const {
    const std::optional<std::size_t> number = SectionNumber(section);
    return number ? std::optional<std::size_t>(HeaderLineNumber(*number)) : std::nullopt;
}

std::optional<std::size_t> IniDocument::KeyLineNumber(std::string_view section,
                                                      std::string_view key) const {
    const std::optional<std::size_t> number = SectionNumber(section);
    if (!number)
        return std::nullopt;
    const std::optional<std::size_t> found = FindKey(*number, key);
    if (!found)
        return std::nullopt;
    return HeaderLineNumber(*number) + LinesBetween(m_sections[*number].headerBegin, *found);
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
    const std::string end(Bytes().substr(first.contentEnd, unit));
    return end == Encode("\r") ? Encode("\r") : Encode("\n");
}

std::string IniDocument::WithValue(std::string_view section, std::string_view key,
                                   std::string_view value) const {
    if (IsWide() && (m_bytes.Size() - m_bomLength) % 2 != 0) // complete a broken last unit first
        return Parse(std::string(Bytes()) + '\0', m_codePage).WithValue(section, key, value);
    const std::string eol = LineEnd();
    const std::string cleanValue = OneLine(value);
    const std::optional<std::size_t> number = SectionNumber(section);
    LineRead line;
    if (!number)
        return WithSectionAppended(section) + Encode(OneLine(Trim(key)) + "=" + cleanValue) + eol;
    if (const std::optional<std::size_t> found = FindKey(*number, key)) {
        const Span span = SpanAt(*found);
        ReadLine(span, line);
        std::string out(Bytes().substr(0, span.begin));
        out += Encode(std::string(line.name) + "=" + cleanValue);
        out.append(Bytes().substr(span.contentEnd));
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
    std::string out(Bytes().substr(0, after.end));
    if (after.end == after.contentEnd)
        out += eol + newLine;
    else
        out += newLine + eol;
    out.append(Bytes().substr(after.end));
    return out;
}

std::string IniDocument::WithSectionAppended(std::string_view section) const {
    if (IsWide() && (Bytes().size() - m_bomLength) % 2 != 0) // complete a broken last unit first
        return Parse(std::string(Bytes()) + '\0', m_codePage).WithSectionAppended(section);
    const std::string eol = LineEnd();
    std::string out(Bytes());
    if (m_bomLength < m_size) {
        // The last line: from the last header on, the one that reaches the end. The new
        // header follows it on a line of its own, with no blank line between (as Windows
        // writes a new section).
        Span last;
        for (std::size_t pos = m_sections.empty() ? m_bomLength : m_sections.back().headerBegin;
             pos < m_size; pos = last.end)
            last = SpanAt(pos);
        if (last.end == last.contentEnd)
            out += eol;
    }
    out += Encode("[" + OneLine(Trim(section)) + "]") + eol;
    return out;
}

std::string IniDocument::WithSectionEmptied(std::string_view section) const {
    const std::optional<std::size_t> number = SectionNumber(section);
    if (!number)
        return WithSectionAppended(section);
    const std::size_t bodyBegin = BodyBegin(*number);
    const std::size_t bodyEnd = BodyEnd(*number);
    std::string out(Bytes().substr(0, bodyBegin));
    LineRead line;
    for (std::size_t pos = bodyBegin; pos < bodyEnd;) {
        const Span span = SpanAt(pos);
        ReadLine(span, line);
        if (line.kind == Kind::Blank)
            out.append(Bytes().substr(span.begin, span.end - span.begin));
        pos = span.end;
    }
    out.append(Bytes().substr(bodyEnd));
    return out;
}

} // namespace qv
