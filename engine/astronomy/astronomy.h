// The moments of the twelve sectional solar terms (節) of a year, from the Sun's apparent
// geocentric ecliptic longitude. Standard library and ERFA only: no Qt, no window.
//
// A 節 begins when the Sun's apparent longitude, measured on the true ecliptic from the true
// equinox of date, reaches 285° + 30°·k (k = 0 for 小寒 in early January, … 11 for 大雪 in early
// December). The search runs in Terrestrial Time; the result is given as a UT Julian Date and as a
// civil moment in Japan Standard Time (UT + 9 h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ruvo {

// A civil moment in Japan Standard Time (UTC+9), floored to the second.
struct JstMoment {
    int32_t year, month, day, hour, minute, second;
};

// One 節: jdUt is the exact moment as a UT Julian Date, jst the same moment in JST.
struct SectionalTerm {
    double jdUt;
    JstMoment jst;
};

// The Gregorian years whose 節 the program has.
inline constexpr int32_t ComputedTermFirstYear = 1583, ComputedTermLastYear = 2199;

// The twelve 節 of Gregorian year `year` (ComputedTermFirstYear..ComputedTermLastYear), index 0 =
// 小寒 (early January, longitude 285°) … 11 = 大雪 (early December, 255°). Read from the table
// the build computed with computeSectionalTerms (sectional_term_data.h), so the same moments to
// the last bit, at the cost of a lookup; the reference stays valid for the whole run. Throws
// std::out_of_range for other years.
const std::array<SectionalTerm, 12>& sectionalTerms(int32_t year);

// The same twelve moments computed from the Sun's position (a few milliseconds a year): what the
// build's table is made from, and what the tests check it against. Throws std::out_of_range
// outside ComputedTermFirstYear..ComputedTermLastYear.
std::array<SectionalTerm, 12> computeSectionalTerms(int32_t year);

// Japanese names of the twelve 節 in the same order: 小寒 立春 啓蟄 清明 立夏 芒種 小暑 立秋
// 白露 寒露 立冬 大雪; "" for an index outside 0..11.
std::u16string_view sectionalTermName(int index);

// The Sun's apparent geocentric ecliptic longitude in degrees [0, 360) at Julian Date jdTt (TT),
// on the true ecliptic and equinox of date (light-time, aberration, precession and nutation).
double apparentSolarLongitude(double jdTt);

// The TT Julian Date at which the apparent longitude reaches targetDeg, within eight days of
// guessTt. Throws std::logic_error when no crossing lies in that window.
double solarLongitudeCrossingTt(double targetDeg, double guessTt);

// ΔT = TT − UT in seconds at a decimal Gregorian year: the expressions of Espenak and Meeus
// (2006), valid −1999..3000.
double deltaT(double decimalYear);

// The JST civil moment of a UT Julian Date, floored to the second.
JstMoment jstOfUt(double jdUt);

} // namespace ruvo
