#include "platform/text/TextCase.h"

#include "platform/text/CaseMapping.h"
#include "platform/text/Utf8Codec.h"

#include <algorithm>

namespace qv {
namespace {

constexpr bool IsAscii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

// Applies a per-character mapping: ASCII bytes by `ascii` (the system's rules keep ASCII
// within ASCII), other code points by `map`, the system's mapping (CaseMapping.h);
// malformed bytes are copied through unchanged.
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
    std::size_t i = done;
    while (i < text.size()) {
        if (IsAscii(text[i])) {
            out.push_back(ascii(text[i++]));
            continue;
        }
        const std::size_t begin = i;
        const std::int32_t c = utf8::Next(text, i);
        if (c < 0) {
            out.append(text.substr(begin, i - begin));
            continue;
        }
        utf8::Append(out, map(static_cast<char32_t>(c)));
    }
    return out;
}

} // namespace

std::string UpperCase(std::string_view text) {
    return MapCodePoints(
        text, [](char c) { return UpperAscii(c); }, casemap::Upper);
}

std::string LowerCase(std::string_view text) {
    return MapCodePoints(
        text, [](char c) { return LowerAscii(c); }, casemap::Lower);
}

std::string FoldCase(std::string_view text) {
    return MapCodePoints(
        text, [](char c) { return LowerAscii(c); }, casemap::Fold);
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
