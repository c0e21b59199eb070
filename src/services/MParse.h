#pragma once

#include <string>
#include <string_view>

// The tokenizer: one cursor for the whole program. A call with a text starts on it; a call
// with an empty text continues the text given last. A token right after a double quote runs
// to the next double quote. Positions count characters (Unicode code points of the UTF-8
// text; a byte outside valid UTF-8 is one character) from 1.
namespace qv {

// Appends a double quote to `delims` on every call that gets past the start. `start`, when
// given, receives the token's position. Texts longer than 32767 characters: overflow (6).
std::string GetToken(std::string_view text, std::string& delims, int* start = nullptr);

} // namespace qv
