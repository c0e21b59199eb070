// UTF-8 and UTF-16, and the lengths of 8-bit forms, the same on every system; the code
// page converters are the system's (CodePage_posix.cpp, CodePage_win32.cpp).
#include "platform/text/CodePage.h"

#include "platform/text/Utf8Codec.h"

#include <vector>

namespace qv {

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    std::string out = utf8::FromUtf16(units);
    if (bytes.size() % 2 != 0)
        out += "\xEF\xBF\xBD"; // a trailing odd byte is no character
    return out;
}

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
        if (utf8::Next(bytes, i) < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(bytes.substr(begin, i - begin));
    }
    return out;
}

std::size_t EightBitLength(std::string_view utf8, int codePage) {
    if (IsAsciiText(utf8))
        return utf8.size();
    return EncodeCodePage(utf8, codePage).size();
}

} // namespace qv
