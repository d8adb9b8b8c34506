// Day counts, Julian days, leap years and the three sexagenary indices of a date: plain
// arithmetic on whole numbers, shared by the calculator and the chart.
//
// A day count numbers the days from 1 January of year 0 (day 0). Years before 1583 count 365.25
// days on average; from 1583 on the Gregorian rule holds, and the count runs ten days short of
// the plain one (the days the calendar reform dropped).
// Each index runs through the sixty stem-branch pairs, 1 (甲子) to 60 (癸亥).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ruvo {

// The first year counted by the Gregorian rule.
inline constexpr int32_t GregorianFirstYear = 1583;
// Day count of 1 January 1583: the plain 365.25-day count less the ten days the reform dropped.
inline constexpr int64_t GregorianFirstDay = 578180;
// Leap days a Gregorian count from year 0 would have before 1583 (395 - 15 + 3).
inline constexpr int64_t GregorianLeapDaysBeforeFirstYear =
    GregorianFirstYear / 4 - GregorianFirstYear / 100 + GregorianFirstYear / 400;
// Julian day number of day count 0, and the Julian date of its midnight (0:00 UT) half a day
// before the noon the day number counts from.
inline constexpr int64_t JulianDayOfDay0 = 1721059;
inline constexpr double JulianDateOfDay0Midnight = static_cast<double>(JulianDayOfDay0) - 0.5;
// Japan Standard Time runs this many hours ahead of Universal Time.
inline constexpr int32_t JstOffsetHours = 9;
// The index of the zero point of each count: year 0 is 57 (庚申), month 0 of year 0 (the month
// count Yr * 12 + Mn) is 13 (丙子), day count 0 is 9 (壬申).
inline constexpr int32_t YearIndexOfYear0 = 57;
inline constexpr int32_t MonthIndexOfMonth0 = 13;
inline constexpr int32_t DayIndexOfDay0 = 9;

// Day count of 1 January of year y. Before 1583, y * 365.25 cut toward zero; from 1583, the
// Gregorian count. Any 32-bit y: the result lies within about ±7.9e11, exact in a double.
constexpr int64_t yearStartDay(int32_t y) {
    if (y < GregorianFirstYear) return int64_t{y} * 1461 / 4; // trunc(y * 365.25)
    const int64_t before = int64_t{y} - 1;                    // whole years before y, >= 1582
    return GregorianFirstDay + (int64_t{y} - GregorianFirstYear) * 365 + before / 4 - before / 100 +
           before / 400 - GregorianLeapDaysBeforeFirstYear;
}

// Days of February in year y: 28, or 29 in a Gregorian leap year. Years before 1583 always 28.
constexpr int16_t februaryDays(int32_t y) {
    if (y < GregorianFirstYear) return 28;
    if (y % 400 == 0) return 29;
    if (y % 100 == 0) return 28;
    return y % 4 == 0 ? 29 : 28;
}

// Days of the year before the first of month m (1..12) when February has febDays; -1 for a month
// outside 1..12. [0, 335]
constexpr int32_t daysBeforeMonth(int32_t m, int32_t febDays) {
    // Days before each month counted without February's: 0, 31, 31, 62, 92, 123, ...
    constexpr std::array<int32_t, 13> withoutFeb{0,   0,   31,  31,  62,  92, 123,
                                                 153, 184, 215, 245, 276, 306};
    if (m < 1 || m > 12) return -1;
    return withoutFeb[static_cast<size_t>(m)] + (m >= 3 ? febDays : 0);
}

// Day count of day d of a month whose first day follows daysBefore days of a year that starts
// on day yearStart. Any d is taken as it is (day 0 is the day before the first).
constexpr int64_t dayCount(int64_t yearStart, int32_t daysBefore, int32_t d) {
    return yearStart + daysBefore + d - 1;
}

// Julian day number of a day count.
constexpr int64_t julianDay(int64_t dayCnt) {
    return dayCnt + JulianDayOfDay0;
}

// Place of a count in the sixty-step cycle: n modulo 60 with 0 taken as 60, negative n too.
// [1, 60]
constexpr int32_t cycleIndex(int64_t n) {
    const int64_t r = n % 60; // [-59, 59]
    return static_cast<int32_t>(r <= 0 ? r + 60 : r);
}

// The pillar k steps on (negative: back) from pillar n, 1..60.
constexpr int32_t pillarStep(int32_t n, int32_t k) {
    return cycleIndex(int64_t{n} + k);
}

// Year pillar index of year y, moving one step a year. [1, 60]
constexpr int32_t yearIndex(int32_t y) {
    return cycleIndex(int64_t{y} + YearIndexOfYear0);
}

// Month pillar index of month m of year y, moving one step a month, 12 a year. [1, 60]
constexpr int32_t monthIndex(int32_t y, int32_t m) {
    return cycleIndex(int64_t{y} * 12 + m + MonthIndexOfMonth0);
}

// Day pillar index of a day count, moving one step a day. [1, 60]
constexpr int32_t dayIndex(int64_t dayCnt) {
    return cycleIndex(dayCnt + DayIndexOfDay0);
}

// Days of month m (1..12) of year y.
constexpr int32_t daysInMonth(int32_t y, int32_t m) {
    const int32_t feb = februaryDays(y);
    return m == 12 ? 31 : daysBeforeMonth(m + 1, feb) - daysBeforeMonth(m, feb);
}

// The day count of a date (month 1..12).
constexpr int64_t dateDayCount(int32_t y, int32_t m, int32_t d) {
    return dayCount(yearStartDay(y), daysBeforeMonth(m, februaryDays(y)), d);
}

// A Gregorian date.
struct Date {
    int32_t y, m, d;
};
// The Gregorian date of a day count from 1583 on (inverse of dateDayCount).
constexpr Date dateOf(int64_t dayCnt) {
    // Days since 1 March of year 0: the count runs one day ahead of a Gregorian count from
    // 1 January of year 0, whose 1 March is day 60.
    const int64_t z = dayCnt - 61;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;                                      // [0, 146096]
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // [0, 399]
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // [0, 365]
    const int64_t mp = (5 * doy + 2) / 153;                                    // [0, 11]
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;                            // [1, 31]
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;                               // [1, 12]
    return {static_cast<int32_t>(yoe + era * 400 + (m <= 2)), static_cast<int32_t>(m),
            static_cast<int32_t>(d)};
}

// What the window shows for 1984 5 12 (日数 724775, ユリウス日 2445833, 甲子 己巳 丙午).
static_assert(yearStartDay(1984) == 724642);
static_assert(februaryDays(1984) == 29);
static_assert(daysBeforeMonth(5, februaryDays(1984)) == 121);
static_assert(dayCount(yearStartDay(1984), 121, 12) == 724774);
static_assert(julianDay(724774) == 2445833);
static_assert(yearIndex(1984) == 1);
static_assert(monthIndex(1984, 5) == 6);
static_assert(dayIndex(724774) == 43);
// The two counts meet in 1583: the year 1582 has 365 days less the ten dropped ones.
static_assert(yearStartDay(GregorianFirstYear) == GregorianFirstDay);
static_assert(yearStartDay(GregorianFirstYear - 1) + 365 - 10 == GregorianFirstDay);
static_assert(GregorianLeapDaysBeforeFirstYear == 383);
static_assert(daysInMonth(2000, 2) == 29 && daysInMonth(1900, 2) == 28 &&
              daysInMonth(1984, 4) == 30);
static_assert(dateDayCount(1583, 1, 1) == 578180 && dateDayCount(1984, 5, 12) == 724774);
static_assert(dateOf(dateDayCount(1984, 5, 12)).d == 12 &&
              dateOf(dateDayCount(2000, 2, 29)).m == 2);
static_assert(dateOf(dateDayCount(1583, 1, 1)).y == 1583 &&
              dateOf(dateDayCount(2199, 12, 31)).d == 31);

} // namespace ruvo
