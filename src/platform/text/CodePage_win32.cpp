/*
 * Converts text between UTF-8 and Windows 8-bit code pages, with UTF-16 as the step in between
 * because the system calls convert only to and from it. DecodeCodePage and EncodeCodePage return
 * plain ASCII as it is and convert the rest. The two cutting functions shorten a text to a number
 * of 8-bit bytes without splitting a character, one for UTF-8 input and one for bytes already in a
 * code page.
 */
#include "platform/text/CodePage.h"
#include "platform/text/Utf8Codec.h"

#include <algorithm>
#include <windows.h>

namespace qv {
namespace {

// A code page the system can convert; Windows-1252 when it cannot.
UINT Usable(int codePage) {
    return codePage > 0 && IsValidCodePage(static_cast<UINT>(codePage))
               ? static_cast<UINT>(codePage)
               : 1252u;
}

// A page whose details cannot be read counts as single-byte, so the callers then take one byte per
// character.
bool IsSingleByte(UINT codePage) {
    CPINFO info{};
    return !GetCPInfo(codePage, &info) || info.MaxCharSize == 1;
}

const wchar_t* Wide(const std::u16string& units) {
    return reinterpret_cast<const wchar_t*>(units.data());
}

// The 8-bit form of UTF-16 text: no best-fit look-alikes, '?' for what the page lacks.
std::string FromUnits(const wchar_t* units, int count, UINT codePage) {
    if (count == 0)
        return {};
    BOOL usedDefault = FALSE;
    // Without a buffer this call only measures. The count is passed explicitly, so no closing NUL
    // is included and the length is the exact size of the string.
    const int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, units, count, nullptr, 0,
                                           "?", &usedDefault);
    if (length <= 0)
        return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, units, count, out.data(), length, "?",
                        &usedDefault);
    return out;
}

} // namespace

int SystemCodePage() {
    return static_cast<int>(GetACP());
}

std::string DecodeCodePage(std::string_view bytes, int codePage) {
    if (IsAsciiText(bytes))
        return std::string(bytes);
    const UINT page = Usable(codePage);
    const int count = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(page, 0, bytes.data(), count, nullptr, 0);
    // Empty input has already returned as ASCII, so no length here means that the conversion
    // failed; the bytes are then treated as UTF-8.
    if (length <= 0)
        return SanitizeUtf8(bytes);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    MultiByteToWideChar(page, 0, bytes.data(), count, reinterpret_cast<wchar_t*>(units.data()),
                        length);
    return utf8::FromUtf16(units);
}

std::string EncodeCodePage(std::string_view utf8, int codePage) {
    if (IsAsciiText(utf8))
        return std::string(utf8);
    const std::u16string units = utf8::ToUtf16(utf8);
    return FromUnits(Wide(units), static_cast<int>(units.size()), Usable(codePage));
}

std::string_view CutToEightBit(std::string_view utf8, std::size_t maxChars, int codePage) {
    if (utf8.size() <= maxChars)
        return utf8; // an 8-bit form is never longer than the UTF-8 one
    if (IsAsciiText(utf8))
        return utf8.substr(0, maxChars); // its own 8-bit form in every code page
    const UINT page = Usable(codePage);
    const bool singleByte = IsSingleByte(page);
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t next = i;
        const std::int32_t c = utf8::Next(utf8, next);
        std::size_t width = 1;
        if (!singleByte && c >= 0x80) {
            const std::u16string units = utf8::ToUtf16(utf8.substr(i, next - i));
            // A character whose conversion gives nothing still counts as one byte.
            width = std::max<std::size_t>(
                1, FromUnits(Wide(units), static_cast<int>(units.size()), page).size());
        }
        // Tested before i moves, so the cut falls on a character boundary: with page 932 and room
        // for 2, an 'a' followed by a two-byte kana would need 3, and only the 'a' stays.
        if (used + width > maxChars)
            break;
        used += width;
        i = next;
    }
    return utf8.substr(0, i);
}

std::string_view CutEightBit(std::string_view bytes, std::size_t maxChars, int codePage) {
    if (bytes.size() <= maxChars)
        return bytes;
    const UINT page = Usable(codePage);
    if (IsSingleByte(page))
        return bytes.substr(0, maxChars);
    std::size_t cursor = 0;
    while (cursor < bytes.size()) {
        // The walk has to start at the first byte, since a trail byte may have the same value as a
        // lead byte. A lead byte at the very end counts alone.
        const bool lead = IsDBCSLeadByteEx(page, static_cast<BYTE>(bytes[cursor]));
        const std::size_t next = lead && cursor + 1 < bytes.size() ? cursor + 2 : cursor + 1;
        if (next > maxChars)
            break;
        cursor = next;
    }
    return bytes.substr(0, cursor);
}

} // namespace qv
