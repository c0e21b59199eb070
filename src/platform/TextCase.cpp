/*
 * Changes or compares the case of UTF-8 text one code point at a time, independent of the locale.
 * The public functions differ only in the ICU mapping they hand to MapCodePoints.
 */
#include "platform/TextCase.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qv {
namespace {

// Applies a per-code-point mapping; malformed bytes are copied through unchanged.
template <typename Map> std::string MapCodePoints(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t begin = i;
        UChar32 c = 0;
        // Moves i past the sequence and sets c negative when it is malformed, so begin to i is the
        // span to copy.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            out.append(text.substr(begin, i - begin));
            continue;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(map(c)));
            continue;
        }
        const UChar32 mapped = map(c);
        char buffer[U8_MAX_LENGTH];
        int32_t n = 0;
        UBool error = false;
        // Encoded afresh since the length can change: folding the Kelvin sign U+212A turns three
        // bytes into the single byte 'k'.
        U8_APPEND(reinterpret_cast<uint8_t*>(buffer), n, U8_MAX_LENGTH, mapped, error);
        if (error)
            out.append(text.substr(begin, i - begin));
        else
            out.append(buffer, n);
    }
    return out;
}

} // namespace

std::string UpperCase(std::string_view text) {
    return MapCodePoints(text, [](UChar32 c) { return u_toupper(c); });
}

std::string LowerCase(std::string_view text) {
    return MapCodePoints(text, [](UChar32 c) { return u_tolower(c); });
}

// Simple folding maps one code point to one, so 'ß' does not match 'ss'.
std::string FoldCase(std::string_view text) {
    return MapCodePoints(text, [](UChar32 c) { return u_foldCase(c, U_FOLD_CASE_DEFAULT); });
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return FoldCase(a) == FoldCase(b); }

} // namespace qv
