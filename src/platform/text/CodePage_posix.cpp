/*
 * Converts between UTF-8 and the system's 8-bit code pages with ICU, passing through UTF-16, and
 * cuts texts to a byte limit without splitting a character. Each conversion opens a converter of
 * its own, which closes when the function returns, so no converter state is shared between calls.
 * ASCII text skips the converter in both conversions and in CutToEightBit. The only value kept
 * between calls is the system code page.
 */
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"
#include "platform/text/Utf8Codec.h"

#include <memory>
#include <unicode/ucnv.h>
#include <unicode/utf8.h>

namespace qv {
namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter for a Windows code page; Windows-1252 when ICU does not know the page.
Converter OpenConverter(int codePage) {
    // Both spellings are tried because ICU knows pages by different aliases: for 932 these are
    // 'windows-932' and then 'cp932'.
    for (const std::string& name :
         {"windows-" + std::to_string(codePage), "cp" + std::to_string(codePage)}) {
        UErrorCode status = U_ZERO_ERROR;
        Converter converter(ucnv_open(name.c_str(), &status));
        if (U_SUCCESS(status) && converter)
            return converter;
    }
    // A fresh status is needed, as ICU functions do nothing when handed one that already holds a
    // failure. The result can still be null, which the callers check.
    UErrorCode status = U_ZERO_ERROR;
    return Converter(ucnv_open("windows-1252", &status));
}

bool IsSingleByte(UConverter* converter) {
    return ucnv_getMaxCharSize(converter) == 1;
}

// Bytes of one code point's 8-bit form (at least 1: a missing character becomes '?').
std::size_t EncodedLength(UConverter* converter, UChar32 c) {
    // A code point above U+FFFF takes two UTF-16 units, hence the array of two.
    char16_t units[2];
    int32_t n = 0;
    U16_APPEND_UNSAFE(units, n, c);
    char out[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter, out, sizeof out, units, n, &status);
    return length > 0 ? static_cast<std::size_t>(length) : 1;
}

} // namespace

int SystemCodePage() {
    // Fixed for the life of the process, as the system's ANSI code page is: worked out once
    // rather than on every file read.
    static const int codePage = AnsiCodePageForLocale(sys::SystemDefaultLocaleId());
    return codePage;
}

std::string DecodeCodePage(std::string_view bytes, int codePage) {
    if (IsAsciiText(bytes))
        return std::string(bytes);
    Converter converter = OpenConverter(codePage);
    if (!converter)
        return SanitizeUtf8(bytes);
    // Room for two units per byte and a terminator, so one pass is enough without first asking ICU
    // for the length; the text is trimmed to the real length afterwards.
    std::u16string units(bytes.size() * 2 + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_toUChars(converter.get(), units.data(), static_cast<int32_t>(units.size()),
                      bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    // Also reached when the output does not fit. The bytes are then read as UTF-8, with malformed
    // ones replaced.
    if (U_FAILURE(status))
        return SanitizeUtf8(bytes);
    units.resize(static_cast<std::size_t>(length));
    return utf8::FromUtf16(units);
}

std::string EncodeCodePage(std::string_view utf8, int codePage) {
    if (IsAsciiText(utf8))
        return std::string(utf8);
    Converter converter = OpenConverter(codePage);
    if (!converter)
        return std::string(utf8);
    UErrorCode status = U_ZERO_ERROR;
    // This must come before the conversion: otherwise ICU writes the converter's own substitution
    // character, which in many pages is not '?'.
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    const std::u16string units = utf8::ToUtf16(utf8);
    std::string out(units.size() * 4 + 1, '\0');
    status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), units.data(),
                        static_cast<int32_t>(units.size()), &status);
    // A failed conversion gives an empty text, while a missing converter above gives the UTF-8
    // back unchanged.
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string_view CutToEightBit(std::string_view utf8, std::size_t maxChars, int codePage) {
    if (utf8.size() <= maxChars)
        return utf8; // an 8-bit form is never longer than the UTF-8 one
    if (IsAsciiText(utf8))
        return utf8.substr(0, maxChars); // its own 8-bit form in every code page
    Converter converter = OpenConverter(codePage);
    // Without a converter every character counts as one byte. In a single-byte page that is exact,
    // since a missing character also takes one, so no character needs a trial conversion.
    const bool singleByte = !converter || IsSingleByte(converter.get());
    const auto* data = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    std::size_t used = 0;
    int32_t i = 0;
    while (i < length) {
        int32_t next = i;
        UChar32 c = 0;
        U8_NEXT(data, next, length, c);
        // U8_NEXT gives a negative c for a malformed sequence, which is measured as U+FFFD.
        const std::size_t width =
            (singleByte || c < 0x80) ? 1 : EncodedLength(converter.get(), c < 0 ? 0xFFFD : c);
        // i moves only after a character fits, so the cut falls between characters. With page 932
        // and a limit of 2, 'aあb' keeps 'a' (1 byte), as 'あ' would bring the total to 3.
        if (used + width > maxChars)
            break;
        used += width;
        i = next;
    }
    return utf8.substr(0, static_cast<std::size_t>(i));
}

std::string_view CutEightBit(std::string_view bytes, std::size_t maxChars, int codePage) {
    if (bytes.size() <= maxChars)
        return bytes;
    Converter converter = OpenConverter(codePage);
    if (!converter || IsSingleByte(converter.get()))
        return bytes.substr(0, maxChars);
    // The scan starts at the beginning because a byte in the middle does not tell whether it leads
    // or trails a pair. In page 932 the bytes 61 82 A0 with a limit of 2 give only 61.
    const char* begin = bytes.data();
    const char* cursor = begin;
    const char* end = begin + bytes.size();
    while (cursor < end) {
        const char* next = cursor;
        // Renewed for each character, so that an invalid sequence does not stop the ones after it
        // from being read.
        UErrorCode status = U_ZERO_ERROR;
        ucnv_getNextUChar(converter.get(), &next, end, &status);
        // Guarantees progress by at least one byte when ICU consumed nothing, or the loop would
        // not end.
        if (next <= cursor)
            next = cursor + 1;
        if (static_cast<std::size_t>(next - begin) > maxChars)
            break;
        cursor = next;
    }
    return bytes.substr(0, static_cast<std::size_t>(cursor - begin));
}

} // namespace qv
