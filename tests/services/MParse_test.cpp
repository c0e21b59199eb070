/*
 * Checks how GetToken splits a text at delimiters and double quotes. A call with a text starts a
 * new one and returns its first token; a call with an empty text goes on from a cursor that
 * GetToken keeps between calls. The cursor is shared by all the tests here, so a test has to pass
 * its own text before it continues. GetToken also writes to its arguments: start receives the
 * token's position, counted in characters from 1, and the delimiter text grows by a quote.
 */
#include "platform/base/Error.h"
#include "services/MParse.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

struct Token {
    std::string text;
    int start;
    bool operator==(const Token&) const = default;
};

// GoogleTest uses this to print tokens when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Token& t) {
    return out << "'" << t.text << "'@" << t.start;
}

// Every token of `text`, continuing with an empty text after the first call.
std::vector<Token> AllTokens(const std::string& text, std::string delims) {
    // The delimiters were taken by value, since GetToken appends to them and the test parameter
    // has to stay as it is.
    std::vector<Token> tokens;
    std::string_view next = text;
    for (;;) {
        // An empty token marks the end, so a token is kept only when GetToken has found one and
        // set start.
        int start = -1;
        std::string token = GetToken(next, delims, &start);
        next = {};
        if (token.empty())
            return tokens;
        tokens.push_back({token, start});
        if (tokens.size() > text.size())
            ADD_FAILURE() << "tokenizer does not advance";
    }
}

// Runs first in the executable: the cursor is still empty.
TEST(GetToken, ContinuationBeforeAnyTextIsEmptyAndKeepsDelims) {
    // With no text set yet the call returns before it touches either argument. This differs from a
    // text that has been used up, where the delimiters still grow.
    std::string delims = ",";
    int start = 42;
    EXPECT_EQ(GetToken("", delims, &start), "");
    EXPECT_EQ(delims, ",");
    EXPECT_EQ(start, 42);
}

struct TokenCase {
    const char* name;
    std::string text;
    std::string delims;
    std::vector<Token> tokens;
};

// Makes GoogleTest print the case name instead of the bytes of the struct.
void PrintTo(const TokenCase& c, std::ostream* out) {
    *out << c.name;
}

class GetTokenCases : public testing::TestWithParam<TokenCase> {};

TEST_P(GetTokenCases, GivesTheTokensWithTheirPositions) {
    const TokenCase& c = GetParam();
    EXPECT_EQ(AllTokens(c.text, c.delims), c.tokens);
}

// In QuotedPath, APP fills 1 to 3, the comma and blank are 4 and 5, the quote is 6, and so the
// path starts at 7. The blanks inside the quotes do not split it. If a delimiter follows the
// opening quote, both are skipped and the text is split as if unquoted, so
// BlankAfterQuoteIsSkipped gives a and b. The NUL case passes its length of 5, as the literal
// would otherwise end at the NUL. Case names become test names, so they have to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, GetTokenCases,
    testing::Values(TokenCase{"QuotedPath",
                              "APP, \"C:\\Program Files\\App\\x.exe\" , -s",
                              " ,",
                              {{"APP", 1}, {"C:\\Program Files\\App\\x.exe", 7}, {"-s", 37}}},
                    TokenCase{"RunsOfDelimitersCountAsOne", "a,,b", " ,", {{"a", 1}, {"b", 4}}},
                    TokenCase{"QuoteInsideAText", "x\"y z", " ,", {{"x", 1}, {"y z", 3}}},
                    TokenCase{"NoClosingQuote", "\"a b", " ,", {{"a b", 2}}},
                    TokenCase{"BlankAfterQuoteIsSkipped", "\" a b\"", " ,", {{"a", 3}, {"b", 5}}},
                    TokenCase{"OnlyDelimiters", " ,, ,", " ,", {}},
                    TokenCase{"EmptyQuotedPair", "\"\"", " ,", {}},
                    TokenCase{"EmptyQuotedPairBetweenTokens", "a\"\"b", " ,", {{"a", 1}, {"b", 4}}},
                    TokenCase{"StartsWithQuote", "\"a, b\" c", " ,", {{"a, b", 2}, {"c", 8}}},
                    TokenCase{"LeadingAndTrailingDelimiters", ",,abc,,", ",", {{"abc", 3}}},
                    TokenCase{"NoDelimiterInText", "abc", ",", {{"abc", 1}}},
                    TokenCase{"EmptyDelimitersSplitOnlyAtQuotes",
                              "a b\"c d\"e",
                              "",
                              {{"a b", 1}, {"c d", 5}, {"e", 9}}},
                    TokenCase{"PositionsCountCharactersNotBytes",
                              "\xC3\xA4,\xC3\xB6\xC3\xBC,z",
                              ",",
                              {{"\xC3\xA4", 1}, {"\xC3\xB6\xC3\xBC", 3}, {"z", 6}}},
                    TokenCase{"NonAsciiDelimiter",
                              "a\xC2\xB7"
                              "b\xC2\xB7\xC2\xB7"
                              "c",
                              "\xC2\xB7",
                              {{"a", 1}, {"b", 3}, {"c", 6}}},
                    TokenCase{"InvalidBytesAreOneCharacterEach",
                              "\xFF,\xFE\xC3,x",
                              ",",
                              {{"\xFF", 1}, {"\xFE\xC3", 3}, {"x", 6}}},
                    TokenCase{"StrayByteDelimiterMatchesOnlyThatByte",
                              "a\xFF"
                              "b\xC3\xBF"
                              "c",
                              "\xFF",
                              {{"a", 1},
                               {"b\xC3\xBF"
                                "c",
                                3}}},
                    TokenCase{"NulIsAnOrdinaryCharacter",
                              std::string("a\0b,c", 5),
                              ",",
                              {{std::string("a\0b", 3), 1}, {"c", 5}}}),
    [](const testing::TestParamInfo<TokenCase>& info) { return info.param.name; });

TEST(GetToken, OverlayEntryWithChangingDelimiters) {
    // The delimiters may change between calls on one text. The first call splits at commas alone,
    // so a colon in the file name would not end it; the colon counts from the second call on. The
    // name fills 1 to 7, so 10 starts at 9 and 20 at 12.
    std::string first = ",";
    std::string rest = ",:";
    int start = 0;
    EXPECT_EQ(GetToken("pic.bmp,10:20", first, &start), "pic.bmp");
    EXPECT_EQ(start, 1);
    EXPECT_EQ(GetToken("", rest, &start), "10");
    EXPECT_EQ(start, 9);
    EXPECT_EQ(GetToken("", rest, &start), "20");
    EXPECT_EQ(start, 12);
}

TEST(GetToken, ExhaustedCursorStaysExhaustedAndLeavesStartAlone) {
    std::string delims = ",";
    EXPECT_EQ(GetToken("a,b", delims), "a");
    EXPECT_EQ(GetToken("", delims), "b");
    for (int i = 0; i < 3; ++i) {
        // The value 99 shows that start is written only when a token is found.
        int start = 99;
        EXPECT_EQ(GetToken("", delims, &start), "");
        EXPECT_EQ(start, 99);
    }
}

TEST(GetToken, DelimiterTextGrowsByOneQuotePerCall) {
    // A caller that reuses one string for many calls finds a longer one each time: three calls
    // leave three quotes behind.
    std::string delims = " ,";
    GetToken("a b c", delims);
    EXPECT_EQ(delims, " ,\"");
    GetToken("", delims);
    GetToken("", delims);
    EXPECT_EQ(delims, " ,\"\"\"");
    GetToken("", delims); // no token left, but the call got past the start
    EXPECT_EQ(delims, " ,\"\"\"\"");
}

TEST(GetToken, NewTextAbandonsTheCurrentOne) {
    std::string a = ",";
    std::string b = ",";
    EXPECT_EQ(GetToken("a1,a2,a3", a), "a1");
    EXPECT_EQ(GetToken("b1,b2", b), "b1");
    // There is one cursor, not one for each delimiter string, so continuing with a goes on in b's
    // text.
    EXPECT_EQ(GetToken("", a), "b2");
    EXPECT_EQ(GetToken("", a), "");
}

TEST(GetToken, LongestTextIsAcceptedAndLongerIsOverflow) {
    std::string delims = ",";
    // The limit is 32767 characters. The two-byte text below has that many characters in 65534
    // bytes and is still accepted.
    const std::string longest(32767, 'x');
    EXPECT_EQ(GetToken(longest, delims), longest);

    // Characters, not bytes, are counted.
    std::string wide;
    for (int i = 0; i < 32767; ++i)
        wide += "\xC3\xA9";
    int start = 0;
    EXPECT_EQ(GetToken(wide, delims, &start), wide);
    EXPECT_EQ(start, 1);

    // Sets a known cursor, with "this" still to come, so the end of the test can show that the
    // refused texts left it alone.
    EXPECT_EQ(GetToken("keep,this", delims), "keep");
    const std::string before = delims;
    // The length is checked first: the text of 1048576 commas holds no token and still overflows,
    // and the delimiters do not gain a quote.
    for (const std::string& tooLong :
         {std::string(32768, 'x'), wide + "\xC3\xA9", std::string(1 << 20, ',')}) {
        try {
            GetToken(tooLong, delims);
            ADD_FAILURE() << "no overflow for " << tooLong.size() << " bytes";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), ErrorNumber::Overflow);
        }
    }
    EXPECT_EQ(delims, before);
    // The refused text did not replace the current one.
    EXPECT_EQ(GetToken("", delims), "this");
}

TEST(GetToken, TokenEndingAtTheLastCharacterOfTheLongestText) {
    std::string delims = ",";
    // This makes 32767 characters, the longest text allowed. The token takes the last two places,
    // 32766 and 32767, and the next call has to find the end there.
    const std::string text = std::string(32765, ',') + "ab";
    int start = 0;
    EXPECT_EQ(GetToken(text, delims, &start), "ab");
    EXPECT_EQ(start, 32766);
    EXPECT_EQ(GetToken("", delims), "");
}

} // namespace
} // namespace qv
