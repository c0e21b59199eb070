#include "platform/text/TextEncoding.h"

namespace qv {

int AnsiCodePageForLocale(uint32_t localeId) {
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
