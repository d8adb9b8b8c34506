// Number rules of the program: checked 32-bit arithmetic (error 6 instead of wrapping),
// conversion of doubles to integers rounding half to even, and the texts of numbers.
#pragma once

#include "errors.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

namespace ruvo {

// a + b, a - b and a * b in 32 bits; error 6 (Overflow) when the result leaves the range.
inline int32_t add32(int32_t a, int32_t b) {
    int32_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) throw RuvoError(err::Overflow);
    return r;
}
inline int32_t sub32(int32_t a, int32_t b) {
    int32_t r = 0;
    if (__builtin_sub_overflow(a, b, &r)) throw RuvoError(err::Overflow);
    return r;
}
inline int32_t mul32(int32_t a, int32_t b) {
    int32_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) throw RuvoError(err::Overflow);
    return r;
}

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
inline double roundHalfEven(double x) {
    // Below 2^52 in magnitude, adding 2^52 leaves no bits for a fraction, so the addition rounds
    // to a whole number the way the default rounding mode does: to nearest, halves to even.
    // From 2^52 on every double is whole already.
    constexpr double kNoFraction = 0x1p52;
    const double a = std::fabs(x);
    if (!(a < kNoFraction)) return x + 0.0; // whole, infinite or NaN; -0 becomes 0
    const double r = (a + kNoFraction) - kNoFraction;
    return std::copysign(r, x) + 0.0; // turns -0 into 0
}

// A double converted to a 32-bit integer (rounded half to even); error 6 outside the range.
inline int32_t toInt32(double x) {
    double r = roundHalfEven(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw RuvoError(err::Overflow);
    return static_cast<int32_t>(r);
}

// A double converted to a 16-bit integer (rounded half to even); error 6 outside the range.
inline int16_t toInt16(double x) {
    double r = roundHalfEven(x);
    if (!(r >= -32768.0 && r <= 32767.0)) throw RuvoError(err::Overflow);
    return static_cast<int16_t>(r);
}

// A double converted to a 16-bit integer, limited to the 16-bit range instead of failing.
inline int16_t toInt16Clamped(double x) {
    if (std::isnan(x)) return 0;
    double r = roundHalfEven(x);
    if (r < -32768.0) return -32768;
    if (r > 32767.0) return 32767;
    return static_cast<int16_t>(r);
}

// x - trunc(x / n) * n, the remainder with the sign of x (exact for whole doubles).
inline double remTrunc(double x, double n) {
    return std::fmod(x, n) + 0.0;
}

// Plain decimal with a leading "-" when negative.
std::u16string intText(int64_t v);

// At least this many digits, zeros in front ("%02d": 7 -> "07", -7 -> "-7", -7 at 3 -> "-07").
struct ZeroPadded {
    int width;
};
// This many digits after the point, rounded to the nearest ("%.2f": 139.5 -> "139.50").
struct FixedPoint {
    int decimals;
};

// The program's one number formatter: the text of a number held in place, for building a line
// without an allocation. Doubles are written with std::to_chars and integers digit by digit, so
// nothing depends on the C library's locale (a comma-decimal locale must not turn 23.9018 into
// 23,9018).
class NumberText {
public:
    // Plain decimal.
    explicit NumberText(int64_t v);
    explicit NumberText(int64_t v, ZeroPadded pad);
    // The shortest decimal form that reads back as v; a whole number below 10^15 is the plain
    // integer.
    explicit NumberText(double v);
    explicit NumberText(double v, FixedPoint fixed);
    operator std::u16string_view() const { return {buf_, size_}; }
    std::u16string str() const { return {buf_, size_}; }

private:
    void setInteger(int64_t v);
    void widen(const char* first, const char* last);

    // Enough for any int64, a shortest double, and a fixed double below 10^31 with up to 16
    // decimals.
    char16_t buf_[48];
    size_t size_ = 0;
};

// The pieces joined in order, with one allocation for the whole text.
std::u16string concat(std::initializer_list<std::u16string_view> pieces);

// Shortest decimal form of a double; a whole number below 10^15 is the plain integer.
std::u16string doubleText(double v);

// The leading number of a text: an optional sign, digits with at most one "."; reading stops at
// the first character that does not continue the number; no digit reads as 0. A value beyond
// the double range reads as an infinity of its sign.
double leadingNumber(std::u16string_view text);

} // namespace ruvo
