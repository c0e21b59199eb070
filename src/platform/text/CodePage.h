#pragma once

#include "platform/text/TextEncoding.h"

#include <cstddef>
#include <string>
#include <string_view>

// Conversion between the program's UTF-8 texts and the 8-bit text of files and system
// calls, in the system's ANSI code page (Windows-1252 unless the system locale has its own).
// The converters are the system's (ICU on Linux); what needs none is in TextEncoding.h.
namespace qv {

// The code page of the system locale, worked out once per process.
int SystemCodePage();

// 8-bit text in `codePage` to UTF-8. Never fails: bytes without a character become U+FFFD.
std::string DecodeCodePage(std::string_view bytes, int codePage);
// UTF-8 to 8-bit text in `codePage`; characters the code page lacks become '?'.
std::string EncodeCodePage(std::string_view utf8, int codePage);

// UTF-16 (little or big endian) to UTF-8 and back; broken surrogates become U+FFFD.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian);
std::string EncodeUtf16(std::string_view utf8, bool bigEndian);

// UTF-8 with every malformed sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);

// The length of a UTF-8 text in its 8-bit form in `codePage`.
std::size_t EightBitLength(std::string_view utf8, int codePage);

// The longest leading part of a UTF-8 text whose 8-bit form has at most `maxChars`
// characters (bytes), cut between two characters.
std::string_view CutToEightBit(std::string_view utf8, std::size_t maxChars, int codePage);

// The longest leading part of 8-bit text of at most `maxChars` bytes that does not end in
// the middle of a double-byte character.
std::string_view CutEightBit(std::string_view bytes, std::size_t maxChars, int codePage);

} // namespace qv
