#include "platform/text/TextCase.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qv {
namespace {

constexpr bool IsAscii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

// Applies a per-character mapping: ASCII bytes by `ascii` (the system's rules keep ASCII
// within ASCII), other code points by `map` through ICU; malformed bytes are copied
// through unchanged.
template <typename AsciiMap, typename Map>
std::string MapCodePoints(std::string_view text, AsciiMap ascii, Map map) {
    std::string out;
    out.resize(text.size());
    std::size_t done = 0;
    while (done < text.size() && IsAscii(text[done])) {
        out[done] = ascii(text[done]);
        ++done;
    }
    if (done == text.size())
        return out;
    out.resize(done);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t i = static_cast<int32_t>(done);
    while (i < length) {
        if (IsAscii(text[i])) {
            out.push_back(ascii(text[i++]));
            continue;
        }
        const int32_t begin = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            out.append(text.substr(begin, i - begin));
            continue;
        }
        const UChar32 mapped = map(c);
        char buffer[U8_MAX_LENGTH];
        int32_t n = 0;
        UBool error = false;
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
    return MapCodePoints(text, UpperAscii, [](UChar32 c) { return u_toupper(c); });
}

std::string LowerCase(std::string_view text) {
    return MapCodePoints(text, LowerAscii, [](UChar32 c) { return u_tolower(c); });
}

std::string FoldCase(std::string_view text) {
    return MapCodePoints(text, LowerAscii,
                         [](UChar32 c) { return u_foldCase(c, U_FOLD_CASE_DEFAULT); });
}

// Folding maps each character on its own and an ASCII character to one ASCII byte, so a
// common ASCII prefix is compared in place; only what follows it is folded.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    const std::size_t common = std::min(a.size(), b.size());
    for (; i < common && IsAscii(a[i]) && IsAscii(b[i]); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    if (i == a.size() || i == b.size())
        return a.size() == b.size(); // a character never folds to nothing
    return FoldCase(a.substr(i)) == FoldCase(b.substr(i));
}

} // namespace qv
