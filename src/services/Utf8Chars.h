#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The characters of a UTF-8 text as code points. A byte that does not belong to a valid
// sequence counts as one character of its own, so no text is ever refused.
namespace qv {

// A byte outside a valid sequence stands for itself as InvalidByteBase + the byte's value:
// it never equals a real code point and equals only the same stray byte.
inline constexpr char32_t InvalidByteBase = 0x110000;

struct Utf8Chars {
    std::vector<char32_t> codes;
    std::vector<std::size_t> offsets; // byte offset of each character, then the text's size
};

Utf8Chars DecodeUtf8(std::string_view text);

// A control character as JSON escapes it: '\u001b'.
std::string EscapedControl(char32_t code);

// The text for a terminal: every control character (C0 but the tab, DEL and the C1
// range) written as '\u00XX', as JSON writes it, and a byte of no UTF-8 sequence as
// U+FFFD, so that no text from a disc can clear the screen, move the cursor, recolour or
// set the title. Other characters are kept as they are.
std::string TerminalText(std::string_view text);

// True when the text has more than `limit` characters; does not decode long texts fully.
bool HasMoreCharsThan(std::string_view text, std::size_t limit);

} // namespace qv
