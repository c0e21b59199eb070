#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The one reader of numbers written in texts: blanks, tabs and line feeds anywhere are
// skipped; then an optional sign, digits, a decimal point and an exponent (E or D), or "&H"
// and hex digits, or "&O" and octal digits; reading stops at the first character that does
// not fit; a text without a number reads as 0.
//
// Hex and octal digits make an unsigned 32-bit value taken as a signed one ('&HFFFF' is
// 65535, '&HFFFFFFFF' is -1); a larger one keeps its magnitude and so fails the rounding below.
namespace qv {

double NumericValue(std::string_view text);

// The value when the whole text (blanks, tabs and line feeds aside) is one number;
// nothing when it is empty, holds no number or goes on after the number.
std::optional<double> WholeNumericValue(std::string_view text);

// Round to the nearest whole number, halves to the even neighbour; out of range: overflow (6).
int16_t RoundToInt16(double value);
int32_t RoundToInt32(double value);

inline int16_t ReadInt16(std::string_view text) {
    return RoundToInt16(NumericValue(text));
}
inline int32_t ReadInt32(std::string_view text) {
    return RoundToInt32(NumericValue(text));
}

} // namespace qv
