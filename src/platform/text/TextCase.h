#pragma once

#include <string>
#include <string_view>

namespace qv {

// Letter case by the system's rules, one character at a time (a character never changes
// its length, as on the 8-bit system the disc texts were written for). Texts are UTF-8.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// Folded form for comparing texts without regard to case.
std::string FoldCase(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace qv
