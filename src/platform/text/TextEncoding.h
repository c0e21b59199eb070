#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// What can be told of a text's encoding without converting it: plain ASCII, a byte-order
// mark, and the code page a Windows locale uses.
namespace qv {

// The ANSI code page of a Windows locale id (its primary language decides): 1252 for the
// Western languages, 932 for Japanese, 1251 for Cyrillic and so on.
int AnsiCodePageForLocale(uint32_t localeId);

// Whether a text is plain ASCII (so it is its own 8-bit form in every code page). Eight
// bytes at a time: whole files and every value read are looked at. The last bytes are read
// as a word that overlaps the one before, and a short text in two overlapping halves.
[[gnu::always_inline]] inline bool IsAsciiText(std::string_view text) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    if (size >= 8) {
        std::uint64_t bits = 0;
        std::uint64_t word;
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            std::memcpy(&word, data + i, 8);
            bits |= word;
        }
        std::memcpy(&word, data + size - 8, 8);
        return ((bits | word) & 0x8080808080808080ull) == 0;
    }
    if (size >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, data, 4);
        std::memcpy(&last, data + size - 4, 4);
        return ((first | last) & 0x80808080u) == 0;
    }
    unsigned bits = 0;
    for (std::size_t i = 0; i < size; ++i)
        bits |= static_cast<unsigned char>(data[i]);
    return (bits & 0x80u) == 0;
}

// How an INI file's text is stored, told by its byte-order mark.
enum class TextEncoding { CodePage, Utf8, Utf16LE, Utf16BE };

struct DetectedEncoding {
    TextEncoding encoding{TextEncoding::CodePage};
    std::size_t bomLength{0};
};
DetectedEncoding DetectByteOrderMark(std::string_view bytes);

} // namespace qv
