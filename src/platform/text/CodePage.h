#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Conversion between the program's UTF-8 texts and the 8-bit text of files and system
// calls, in the system's ANSI code page (Windows-1252 unless the system locale has its own).
namespace qv {

// The ANSI code page of a Windows locale id (its primary language decides): 1252 for the
// Western languages, 932 for Japanese, 1251 for Cyrillic and so on.
int AnsiCodePageForLocale(uint32_t localeId);

// The code page of the system locale, worked out once per process.
int SystemCodePage();

// 8-bit text in `codePage` to UTF-8. Never fails: bytes without a character become U+FFFD.
std::string DecodeCodePage(std::string_view bytes, int codePage);
// UTF-8 to 8-bit text in `codePage`; characters the code page lacks become '?'.
std::string EncodeCodePage(std::string_view utf8, int codePage);
// Whether every character of `codePage` is one byte (so each byte decodes on its own).
bool IsSingleByteCodePage(int codePage);

// UTF-16 (little or big endian) to UTF-8 and back; broken surrogates become U+FFFD.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian);
std::string EncodeUtf16(std::string_view utf8, bool bigEndian);

// UTF-8 with every malformed sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);

// Whether a text is plain ASCII (so it is its own 8-bit form in every code page). Eight
// bytes at a time: whole files and every value read are looked at.
[[gnu::always_inline]] inline bool IsAsciiText(std::string_view text) {
    std::uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        bits |= word;
    }
    for (; i < text.size(); ++i)
        bits |= static_cast<unsigned char>(text[i]);
    return (bits & 0x8080808080808080ull) == 0;
}

// The length of a UTF-8 text in its 8-bit form in `codePage`.
std::size_t EightBitLength(std::string_view utf8, int codePage);

// The longest leading part of a UTF-8 text whose 8-bit form has at most `maxChars`
// characters (bytes), cut between two characters.
std::string_view CutToEightBit(std::string_view utf8, std::size_t maxChars, int codePage);

// The longest leading part of 8-bit text of at most `maxChars` bytes that does not end in
// the middle of a double-byte character.
std::string_view CutEightBit(std::string_view bytes, std::size_t maxChars, int codePage);

// How an INI file's text is stored, told by its byte-order mark.
enum class TextEncoding { CodePage, Utf8, Utf16LE, Utf16BE };

struct DetectedEncoding {
    TextEncoding encoding{TextEncoding::CodePage};
    std::size_t bomLength{0};
};
DetectedEncoding DetectByteOrderMark(std::string_view bytes);

} // namespace qv
