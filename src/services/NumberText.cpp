/*
 * Reads numbers out of text and rounds them to integers. Blanks are stripped first, then Read
 * hands the text to the radix or the decimal reader. Both return a Reading, whose found flag and
 * consumed count let WholeNumericValue refuse what NumericValue accepts as 0 or as a leading
 * number. Texts too large for a double come out infinite, which the rounding step turns into an
 * OverflowError.
 */
#include "services/NumberText.h"

#include "platform/base/Error.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace qv {

namespace {

struct Reading {
    double value{0};
    bool found{false};       // at least one digit was read
    std::size_t consumed{0}; // characters of the cleaned text that belong to the number
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int DigitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    // The -1 of a character that is no digit passes through here too; an 8 in octal text becomes
    // -1 and so ends the number.
    return d < base ? d : -1;
}

// Blanks inside a number vanish as well, so "1 2" reads as 12.
std::string WithoutBlanks(std::string_view text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            cleaned.push_back(c);
    return cleaned;
}

// "&H" or "&O" already taken; `at` is the first digit.
Reading ReadRadix(const std::string& s, std::size_t at, int base) {
    Reading r;
    std::uint64_t exact = 0;
    double large = 0;
    bool tooLarge = false;
    for (; at < s.size(); ++at) {
        const int d = DigitValue(s[at], base);
        if (d < 0)
            break;
        r.found = true;
        // Before each step exact is at most 0xFFFFFFFF, so multiplying by 16 cannot overflow 64
        // bits. Past 32 bits the sum goes on in a double, which keeps the magnitude instead of
        // wrapping.
        if (!tooLarge) {
            exact = exact * static_cast<unsigned>(base) + static_cast<unsigned>(d);
            if (exact > 0xFFFFFFFFu) {
                tooLarge = true;
                large = static_cast<double>(exact);
            }
        } else {
            large = large * base + d;
        }
    }
    r.consumed = at;
    // Up to 32 bits the pattern is reinterpreted as signed: &H80000000 gives -2147483648, while
    // &H100000000 stays 4294967296.
    if (tooLarge)
        r.value = large;
    else
        r.value = static_cast<int32_t>(static_cast<uint32_t>(exact));
    return r;
}

// Sign, digits, point, digits, exponent. The digits go to the standard conversion, which
// rounds correctly; values beyond the range of a double become infinite or zero.
Reading ReadDecimal(const std::string& s) {
    Reading r;
    std::size_t at = 0;
    bool negative = false;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
        negative = s[at] == '-';
        ++at;
    }
    const std::size_t intStart = at;
    while (at < s.size() && IsDigit(s[at]))
        ++at;
    const std::string_view intDigits(s.data() + intStart, at - intStart);
    std::string_view fracDigits;
    if (at < s.size() && s[at] == '.') {
        const std::size_t fracStart = ++at;
        while (at < s.size() && IsDigit(s[at]))
            ++at;
        fracDigits = std::string_view(s.data() + fracStart, at - fracStart);
    }
    // Digits on one side of the point are enough, so "5." and ".5" are numbers; a lone sign or
    // point leaves found false and consumed 0.
    if (intDigits.empty() && fracDigits.empty())
        return r;
    r.found = true;
    // Set before the exponent is tried: in "12E+" no digit follows, so the value is 12 and "E+"
    // counts as left over.
    r.consumed = at;

    long exponent = 0;
    if (at < s.size() && (s[at] == 'E' || s[at] == 'e' || s[at] == 'D' || s[at] == 'd')) {
        std::size_t e = at + 1;
        bool expNegative = false;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) {
            expNegative = s[e] == '-';
            ++e;
        }
        if (e < s.size() && IsDigit(s[e])) {
            // Digits past this bound are skipped but still consumed, which keeps exponent below
            // 100,000,000 and within a 32-bit long.
            constexpr long Saturated = 10'000'000; // far beyond any double
            for (; e < s.size() && IsDigit(s[e]); ++e)
                if (exponent < Saturated)
                    exponent = exponent * 10 + (s[e] - '0');
            if (expNegative)
                exponent = -exponent;
            r.consumed = e;
        }
    }

    // The text is rebuilt because from_chars takes no D exponent; the leading 0 gives ".5D3" the
    // form "0.5e3". The sign is applied afterwards.
    std::string number = "0";
    number.append(intDigits);
    number.push_back('.');
    number.append(fracDigits);
    number.push_back('e');
    number.append(std::to_string(exponent));
    double magnitude = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), magnitude);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small is zero, too large is infinite: decide by where the first significant
        // digit stands.
        const auto firstInt = intDigits.find_first_not_of('0');
        // The power of ten of the first significant digit: 1E400 gives 400 and becomes infinite,
        // 0.001E-400 gives -400 - 2 - 1 = -403 and becomes zero.
        long order = 0;
        if (firstInt != std::string_view::npos) {
            order = static_cast<long>(intDigits.size() - firstInt) - 1 + exponent;
        } else {
            const auto firstFrac = fracDigits.find_first_not_of('0');
            order = firstFrac == std::string_view::npos
                        ? -1
                        : exponent - static_cast<long>(firstFrac) - 1;
        }
        magnitude = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    r.value = negative ? -magnitude : magnitude;
    if (r.value == 0)
        r.value = 0; // no negative zero
    return r;
}

Reading Read(const std::string& cleaned) {
    if (cleaned.size() >= 2 && cleaned[0] == '&') {
        const char kind = cleaned[1];
        if (kind == 'H' || kind == 'h')
            return ReadRadix(cleaned, 2, 16);
        if (kind == 'O' || kind == 'o')
            return ReadRadix(cleaned, 2, 8);
    }
    return ReadDecimal(cleaned);
}

double RoundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return below + 1;
    if (fraction < 0.5)
        return below;
    // Exactly halfway: 2.5 has the even 2 below and stays there, 3.5 goes up to 4, and -2.5 has
    // the odd -3 below and goes up to -2.
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

template <typename Int> Int RoundTo(double value) {
    // NaN must be stopped here, since both range comparisons below would be false for it.
    if (!std::isfinite(value))
        throw OverflowError();
    const double rounded = RoundHalfEven(value);
    // The range is tested after rounding: for int16_t 32767.4 passes as 32767, while 32767.5
    // rounds to 32768 and throws.
    if (rounded < std::numeric_limits<Int>::min() || rounded > std::numeric_limits<Int>::max())
        throw OverflowError();
    return static_cast<Int>(rounded);
}

} // namespace

double NumericValue(std::string_view text) {
    return Read(WithoutBlanks(text)).value;
}

std::optional<double> WholeNumericValue(std::string_view text) {
    const std::string cleaned = WithoutBlanks(text);
    const Reading r = Read(cleaned);
    // The count alone is not enough: "&H" is consumed whole, and an empty text matches 0 with 0,
    // yet neither holds a digit.
    if (!r.found || r.consumed != cleaned.size())
        return std::nullopt;
    return r.value;
}

int16_t RoundToInt16(double value) {
    return RoundTo<int16_t>(value);
}
int32_t RoundToInt32(double value) {
    return RoundTo<int32_t>(value);
}

} // namespace qv
