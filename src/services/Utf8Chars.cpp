/*
 * Splits UTF-8 text into characters and rewrites it for display, without ever refusing malformed
 * input. One sequence decoder serves both the full decode and the count against a limit, so the
 * two agree on what one character is. The terminal text is built from the full decode: its codes
 * decide what must be replaced, and its offsets let every other character be copied as its
 * original bytes.
 */
#include "services/Utf8Chars.h"

namespace qv {

namespace {

// Length of the valid sequence starting at `at`, or 0 when the byte there starts none.
// Overlong forms, surrogates and values above U+10FFFF are not valid.
std::size_t SequenceAt(std::string_view text, std::size_t at, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // C0 and C1 could only start overlong two-byte forms, so the range begins at C2. Continuation
    // bytes (80 to BF) and F5 to FF match no branch and give 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before the loop reads past the
    // last byte.
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 gives 0, below 0x800; ED A0 80 gives the
    // surrogate 0xD800; F4 90 80 80 gives 0x110000.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    code = value;
    return length;
}

} // namespace

Utf8Chars DecodeUtf8(std::string_view text) {
    Utf8Chars chars;
    chars.codes.reserve(text.size());
    chars.offsets.reserve(text.size() + 1);
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t code = 0;
        std::size_t length = SequenceAt(text, at, code);
        if (length == 0) {
            // Only the one bad byte is consumed, so a good character right after it survives: C3
            // 41 gives 0x1100C3 and then 'A'.
            code = InvalidByteBase + static_cast<unsigned char>(text[at]);
            length = 1;
        }
        chars.codes.push_back(code);
        chars.offsets.push_back(at);
        at += length;
    }
    // The closing offset gives the last character a length too, as offsets[i + 1] - offsets[i].
    // Empty text gives no codes and the single offset 0.
    chars.offsets.push_back(text.size());
    return chars;
}

bool HasMoreCharsThan(std::string_view text, std::size_t limit) {
    // Every character takes one to four bytes.
    if (text.size() <= limit)
        return false;
    // With a limit of 10, 41 bytes hold at least 11 characters, so nothing needs decoding.
    if (text.size() > limit * 4)
        return true;
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t code = 0;
        const std::size_t length = SequenceAt(text, at, code);
        at += length == 0 ? 1 : length;
        if (++count > limit)
            return true;
    }
    return false;
}

std::string EscapedControl(char32_t code) {
    constexpr const char* Hex = "0123456789abcdef";
    std::string out = "\\u00";
    out.push_back(Hex[(code >> 4) & 0xF]);
    out.push_back(Hex[code & 0xF]);
    return out;
}

std::string TerminalText(std::string_view text) {
    const Utf8Chars chars = DecodeUtf8(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < chars.codes.size(); ++i) {
        const char32_t code = chars.codes[i];
        if (code >= InvalidByteBase)
            out += "\xEF\xBF\xBD"; // the replacement character
        else if ((code < 0x20 && code != U'\t') || (code >= 0x7F && code <= 0x9F))
            out += EscapedControl(code);
        else
            out.append(text.substr(chars.offsets[i], chars.offsets[i + 1] - chars.offsets[i]));
    }
    return out;
}

} // namespace qv
