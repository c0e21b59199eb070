#include "platform/text/CaseMapping.h"

#include <windows.h>

// The system's case tables: LCMapStringW with linguistic casing in the invariant locale,
// Unicode's simple (one character to one) mappings without a language's own rules. The
// plain tables, which file names are compared by, leave letters such as the Kelvin sign
// and the dotted capital I alone. Folding is the lower case of the upper case.
namespace qv::casemap {
namespace {

char32_t Map(char32_t c, DWORD flags) {
    wchar_t in[2];
    int count = 1;
    if (c < 0x10000) {
        in[0] = static_cast<wchar_t>(c);
    } else {
        in[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        in[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        count = 2;
    }
    wchar_t out[2];
    if (LCMapStringW(LOCALE_INVARIANT, flags, in, count, out, count) != count)
        return c;
    if (count == 1)
        return out[0];
    if (out[0] < 0xD800 || out[0] > 0xDBFF || out[1] < 0xDC00 || out[1] > 0xDFFF)
        return c;
    return 0x10000 + ((static_cast<char32_t>(out[0]) - 0xD800) << 10) +
           (static_cast<char32_t>(out[1]) - 0xDC00);
}

} // namespace

char32_t Upper(char32_t c) {
    return Map(c, LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING);
}

char32_t Lower(char32_t c) {
    return Map(c, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING);
}

char32_t Fold(char32_t c) {
    return Lower(Upper(c));
}

} // namespace qv::casemap
