/*
 * Checks upper-casing, lower-casing and folding of UTF-8 text, and the comparison built on
 * folding. Tables of cases cover mixed text, malformed bytes and embedded NULs, and a loop covers
 * the whole ASCII range. The comparison is also held against FoldCase, so the two must change
 * together.
 */
#include "platform/text/TextCase.h"

#include <gtest/gtest.h>
#include <string>

namespace qv {
namespace {

struct CaseMapping {
    const char* text;
    const char* upper;
    const char* lower;
    const char* folded;
};

// ASCII is mapped in place, everything else by the system's simple case mapping, also when
// the two are mixed in one text.
TEST(TextCase, MapsAsciiAndOtherCharactersOneByOne) {
    // Some literals are split because a hex escape takes in every hex digit that follows: with an
    // 'e' right after \x9F, the letter would become part of the escape.
    const CaseMapping cases[] = {
        {"", "", "", ""},
        {"Setup.EXE 1_[z]", "SETUP.EXE 1_[Z]", "setup.exe 1_[z]", "setup.exe 1_[z]"},
        {"\xC3\xA4rger \xC3\x84RGER", "\xC3\x84RGER \xC3\x84RGER", "\xC3\xA4rger \xC3\xA4rger",
         "\xC3\xA4rger \xC3\xA4rger"},
        // Sharp s keeps its length: no 'SS'.
        {"Stra\xC3\x9F"
         "e",
         "STRA\xC3\x9F"
         "E",
         "stra\xC3\x9F"
         "e",
         "stra\xC3\x9F"
         "e"},
        // The Kelvin sign folds and lowers to a plain 'k'.
        {"\xE2\x84\xAA"
         "x",
         "\xE2\x84\xAA"
         "X",
         "kx", "kx"},
        // Malformed bytes pass through unchanged between mapped characters.
        {"a\xFF"
         "b\xC3",
         "A\xFF"
         "B\xC3",
         "a\xFF"
         "b\xC3",
         "a\xFF"
         "b\xC3"},
    };
    for (const CaseMapping& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UpperCase(c.text), c.upper);
        EXPECT_EQ(LowerCase(c.text), c.lower);
        EXPECT_EQ(FoldCase(c.text), c.folded);
    }
    // The length is given because a plain literal would end at the NUL; the five bytes are a, NUL,
    // B and the two of ä.
    const std::string withNul("a\0B\xC3\xA4", 5);
    EXPECT_EQ(UpperCase(withNul), std::string("A\0B\xC3\x84", 5));
}

TEST(TextCase, EveryAsciiCharacterMapsLikeTheCLocale) {
    for (int c = 0; c < 0x80; ++c) {
        const std::string one(1, static_cast<char>(c));
        // Upper and lower case lie 32 apart in ASCII: 'A' is 65 and 'a' is 97. The neighbours of
        // the letters, such as '@' and '[', must stay as they are.
        const bool lower = c >= 'a' && c <= 'z';
        const bool upper = c >= 'A' && c <= 'Z';
        const std::string up(1, static_cast<char>(lower ? c - 32 : c));
        const std::string down(1, static_cast<char>(upper ? c + 32 : c));
        EXPECT_EQ(UpperCase(one), up) << c;
        EXPECT_EQ(LowerCase(one), down) << c;
        EXPECT_EQ(FoldCase(one), down) << c;
    }
}

// Holds std::string and not char pointers, so that the cases with a NUL keep their full length.
struct Comparison {
    std::string a, b;
    bool equal;
};

TEST(TextCase, EqualsNoCaseComparesFoldedTexts) {
    const Comparison cases[] = {
        {"", "", true},
        {"Global", "GLOBAL", true},
        {"Global", "Globe", false},
        {"ab", "abc", false},
        {"abc", "ab", false},
        {"", "a", false},
        {"\xC3\xA4rger", "\xC3\x84RGER", true},
        {"x\xC3\xA4", "X\xC3\xB6", false},
        {"\xE2\x84\xAA", "k", true}, // same folded text from different lengths
        {"a\xE2\x84\xAA", "AK", true},
        {"ak", "A\xE2\x84\xAA", true},
        {"abc", "ab\xE2\x84\xAA", false},
        {"a", "a\xC3\xA4", false},
        {"\xFF", "\xFF", true},
        {"\xFF", "\xFE", false},
        {std::string("a\0b", 3), std::string("A\0B", 3), true},
        {std::string("a\0b", 3), "a", false},
    };
    for (const Comparison& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal);
        EXPECT_EQ(EqualsNoCase(c.b, c.a), c.equal);
        // Equality means equal folded texts, in either order of the arguments. A shortcut that
        // compares byte lengths first would fail: the Kelvin sign has three bytes, the 'k' it
        // equals only one.
        EXPECT_EQ(EqualsNoCase(c.a, c.b), FoldCase(c.a) == FoldCase(c.b));
    }
}

} // namespace
} // namespace qv
