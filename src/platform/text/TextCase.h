#pragma once

#include <string>
#include <string_view>

namespace qv {

// Letter case by the system's rules, one character at a time (a character never changes
// its length, as on the 8-bit system the disc texts were written for). Texts are UTF-8.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// An ASCII letter in upper or lower case, every other byte as it is: for the fast paths of
// ASCII texts, which the system's rules keep within ASCII. Folding an ASCII text is
// lowering it.
constexpr char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folded form for comparing texts without regard to case.
std::string FoldCase(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace qv
