/*
 * Holds the parts of the text conversion that need no system converter: the choice of code page
 * for a locale, UTF-16 in both byte orders, repair of malformed UTF-8 and detection of byte order
 * marks. The UTF-16 functions go through 16-bit units and leave surrogates to the utf8 codec.
 * EightBitLength alone reaches the code page converter, and only for text that is not ASCII.
 */
#include "platform/text/CodePage.h"

#include "platform/text/Utf8Codec.h"

#include <vector>

namespace qv {

int AnsiCodePageForLocale(uint32_t localeId) {
    // The low 10 bits of a locale identifier are its primary language, so regional variants share
    // a case: 0x0407 and 0x0807 both give 0x07 and end at 1252.
    switch (localeId & 0x3FF) {
    case 0x11:
        return 932; // Japanese
    case 0x04:      // Chinese: Simplified or Traditional by sub-language
        switch ((localeId & 0xFFFF) >> 10) {
        case 0x01:
        case 0x05:
            return 950; // Taiwan, Hong Kong, Macao
        default:
            return 936;
        }
    case 0x12:
        return 949; // Korean
    case 0x1E:
        return 874; // Thai
    case 0x2A:
        return 1258; // Vietnamese
    case 0x05:
    case 0x0E:
    case 0x15:
    case 0x18:
    case 0x1B:
    case 0x1C:
    case 0x24:
    case 0x1A: // Czech, Hungarian, Polish, Romanian, Slovak, Albanian, Slovenian, Croatian
        return 1250;
    case 0x19:
    case 0x22:
    case 0x23:
    case 0x02:
    case 0x2F:
    case 0x3F:
    case 0x44:
        return 1251; // Russian, Ukrainian, Belarusian, Bulgarian, Macedonian, Kazakh, Tatar
    case 0x08:
        return 1253; // Greek
    case 0x1F:
        return 1254; // Turkish
    case 0x0D:
        return 1255; // Hebrew
    case 0x01:
    case 0x20:
    case 0x29:
        return 1256; // Arabic, Urdu, Persian
    case 0x25:
    case 0x26:
    case 0x27:
        return 1257; // Estonian, Latvian, Lithuanian
    default:
        return 1252;
    }
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    // The halved size rounds down, so the loop never reads past an odd last byte; that byte is
    // accounted for after the conversion.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        // The bytes 41 00 give 0x0041 in little endian and 0x4100 in big endian.
        units[i] = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    std::string out = utf8::FromUtf16(units);
    if (bytes.size() % 2 != 0)
        out += "\xEF\xBF\xBD"; // a trailing odd byte is no character
    return out;
}

// Writes the units alone, without a byte order mark; a caller that wants one adds it.
std::string EncodeUtf16(std::string_view utf8, bool bigEndian) {
    const std::u16string units = utf8::ToUtf16(utf8);
    std::string out;
    out.reserve(units.size() * 2);
    for (char16_t unit : units) {
        const char hi = static_cast<char>(unit >> 8);
        const char lo = static_cast<char>(unit & 0xFF);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    }
    return out;
}

std::string SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t begin = i;
        // Next moves i past what it read and returns a negative value for a malformed sequence.
        // The loop relies on that advance to end, and begin keeps the start so that a good
        // sequence is copied byte for byte.
        if (utf8::Next(bytes, i) < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(bytes.substr(begin, i - begin));
    }
    return out;
}

std::size_t EightBitLength(std::string_view utf8, int codePage) {
    // ASCII has one byte per character in both forms, which saves a whole conversion just to
    // count.
    if (IsAsciiText(utf8))
        return utf8.size();
    return EncodeCodePage(utf8, codePage).size();
}

// The number returned with an encoding is the length of its mark. Input shorter than a mark simply
// fails to match, since substr stops at the end of the text.
DetectedEncoding DetectByteOrderMark(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return {TextEncoding::Utf8, 3};
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return {TextEncoding::Utf16LE, 2};
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return {TextEncoding::Utf16BE, 2};
    return {};
}

} // namespace qv
