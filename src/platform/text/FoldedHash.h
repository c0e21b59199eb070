#pragma once

#include "platform/text/TextCase.h"

#include <cstdint>
#include <string_view>

// The hash of a text without regard to case: FNV-1a over the bytes of its folded form
// (FoldCase), so that texts equal without regard to case hash alike. Keyed collections and
// the INI engine's names use it; both fold ASCII on the way.
namespace qv {

inline constexpr std::uint32_t FoldedHashSeed = 2166136261u;

// The hash with one more byte of a folded text.
constexpr std::uint32_t FoldedHashStep(std::uint32_t hash, char c) {
    return (hash ^ static_cast<unsigned char>(c)) * 16777619u;
}

// The hash of a text that is folded already.
inline std::uint32_t HashOfFolded(std::string_view folded) {
    std::uint32_t hash = FoldedHashSeed;
    for (const char c : folded)
        hash = FoldedHashStep(hash, c);
    return hash;
}

// The hash of a text's folded form. ASCII is folded on the way; only what follows the
// first other byte is folded into a copy.
inline std::uint32_t FoldedTextHash(std::string_view text) {
    std::uint32_t hash = FoldedHashSeed;
    std::size_t i = 0;
    for (; i < text.size() && static_cast<unsigned char>(text[i]) < 0x80; ++i)
        hash = FoldedHashStep(hash, LowerAscii(text[i]));
    if (i < text.size())
        for (const char c : FoldCase(text.substr(i)))
            hash = FoldedHashStep(hash, c);
    return hash;
}

} // namespace qv
