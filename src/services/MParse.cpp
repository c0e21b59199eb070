#include "services/MParse.h"

#include "platform/base/Error.h"
#include "platform/text/TextEncoding.h"
#include "services/Utf8Chars.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace qv {

namespace {

constexpr std::size_t MaxTextLength = INT16_MAX;
constexpr char32_t Quote = U'"';

// The one cursor of the program: every caller of GetToken shares it. Positions count
// characters from 1; the position may stand one past the end. A text of ASCII bytes only
// (the usual definition line) is not decoded: its characters are its bytes.
struct Cursor {
    std::string text;
    bool ascii{true};
    Utf8Chars chars; // the characters of a text that is not all ASCII
    int position{0};
    int length{0};

    bool HoldsText() const { return !text.empty(); }
    char32_t At(int i) const {
        const auto index = static_cast<std::size_t>(i - 1);
        return ascii ? static_cast<unsigned char>(text[index]) : chars.codes[index];
    }
    std::string Slice(int from, int to) const {
        if (ascii)
            return text.substr(static_cast<std::size_t>(from - 1),
                               static_cast<std::size_t>(to - from));
        const std::size_t first = chars.offsets[static_cast<std::size_t>(from - 1)];
        const std::size_t last = chars.offsets[static_cast<std::size_t>(to - 1)];
        return text.substr(first, last - first);
    }
    void Start(std::string_view newText) {
        text.assign(newText);
        ascii = IsAsciiText(text);
        if (ascii) {
            if (!chars.codes.empty() || !chars.offsets.empty())
                chars = {};
            length = static_cast<int>(text.size());
        } else {
            chars = DecodeUtf8(text);
            length = static_cast<int>(chars.codes.size());
        }
        position = 1;
    }
};

Cursor g_cursor;

// The characters of a delimiter text: ASCII ones in a table, others (rare) in a sorted list.
class DelimiterSet {
public:
    explicit DelimiterSet(std::string_view delims) {
        for (std::size_t i = 0; i < delims.size(); ++i) {
            const auto byte = static_cast<unsigned char>(delims[i]);
            if (byte >= 0x80) {
                // An ASCII byte is always a character of its own, so the rest starts one.
                AddDecoded(delims.substr(i));
                return;
            }
            m_ascii[byte] = true;
        }
    }

    bool Contains(char32_t code) const {
        if (code < 0x80)
            return m_ascii[code];
        return !m_others.empty() && std::binary_search(m_others.begin(), m_others.end(), code);
    }

private:
    void AddDecoded(std::string_view rest) {
        for (const char32_t code : DecodeUtf8(rest).codes) {
            if (code < 0x80)
                m_ascii[code] = true;
            else
                m_others.push_back(code);
        }
        std::sort(m_others.begin(), m_others.end());
        m_others.erase(std::unique(m_others.begin(), m_others.end()), m_others.end());
    }

    std::array<bool, 0x80> m_ascii{};
    std::vector<char32_t> m_others;
};

// The first position at or after i whose character ends the token; past the end the empty
// character belongs to every set, so the scan stops at the length + 1 at the latest.
template <typename Ends> int ScanToDelimiter(const Cursor& cursor, int i, Ends ends) {
    while (i <= cursor.length && !ends(cursor.At(i)))
        ++i;
    return i;
}

// The first position at or after i whose character is not in the set, or 0 when only
// delimiters remain.
int ScanPastDelimiters(const Cursor& cursor, int i, const DelimiterSet& set) {
    for (;; ++i) {
        if (i > cursor.length)
            return 0;
        if (!set.Contains(cursor.At(i)))
            return i;
    }
}

} // namespace

std::string GetToken(std::string_view text, std::string& delims, int* start) {
    if (!text.empty()) {
        if (HasMoreCharsThan(text, MaxTextLength))
            throw OverflowError();
        g_cursor.Start(text);
    } else if (!g_cursor.HoldsText()) {
        return {};
    }

    delims.push_back('"');
    const DelimiterSet set(delims);

    const int s = ScanPastDelimiters(g_cursor, g_cursor.position, set);
    if (s == 0)
        return {};
    g_cursor.position = s;

    // A token that follows a double quote runs to the next double quote.
    const bool quoted = s > 1 && g_cursor.At(s - 1) == Quote;
    const int e =
        quoted ? ScanToDelimiter(g_cursor, s, [](char32_t c) { return c == Quote; })
               : ScanToDelimiter(g_cursor, s, [&set](char32_t c) { return set.Contains(c); });

    std::string token = g_cursor.Slice(s, e);
    if (start)
        *start = s;
    g_cursor.position = e;
    return token;
}

} // namespace qv
