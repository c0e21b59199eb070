#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 and UTF-16 without the system's help, for the text services of every system.
// Malformed input is read as Unicode recommends: each maximal part of a sequence that
// could have begun a character is one error.
namespace qv::utf8 {

// The code point at `i`, advancing `i` past it; -1 for a malformed part, `i` then past it.
std::int32_t Next(std::string_view text, std::size_t& i);

// Appends the UTF-8 form of a code point (U+FFFD for one that is no character).
void Append(std::string& out, char32_t c);

// UTF-8 to UTF-16 and back; malformed parts and lone surrogates become U+FFFD.
std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view units);

} // namespace qv::utf8
