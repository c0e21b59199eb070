#include "services/MParse.h"

#include "platform/Error.h"
#include "services/Utf8Chars.h"

#include <algorithm>
#include <cstdint>

namespace qv {

namespace {

constexpr std::size_t MaxTextLength = INT16_MAX;
constexpr char32_t Quote = U'"';

// The one cursor of the program: every caller of GetToken shares it. Positions count
// characters from 1; the position may stand one past the end.
struct Cursor {
    std::string text;
    Utf8Chars chars;
    int position{0};
    int length{0};

    bool holdsText() const { return !text.empty(); }
    char32_t at(int i) const { return chars.codes[static_cast<std::size_t>(i - 1)]; }
    std::string slice(int from, int to) const {
        const std::size_t first = chars.offsets[static_cast<std::size_t>(from - 1)];
        const std::size_t last = chars.offsets[static_cast<std::size_t>(to - 1)];
        return text.substr(first, last - first);
    }
};

Cursor g_cursor;

class DelimiterSet {
public:
    explicit DelimiterSet(std::string_view delims) : m_codes(DecodeUtf8(delims).codes) {
        std::sort(m_codes.begin(), m_codes.end());
        m_codes.erase(std::unique(m_codes.begin(), m_codes.end()), m_codes.end());
    }
    explicit DelimiterSet(char32_t only) : m_codes{only} {}

    bool contains(char32_t code) const {
        return std::binary_search(m_codes.begin(), m_codes.end(), code);
    }

private:
    std::vector<char32_t> m_codes;
};

// The first position at or after i whose character is in the set; past the end the empty
// character belongs to every set, so the scan stops at the length + 1 at the latest.
int ScanToDelimiter(const Cursor& cursor, int i, const DelimiterSet& set) {
    while (i <= cursor.length && !set.contains(cursor.at(i)))
        ++i;
    return i;
}

// The first position at or after i whose character is not in the set, or 0 when only
// delimiters remain.
int ScanPastDelimiters(const Cursor& cursor, int i, const DelimiterSet& set) {
    for (;; ++i) {
        if (i > cursor.length)
            return 0;
        if (!set.contains(cursor.at(i)))
            return i;
    }
}

} // namespace

std::string GetToken(std::string_view text, std::string& delims, int* start) {
    if (!text.empty()) {
        if (HasMoreCharsThan(text, MaxTextLength))
            throw OverflowError();
        g_cursor.text.assign(text);
        g_cursor.chars = DecodeUtf8(g_cursor.text);
        g_cursor.position = 1;
        g_cursor.length = static_cast<int>(g_cursor.chars.codes.size());
    } else if (!g_cursor.holdsText()) {
        return {};
    }

    delims.push_back('"');
    const DelimiterSet set(delims);

    const int s = ScanPastDelimiters(g_cursor, g_cursor.position, set);
    if (s == 0)
        return {};
    g_cursor.position = s;

    // A token that follows a double quote runs to the next double quote.
    const bool quoted = s > 1 && g_cursor.at(s - 1) == Quote;
    const int e = quoted ? ScanToDelimiter(g_cursor, s, DelimiterSet(Quote))
                         : ScanToDelimiter(g_cursor, s, set);

    std::string token = g_cursor.slice(s, e);
    if (start)
        *start = s;
    g_cursor.position = e;
    return token;
}

} // namespace qv
