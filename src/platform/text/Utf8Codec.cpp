/*
 * Converts between UTF-8, code points and UTF-16. Next reads one code point and Append writes one;
 * the two UTF-16 functions loop over them. Malformed input does not stop a conversion: Next
 * returns -1 for it and still moves on by at least one byte, so loops over a text end, and ToUtf16
 * writes U+FFFD in its place.
 */
#include "platform/text/Utf8Codec.h"

namespace qv::utf8 {

std::int32_t Next(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    // The lead byte is read without a check, so the caller must pass an i that is inside the text.
    const unsigned char lead = byte(i++);
    if (lead < 0x80)
        return lead;
    std::size_t needed = 0;
    std::int32_t code = 0;
    // The narrowed bounds apply to the second byte only; the loop widens them again after it.
    unsigned char lower = 0x80, upper = 0xBF;
    // C0 and C1 could only start overlong forms, so they fall through to the error.
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        code = lead & 0x0F;
        lower = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        upper = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        code = lead & 0x07;
        lower = lead == 0xF0 ? 0x90 : 0x80;
        upper = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return -1;
    }
    for (; needed > 0; --needed) {
        // A byte that cannot continue the sequence is not part of the error: it is read again.
        if (i >= text.size() || byte(i) < lower || byte(i) > upper)
            return -1;
        // Each byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
        code = (code << 6) | (byte(i++) & 0x3F);
        lower = 0x80;
        upper = 0xBF;
    }
    return code;
}

void Append(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = 0xFFFD;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input, as no sequence gives more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::int32_t c = Next(text, i);
        if (c < 0) {
            out.push_back(u'\xFFFD');
        } else if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give D83D and its low ten bits
            // 0x200 give DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view units) {
    std::string out;
    // Only a starting size, since one unit can take up to three bytes.
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            Append(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            Append(out, unit); // a lone surrogate becomes U+FFFD
        }
    }
    return out;
}

} // namespace qv::utf8
