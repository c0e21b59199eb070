/*
 * Checks the conversions between UTF-8 and the Windows code pages: choosing a page for a locale,
 * encoding and decoding, measuring and cutting text by its eight-bit length, and recognising byte
 * order marks. Characters are written as byte escapes, so the expected values don't depend on the
 * encoding of the source. Broken input is expected to give replacement characters or shortened
 * text, not an error.
 */
#include "platform/text/CodePage.h"
#include "platform/text/TextEncoding.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(CodePage, AnsiCodePageFollowsThePrimaryLanguage) {
    struct Case {
        uint32_t localeId;
        int codePage;
    };
    // The primary language is not enough for Chinese: 0x0804 and 0x0404 share it, and the
    // sublanguage picks 936 or 950. In 0x10407 the bits above the low 16 are ignored, which leaves
    // 0x0407.
    const Case cases[] = {
        {0x0409, 1252},  {0x0407, 1252}, {0x040C, 1252}, {0x0411, 932},  {0x0804, 936},
        {0x0404, 950},   {0x0412, 949},  {0x0419, 1251}, {0x0405, 1250}, {0x0408, 1253},
        {0x041F, 1254},  {0x040D, 1255}, {0x0401, 1256}, {0x0426, 1257}, {0x041E, 874},
        {0x10407, 1252}, // German with phonebook sort bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnsiCodePageForLocale(c.localeId), c.codePage) << std::hex << c.localeId;
}

TEST(CodePage, RoundTripsThroughWindowsCodePages) {
    struct Case {
        int codePage;
        std::string utf8;
        std::string eightBit;
    };
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows. The text is 11 bytes in UTF-8 and 7 in 1252, so EightBitLength can't just return
    // the UTF-8 size.
    const Case cases[] = {
        {1252, "plain", "plain"},
        {1252,
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC",
         "Gr\xFC\xDF"
         "e \x80"},
        {1251, "\xD0\x9C\xD0\xB8\xD1\x80", "\xCC\xE8\xF0"},
        {932, "\xE6\x97\xA5\xE6\x9C\xAC", "\x93\xFA\x96\x7B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeCodePage(c.utf8, c.codePage), c.eightBit) << c.codePage;
        EXPECT_EQ(DecodeCodePage(c.eightBit, c.codePage), c.utf8) << c.codePage;
        EXPECT_EQ(EightBitLength(c.utf8, c.codePage), c.eightBit.size()) << c.codePage;
    }
}

TEST(CodePage, CharactersTheCodePageLacksBecomeQuestionMarks) {
    // One mark for each character, not for each of its three bytes.
    EXPECT_EQ(EncodeCodePage("a\xE6\x97\xA5z", 1252), "a?z");
}

TEST(CodePage, BrokenInputNeverFails) {
    // The invalid byte and the sequence cut short at the end each become U+FFFD, EF BF BD in
    // UTF-8.
    EXPECT_EQ(SanitizeUtf8("a\xFF\xC3"), "a\xEF\xBF\xBD\xEF\xBF\xBD");
    // The length is passed because the text contains zero bytes. With false the low byte comes
    // first, so 00 D8 is the unit D800.
    EXPECT_EQ(DecodeUtf16(std::string("a\0\x00\xD8", 4), false), "a\xEF\xBF\xBD"); // lone surrogate
    EXPECT_EQ(DecodeUtf16(std::string("a\0b", 3), false), "a\xEF\xBF\xBD");        // odd byte
    EXPECT_FALSE(DecodeCodePage("\x81\x8D\x90", 1252).empty());
    EXPECT_FALSE(DecodeCodePage("\x93", 932).empty()); // lead byte without its trail
}

TEST(CodePage, CutsOnCharacterBoundaries) {
    // Three Japanese characters are six bytes in code page 932: five bytes hold two.
    EXPECT_EQ(CutToEightBit("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 5, 932),
              "\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(CutToEightBit("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 6, 932),
              "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
    // In 1252 every character is one byte, however long its UTF-8 form.
    EXPECT_EQ(CutToEightBit("\xC3\xA4\xC3\xB6\xC3\xBC", 2, 1252), "\xC3\xA4\xC3\xB6");
    EXPECT_EQ(CutToEightBit("abc", 0, 1252), "");
    // The third byte is the lead of the second character; half a character is dropped, which
    // leaves two bytes.
    EXPECT_EQ(CutEightBit("\x93\xFA\x96\x7B", 3, 932), "\x93\xFA");
    EXPECT_EQ(CutEightBit("abc\xFC", 3, 1252), "abc");
}

TEST(CodePage, AsciiTextIsToldAtEveryLengthAndPosition) {
    // Words, overlapping last words and halves: a high byte anywhere is seen.
    for (std::size_t size = 0; size <= 24; ++size) {
        const std::string ascii(size, 'a');
        EXPECT_TRUE(IsAsciiText(ascii)) << size;
        // 0x80 is the lowest byte outside ASCII. The views that start behind it also cover odd
        // start addresses and, at the last position, an empty text.
        for (std::size_t at = 0; at < size; ++at) {
            std::string text = ascii;
            text[at] = '\x80';
            EXPECT_FALSE(IsAsciiText(text)) << size << " " << at;
            // Bytes outside the view do not count.
            EXPECT_TRUE(IsAsciiText(std::string_view(text).substr(at + 1))) << size << " " << at;
        }
    }
}

TEST(CodePage, DetectsByteOrderMarks) {
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        std::size_t bomLength;
    };
    // Two of the three UTF-8 mark bytes are no mark: the text counts as code page text and nothing
    // is skipped.
    const Case cases[] = {
        {"\xEF\xBB\xBF[a]", TextEncoding::Utf8, 3}, {"\xFF\xFE[\0", TextEncoding::Utf16LE, 2},
        {"\xFE\xFF\0[", TextEncoding::Utf16BE, 2},  {"[a]", TextEncoding::CodePage, 0},
        {"\xEF\xBB", TextEncoding::CodePage, 0},    {"", TextEncoding::CodePage, 0},
    };
    for (const Case& c : cases) {
        const DetectedEncoding found = DetectByteOrderMark(c.bytes);
        EXPECT_EQ(found.encoding, c.encoding) << c.bytes;
        EXPECT_EQ(found.bomLength, c.bomLength) << c.bytes;
    }
}

} // namespace
} // namespace qv
