/*
 * Checks how free-form text is read as a number and how a number is narrowed to 16 or 32 bits.
 * Tables of cases drive the parameterised suites: NumericValue takes the number at the start of a
 * text and gives 0 when there is none, WholeNumericValue refuses a text with anything left over,
 * and the rounding calls give an integer or raise an overflow. ReadInt16 and ReadInt32 are tested
 * as both stages joined, text in and integer out.
 */
#include "platform/base/Error.h"
#include "services/NumberText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace qv {
namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

struct ValueCase {
    std::string text;
    double value;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ValueCase. The quotes keep blank texts visible in a failure.
void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << "'" << c.text << "'";
}

class NumericValueCases : public testing::TestWithParam<ValueCase> {};

TEST_P(NumericValueCases, ReadsTheLeadingNumber) {
    const ValueCase& c = GetParam();
    // Compares exactly, without a tolerance; zero and negative zero count as equal.
    EXPECT_EQ(NumericValue(c.text), c.value) << "'" << c.text << "'";
}

// Spaces are skipped even between digits, so "1 2" is 12, but a carriage return is not skipped and
// "\r5" gives 0. Reading stops at the first character that does not fit: "1.2.3" gives 1.2. The
// text holding a NUL needs its explicit length of 3, and its literal is split so that the 2 does
// not join the octal escape.
INSTANTIATE_TEST_SUITE_P(
    Decimal, NumericValueCases,
    testing::Values(ValueCase{"", 0}, ValueCase{"x", 0}, ValueCase{"12", 12}, ValueCase{"- 1", -1},
                    ValueCase{"1 2", 12}, ValueCase{"12pt", 12}, ValueCase{" \t\n7\n", 7},
                    ValueCase{"+5", 5}, ValueCase{"-", 0}, ValueCase{"1.5", 1.5},
                    ValueCase{".5", 0.5}, ValueCase{"-.25", -0.25}, ValueCase{"1.", 1},
                    ValueCase{".", 0}, ValueCase{"1.2.3", 1.2}, ValueCase{"1,000", 1},
                    ValueCase{"$5", 0}, ValueCase{"\r5", 0}, ValueCase{"5\r", 5},
                    ValueCase{std::string("4\0"
                                          "2",
                                          3),
                              4},
                    ValueCase{"0012", 12}, ValueCase{"8.25", 8.25}, ValueCase{"9.75", 9.75}));

// An exponent without digits is dropped and the mantissa stands, so "1e+" is 1. A zero mantissa
// stays 0 however large the exponent; any other goes to infinity or to 0 when it leaves the range
// of a double.
INSTANTIATE_TEST_SUITE_P(
    Exponent, NumericValueCases,
    testing::Values(ValueCase{"1e3", 1000}, ValueCase{"1E+2", 100}, ValueCase{"2.5e-1", 0.25},
                    ValueCase{"1d2", 100}, ValueCase{"1D-1", 0.1}, ValueCase{"1 e 2", 100},
                    ValueCase{"1e", 1}, ValueCase{"1e+", 1}, ValueCase{"1ex", 1},
                    ValueCase{"e5", 0}, ValueCase{".e5", 0}, ValueCase{"5.e3", 5000},
                    ValueCase{"1e400", Inf}, ValueCase{"-1e400", -Inf}, ValueCase{"1e-400", 0},
                    ValueCase{"0e999999999999999999", 0}, ValueCase{"0.000e999999", 0},
                    ValueCase{"1e99999999999999999999", Inf},
                    ValueCase{"1e-99999999999999999999", 0}));

// A value that fits in 32 bits is read as signed: &HFFFFFFFF is 4294967295 - 4294967296 = -1. Four
// digits do not wrap, so &HFFFF is 65535, and neither does &H100000000, which needs 33 bits. A
// minus sign before the ampersand gives 0.
INSTANTIATE_TEST_SUITE_P(
    HexAndOctal, NumericValueCases,
    testing::Values(
        ValueCase{"&HFF", 255}, ValueCase{"&hff", 255}, ValueCase{"&H0000FF", 255},
        ValueCase{"&HFFFFFF", 16777215}, ValueCase{"& H F F", 255}, ValueCase{"&H7FFF", 32767},
        ValueCase{"&HFFFF", 65535}, ValueCase{"&H8000", 32768}, ValueCase{"&H00FFFF", 65535},
        ValueCase{"&H10000", 65536}, ValueCase{"&H7FFFFFFF", 2147483647},
        ValueCase{"&H80000000", -2147483648.0}, ValueCase{"&HFFFFFFFF", -1},
        ValueCase{"&H100000000", 4294967296.0}, ValueCase{"&HFFxyz", 255}, ValueCase{"&H", 0},
        ValueCase{"&HG", 0}, ValueCase{"&", 0}, ValueCase{"-&HFF", 0}, ValueCase{"&O17", 15},
        ValueCase{"&o17", 15}, ValueCase{"&O178", 15}, ValueCase{"&O177777", 65535},
        ValueCase{"&O200000", 65536}, ValueCase{"&O37777777777", -1}, ValueCase{"&X12", 0}));

TEST(NumericValue, HugeDigitRunsNeitherHangNorOverflow) {
    // 1 << 20 makes 1048576 digits, far past the roughly 308 a double can hold.
    const std::string nines(1 << 20, '9');
    EXPECT_EQ(NumericValue(nines), Inf);
    EXPECT_EQ(NumericValue("0." + std::string(1 << 20, '0') + "1"), 0);
    EXPECT_EQ(NumericValue(std::string(1 << 20, '0') + "7"), 7);
    EXPECT_DOUBLE_EQ(NumericValue("1" + std::string(300, '0')), 1e300);
    EXPECT_EQ(NumericValue("&H" + std::string(1 << 20, 'F')), Inf);
    EXPECT_EQ(NumericValue(std::string(1 << 20, ' ') + "3"), 3);
    EXPECT_THROW(ReadInt16(nines), Error);
}

struct RoundCase {
    double value;
    std::optional<int32_t> int16; // nothing: overflow
    std::optional<int32_t> int32;
};

void PrintTo(const RoundCase& c, std::ostream* out) {
    *out << c.value;
}

class RoundCases : public testing::TestWithParam<RoundCase> {};

// Turns the overflow error into an empty optional, so that a table row can state either outcome.
// Another error number fails the test here. The result is widened to int32_t to compare with the
// row.
std::optional<int32_t> Rounded16(double v) {
    try {
        return RoundToInt16(v);
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::Overflow);
        return std::nullopt;
    }
}

std::optional<int32_t> Rounded32(double v) {
    try {
        return RoundToInt32(v);
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::Overflow);
        return std::nullopt;
    }
}

TEST_P(RoundCases, RoundsHalvesToEvenAndChecksTheRange) {
    const RoundCase& c = GetParam();
    EXPECT_EQ(Rounded16(c.value), c.int16);
    EXPECT_EQ(Rounded32(c.value), c.int32);
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Halves go to the even neighbour before the range is checked: -32768.5 becomes -32768 and fits 16
// bits, while 32767.5 becomes 32768 and overflows. Infinities and NaN overflow in both widths.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundCases,
    testing::Values(
        RoundCase{2.5, 2, 2}, RoundCase{3.5, 4, 4}, RoundCase{-2.5, -2, -2},
        RoundCase{-3.5, -4, -4}, RoundCase{0.5, 0, 0}, RoundCase{1.5, 2, 2}, RoundCase{-0.5, 0, 0},
        RoundCase{2.4999, 2, 2}, RoundCase{2.5001, 3, 3}, RoundCase{-2.6, -3, -3},
        RoundCase{32767.4, 32767, 32767}, RoundCase{32767.5, std::nullopt, 32768},
        RoundCase{-32768.5, -32768, -32768}, RoundCase{-32768.6, std::nullopt, -32769},
        RoundCase{16777215, std::nullopt, 16777215},
        RoundCase{2147483646.5, std::nullopt, 2147483646},
        RoundCase{2147483647.5, std::nullopt, std::nullopt},
        RoundCase{-2147483648.5, std::nullopt, -2147483647 - 1},
        RoundCase{-2147483649.0, std::nullopt, std::nullopt},
        RoundCase{1e300, std::nullopt, std::nullopt}, RoundCase{Inf, std::nullopt, std::nullopt},
        RoundCase{-Inf, std::nullopt, std::nullopt}, RoundCase{NaN, std::nullopt, std::nullopt}));

TEST(ReadInt, ColourAndTwipsTexts) {
    EXPECT_EQ(ReadInt32("&HFFFFFF"), 16777215);
    EXPECT_EQ(ReadInt32("&H0000FF"), 255);
    EXPECT_EQ(ReadInt32("&HFF"), 255);
    EXPECT_EQ(ReadInt32("  &HC0C0C0"), 12632256);
    EXPECT_EQ(ReadInt32("nonsense"), 0);
    EXPECT_EQ(ReadInt16("150.5"), 150);
    // Hexadecimal does not wrap at 16 bits: the text reads as 65535, above the limit of 32767.
    EXPECT_THROW(ReadInt16("&HFFFF"), Error);
    EXPECT_EQ(ReadInt16("&H7FFF"), 32767);
    EXPECT_THROW(ReadInt16("&HFFFFFF"), Error);
    EXPECT_THROW(ReadInt16("1e400"), Error);
}

struct WholeCase {
    std::string text;
    std::optional<double> value;
};

void PrintTo(const WholeCase& c, std::ostream* out) {
    *out << "'" << c.text << "'";
}

class WholeNumericValueCases : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeNumericValueCases, AcceptsOnlyATextThatIsOneNumber) {
    EXPECT_EQ(WholeNumericValue(GetParam().text), GetParam().value);
}

// The text must be used up: "1e" fails here although NumericValue reads it as 1. Blanks inside and
// around the number are allowed, but blanks alone are not a number.
INSTANTIATE_TEST_SUITE_P(
    Texts, WholeNumericValueCases,
    testing::Values(WholeCase{"12", 12}, WholeCase{" 1 2 ", 12}, WholeCase{"&HFF", 255},
                    WholeCase{"-1.5e1", -15}, WholeCase{"12pt", std::nullopt},
                    WholeCase{"x", std::nullopt}, WholeCase{"", std::nullopt},
                    WholeCase{"   ", std::nullopt}, WholeCase{"&H", std::nullopt},
                    WholeCase{"1e", std::nullopt}, WholeCase{"-", std::nullopt},
                    WholeCase{"&HFFZ", std::nullopt}));

} // namespace
} // namespace qv
