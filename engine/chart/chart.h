// The full chart (命式) of a birth: the four pillars with the hour pillar, one hidden stem (蔵干)
// per branch, the Ten-God and Twelve-stage stars of every stem and branch, 納音, 空亡, the luck
// pillars (大運) with their starting age and the yearly pillars (年運).
//
//   birth (date, clock time, sex) ──> clock fixes ──> pillars ──> hidden stems, stars ──> Chart
//                                        │                 ^
//                                        └─ 節 moments ────┘ (astronomy.h)
//
// Stems, branches and pillars are numbered as in cycle.h, the same numbers and tables the main
// calculation uses. Everything here is plain arithmetic on those numbers and small constant
// tables; the texts a reader sees are built in chart_text.cpp.
#pragma once

#include "astronomy.h"
#include "cycle.h"
#include "days.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ruvo::chart {

// The cycle's numbers, names and star tables (cycle.h), as the chart's own names.
using ruvo::branchName;
using ruvo::branchOf;
using ruvo::isYang;
using ruvo::nayinName;
using ruvo::pillarOf;
using ruvo::pillarStep;
using ruvo::Stage;
using ruvo::stage;
using ruvo::stemName;
using ruvo::stemOf;
using ruvo::TenGod;
using ruvo::tenGod;
using ruvo::tenGodName;
using ruvo::voidBranches;
// The chart writes every Twelve-stage name in the plain form (建禄), the default of stageName.
using ruvo::stageName;

// The branch of a clock hour 0..23: 子 23:00–00:59, 丑 01:00–02:59 … 亥 21:00–22:59.
constexpr int hourBranch(int hour) {
    return (hour + 1) / 2 % 12;
}
// The stem of the 子 hour on a day with this stem (五鼠遁): 甲己 甲, 乙庚 丙, 丙辛 戊, 丁壬 庚,
// 戊癸 壬.
int ratHourStem(int dayStem);
// The hour pillar of a branch on a day with this stem.
int32_t hourPillar(int dayStem, int branch);

// The hidden stems of a branch in the order they rule the month (余気, 中気, 本気) with the
// days each rules from the month's 節; the last is the main stem (本気).
struct HiddenStems {
    std::array<int, 3> stems; // unused places -1
    std::array<int, 3> days;
    int count;
};
const HiddenStems& hiddenStems(int branch);
// The main stem (本気) of a branch.
int mainHiddenStem(int branch);
// The hidden stem that rules on day n (1 = the 節入り day) of the month; the main stem once the
// days of the others have passed.
int hiddenStemOnDay(int branch, int32_t day);

// The 子 hour from 23:00 to 23:59.
enum class LateRat {
    NightRat,   // 夜子時: the day changes at 0:00, the 23:xx hour takes the next day's stem
    DayAt23,    // 23時で日替わり: the day pillar changes at 23:00
    SameDayRat, // 当日の子: the day changes at 0:00, the 23:xx hour takes the same day's stem
};
// Correction of the clock time before the day and hour pillars are read.
enum class ClockFix {
    None,                // the JST given
    LocalMean,           // 地方時差: 4 minutes a degree east of 135°E
    LocalMeanAndEquation // 地方時差＋均時差: apparent solar time
};
// How far into the month the birth lies, for the one hidden stem shown per branch.
enum class HiddenCount {
    CalendarDays, // whole days, the 節入り date being day 1
    ElapsedTime,  // the exact time since the 節 moment
    MainOnly,     // always the main stem
};
// What the 五行 count takes for a branch: the branch's own element, or the element of its chosen
// hidden stem (蔵干).
enum class ElementCounting { Branch, HiddenStem };
// Rounding of the starting age of the luck pillars.
enum class AgeRounding { Nearest, Down, Up };

struct Settings {
    LateRat lateRat = LateRat::NightRat;
    ClockFix clockFix = ClockFix::None;
    double longitude = 135.0;   // degrees east, for the clock fixes
    bool summerTimeFix = false; // subtract the hour of Japan's 1948–51 summer time
    HiddenCount hiddenCount = HiddenCount::CalendarDays;
    AgeRounding ageRounding = AgeRounding::Nearest;
    ElementCounting elementCounting = ElementCounting::Branch;
    bool showBreak = false;     // list 破 among the relations
    bool showStemClash = false; // list 天干の冲 among the relations
    bool operator==(const Settings&) const = default;
};

enum class Sex { None, Male, Female };

struct Birth {
    int32_t year = 0, month = 0, day = 0;
    std::optional<int> hour, minute; // clock time in Japan; none = no hour pillar
    Sex sex = Sex::None;             // none = no luck pillars
    // The clock time lies in a period of Japan's summer time (the caller looks it up).
    bool inSummerTime = false;
};

// A failure to make a chart of a birth; what() is the Japanese message for the user.
class ChartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Column {
    bool present = false; // the hour column is empty without a time
    int32_t pillar = 0;   // 1..60
    int hiddenStem = 0;   // the one 蔵干 chosen
    TenGod stemStar{};    // of the stem (the day column has 日主 instead)
    TenGod hiddenStar{};  // of the chosen 蔵干
    Stage stage{};        // of the branch against the day stem
};

// One 節 with its place in the year (0 = 小寒 … 11 = 大雪).
struct Term {
    int32_t year = 0;
    int index = 0;
    double jdUt = 0;
    JstMoment jst{};
};

struct LuckPillar {
    int32_t pillar = 0;
    int32_t age = 0; // 満年齢 at which it starts
};

struct Chart {
    Birth birth;
    Settings settings;
    // The clock time the day and hour pillars were read from, after every fix (when a time is
    // given): its date may differ from the birth date.
    int32_t readYear = 0, readMonth = 0, readDay = 0, readHour = 0, readMinute = 0;
    double birthJdUt = 0; // the birth moment (UT Julian date) the 節 are compared with, with a time
    std::array<Column, 4> columns; // hour, day, month, year
    Term term;                     // the 節 that began the birth's month
    Term nextTerm;                 // the one after it
    int32_t monthDay = 0;          // day of that month for the hidden stems (1 = 節入り day)
    // Luck pillars; empty when no sex is given.
    bool hasLuck = false;
    bool forward = false;
    double startDays = 0; // days to the next 節 (forward) or from the last (backward)
    int32_t startAge = 0; // the rounded starting age, at least 1
    int32_t startYears = 0, startMonths = 0; // the exact start (3 days = 1 year)
    std::array<LuckPillar, 10> luck{};
};

// The places of the columns in Chart::columns, as the grid shows them from the left.
inline constexpr int HourCol = 0, DayCol = 1, MonthCol = 2, YearCol = 3;

using ruvo::Date;
using ruvo::dateDayCount;
using ruvo::dateOf;

// The equation of time in minutes (apparent minus mean solar time) at a moment given as a day
// count and hours of Universal Time (negative hours reach into the day before); within about
// half a minute of the exact value (the Astronomical Almanac's low-precision formulas).
double equationOfTime(int64_t dayCnt, double hours);

// A birth's clock time as the chart window and the command line take it: "H:MM" or "HH:MM" in
// ASCII digits, nothing around it (no sign, no blank, no seconds). The numbers are returned as
// written; whether they make a time of day is makeChart's check. nullopt for any other form.
struct ClockTime {
    int hour = 0, minute = 0;
};
std::optional<ClockTime> parseClockTime(std::u16string_view text);

// The chart of a birth. Throws ChartError, and nothing else, for a date that is no real date, a
// time outside 00:00..23:59, a birth whose 節 lie outside the years the astronomy covers or any
// other failure on the way (a 節 that cannot be found, memory).
Chart makeChart(const Birth& birth, const Settings& settings);
// The same with the 節 of a year taken from termsOf instead of sectionalTerms (astronomy.h).
using TermsOfYear = const std::array<SectionalTerm, 12>& (*)(int32_t year);
Chart makeChart(const Birth& birth, const Settings& settings, TermsOfYear termsOf);

// The starting age rounded as set. A start below one year is 1 under every rounding (down too):
// the first luck pillar runs from age 1, and the exact start stays in Chart::startYears/Months.
int32_t roundedStartAge(double days, AgeRounding r);

// 満年齢 on a date of a person born on another.
int32_t ageOn(int32_t birthYear, int32_t birthMonth, int32_t birthDay, int32_t year, int32_t month,
              int32_t day);

} // namespace ruvo::chart
