#include "chart.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <new>

namespace ruvo::chart {

namespace {

// The stem of the 子 hour, by day stem (五鼠遁).
constexpr std::array<int, 10> kRatHourStem{0, 2, 4, 6, 8, 0, 2, 4, 6, 8};

// The stems that rule each branch's month with their days, 余気 → 中気 → 本気 (人元司令分野).
constexpr std::array<HiddenStems, 12> kHidden{{
    {{8, 9, -1}, {10, 20, 0}, 2}, // 子: 壬 10, 癸 20
    {{9, 7, 5}, {9, 3, 18}, 3},   // 丑: 癸 9, 辛 3, 己 18
    {{4, 2, 0}, {7, 7, 16}, 3},   // 寅: 戊 7, 丙 7, 甲 16
    {{0, 1, -1}, {10, 20, 0}, 2}, // 卯: 甲 10, 乙 20
    {{1, 9, 4}, {9, 3, 18}, 3},   // 辰: 乙 9, 癸 3, 戊 18
    {{4, 6, 2}, {5, 9, 16}, 3},   // 巳: 戊 5, 庚 9, 丙 16
    {{2, 5, 3}, {10, 9, 11}, 3},  // 午: 丙 10, 己 9, 丁 11
    {{3, 1, 5}, {9, 3, 18}, 3},   // 未: 丁 9, 乙 3, 己 18
    {{4, 8, 6}, {10, 3, 17}, 3},  // 申: 戊 10, 壬 3, 庚 17
    {{6, 7, -1}, {10, 20, 0}, 2}, // 酉: 庚 10, 辛 20
    {{7, 3, 4}, {9, 3, 18}, 3},   // 戌: 辛 9, 丁 3, 戊 18
    {{4, 0, 8}, {7, 5, 18}, 3},   // 亥: 戊 7, 甲 5, 壬 18
}};

constexpr int32_t kMinutesPerDay = 24 * 60;
constexpr double kJstOffsetDays = JstOffsetHours / 24.0;

int64_t dayCountOf(const JstMoment& t) {
    return dateDayCount(t.year, t.month, t.day);
}

// The 節 of the years around y that the astronomy covers, in time order (index 0 the first 節 of
// the earliest year): a view of the arrays termsOf returns, so a chart copies only the two 節 it
// keeps and allocates nothing.
class TermsAround {
public:
    TermsAround(int32_t y, TermsOfYear termsOf) {
        for (int32_t year = y - 1; year <= y + 1; ++year) {
            if (year < ComputedTermFirstYear || year > ComputedTermLastYear) continue;
            if (years_ == 0) firstYear_ = year;
            yearTerms_[years_++] = &termsOf(year);
        }
    }
    size_t size() const { return years_ * 12; }
    const SectionalTerm& moment(size_t i) const { return (*yearTerms_[i / 12])[i % 12]; }
    Term term(size_t i) const {
        const SectionalTerm& t = moment(i);
        return {firstYear_ + static_cast<int32_t>(i / 12), static_cast<int>(i % 12), t.jdUt, t.jst};
    }

private:
    std::array<const std::array<SectionalTerm, 12>*, 3> yearTerms_{};
    size_t years_ = 0;
    int32_t firstYear_ = 0;
};

// The 節 are computed for 1583–2199, so a chart needs a birth between the first 小寒 and the
// last 大雪 of those years.
Chart buildChart(const Birth& birth, const Settings& settings, TermsOfYear termsOf);

const char* const kOutOfRange = "命式は1583年の小寒から2199年の大雪までの生まれについて出せます";

} // namespace

int ratHourStem(int dayStem) {
    return kRatHourStem.at(static_cast<size_t>(dayStem));
}

int32_t hourPillar(int dayStem, int branch) {
    return pillarOf((ratHourStem(dayStem) + branch) % 10, branch);
}

const HiddenStems& hiddenStems(int branch) {
    return kHidden.at(static_cast<size_t>(branch));
}
int mainHiddenStem(int branch) {
    const HiddenStems& h = hiddenStems(branch);
    return h.stems[static_cast<size_t>(h.count - 1)];
}
int hiddenStemOnDay(int branch, int32_t day) {
    const HiddenStems& h = hiddenStems(branch);
    int32_t last = 0;
    for (int k = 0; k < h.count; ++k) {
        last += h.days[static_cast<size_t>(k)];
        if (day <= last) return h.stems[static_cast<size_t>(k)];
    }
    return mainHiddenStem(branch);
}

double equationOfTime(int64_t dayCnt, double hours) {
    constexpr double kDeg = 3.14159265358979323846 / 180;
    // The low-precision formulas for the Sun of the Astronomical Almanac (section C): mean
    // longitude L and mean anomaly g linear in the days from J2000.0, a two-term equation of the
    // centre, the obliquity of the ecliptic, and the equation of time E = L - α (the right
    // ascension), 4 minutes of time a degree. The Almanac gives about 0.01° for the Sun's
    // coordinates around the present; the equation of time stays within about half a minute
    // over the years a chart covers (test_chart checks it against two known values).
    // Days from 2000-01-01 12:00 UT.
    const double d =
        static_cast<double>(dayCnt) + JulianDateOfDay0Midnight + hours / 24 - 2451545.0;
    const double g = (357.529 + 0.98560028 * d) * kDeg; // mean anomaly
    const double meanLon = 280.459 + 0.98564736 * d;    // degrees
    const double lon = (meanLon + 1.915 * std::sin(g) + 0.020 * std::sin(2 * g)) * kDeg;
    const double obliquity = (23.439 - 0.00000036 * d) * kDeg;
    const double ra = std::atan2(std::cos(obliquity) * std::sin(lon), std::cos(lon)) / kDeg;
    double diff = std::fmod(meanLon - ra, 360.0); // degrees, to be brought into ±180
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    return diff * 4; // 4 minutes of time a degree
}

std::optional<ClockTime> parseClockTime(std::u16string_view text) {
    const size_t colon = text.find(u':');
    if (colon == std::u16string_view::npos || colon < 1 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    ClockTime t;
    int* const parts[2] = {&t.hour, &t.minute};
    int part = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        if (k == colon) {
            part = 1;
        } else if (c >= u'0' && c <= u'9') {
            *parts[part] = *parts[part] * 10 + (c - u'0');
        } else {
            return std::nullopt;
        }
    }
    return t;
}

int32_t roundedStartAge(double days, AgeRounding r) {
    const double years = days / 3;
    double age = 0;
    switch (r) {
    case AgeRounding::Nearest:
        age = std::floor(years + 0.5);
        break;
    case AgeRounding::Down:
        age = std::floor(years);
        break;
    case AgeRounding::Up:
        age = std::ceil(years);
        break;
    }
    return std::max(1, static_cast<int32_t>(age));
}

int32_t ageOn(int32_t by, int32_t bm, int32_t bd, int32_t y, int32_t m, int32_t d) {
    int32_t age = y - by;
    if (m < bm || (m == bm && d < bd)) --age;
    return age;
}

Chart makeChart(const Birth& birth, const Settings& settings) {
    return makeChart(birth, settings, sectionalTerms);
}

Chart makeChart(const Birth& birth, const Settings& settings, TermsOfYear termsOf) {
    // Every failure leaves as a ChartError, so a caller (a window's slot, a line of a batch)
    // needs no other handler: a lookup out of its table or a 節 the search could not find
    // (std::logic_error, std::out_of_range) becomes the chart's own message.
    try {
        return buildChart(birth, settings, termsOf);
    } catch (const ChartError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw ChartError("命式: メモリが足りません");
    } catch (const std::exception&) {
        throw ChartError("命式: 節の時刻を求められませんでした");
    }
}

namespace {

Chart buildChart(const Birth& birth, const Settings& settings, TermsOfYear termsOf) {
    Chart c;
    c.birth = birth;
    c.settings = settings;
    const int32_t y = birth.year;
    if (y < ComputedTermFirstYear || y > ComputedTermLastYear) throw ChartError(kOutOfRange);
    if (birth.month < 1 || birth.month > 12 || birth.day < 1 ||
        birth.day > daysInMonth(y, birth.month)) {
        throw ChartError("命式: 暦にない日付です");
    }
    const bool hasTime = birth.hour.has_value() && birth.minute.has_value();
    if (hasTime &&
        (*birth.hour < 0 || *birth.hour > 23 || *birth.minute < 0 || *birth.minute > 59)) {
        throw ChartError("命式: 時刻は 00:00～23:59 です");
    }

    // The birth in JST: the clock time less the summer-time hour where that fix is on.
    int64_t jstDay = dateDayCount(y, birth.month, birth.day);
    double jd = 0;
    double jstMinute = 0;
    if (hasTime) {
        jstMinute = *birth.hour * 60 + *birth.minute;
        if (settings.summerTimeFix && birth.inSummerTime) jstMinute -= 60;
        if (jstMinute < 0) {
            jstMinute += kMinutesPerDay;
            --jstDay;
        }
        jd = static_cast<double>(jstDay) + JulianDateOfDay0Midnight + jstMinute / kMinutesPerDay -
             kJstOffsetDays;
        c.birthJdUt = jd;
    }

    // The 節 that began the birth's month and the next one: by the exact moment with a time,
    // by the date of the 節 without one (a birth on the 節入り day belongs to the new month).
    const TermsAround terms(dateOf(jstDay).y, termsOf);
    size_t at = terms.size();
    for (size_t k = 0; k < terms.size(); ++k) {
        const SectionalTerm& t = terms.moment(k);
        const bool begun = hasTime ? t.jdUt <= jd : dayCountOf(t.jst) <= jstDay;
        if (begun) at = k;
    }
    if (at == terms.size() || at + 1 >= terms.size()) throw ChartError(kOutOfRange);
    c.term = terms.term(at);
    c.nextTerm = terms.term(at + 1);

    // Year and month pillars: the month from the 節, the year from 立春 (term 1).
    const int32_t monthIdx = monthIndex(c.term.year, c.term.index + 1);
    const int32_t yearIdx = yearIndex(c.term.index >= 1 ? c.term.year : c.term.year - 1);

    // Day and hour pillars from the clock time after the local fixes.
    int64_t readDay = jstDay;
    int32_t dayIdx = dayIndex(readDay);
    c.columns[HourCol].present = false;
    if (hasTime) {
        double minute = jstMinute;
        if (settings.clockFix != ClockFix::None) minute += (settings.longitude - 135.0) * 4;
        if (settings.clockFix == ClockFix::LocalMeanAndEquation) {
            minute +=
                equationOfTime(jstDay, jstMinute / 60 - JstOffsetHours); // UT hours of that day
        }
        const auto shift = static_cast<int64_t>(std::floor(minute / kMinutesPerDay));
        readDay += shift;
        minute -= static_cast<double>(shift) * kMinutesPerDay;
        const auto whole = static_cast<int32_t>(std::floor(minute));
        const int hour = whole / 60;
        const Date rd = dateOf(readDay);
        c.readYear = rd.y;
        c.readMonth = rd.m;
        c.readDay = rd.d;
        c.readHour = hour;
        c.readMinute = whole % 60;

        const bool late = hour == 23;
        dayIdx = dayIndex(readDay + (late && settings.lateRat == LateRat::DayAt23 ? 1 : 0));
        const int32_t hourDayIdx =
            late && settings.lateRat == LateRat::NightRat ? dayIndex(readDay + 1) : dayIdx;
        c.columns[HourCol].present = true;
        c.columns[HourCol].pillar = hourPillar(stemOf(hourDayIdx), hourBranch(hour));
    }
    c.columns[DayCol].present = c.columns[MonthCol].present = c.columns[YearCol].present = true;
    c.columns[DayCol].pillar = dayIdx;
    c.columns[MonthCol].pillar = monthIdx;
    c.columns[YearCol].pillar = yearIdx;

    // How far into its month the birth lies, for the hidden stems.
    c.monthDay = static_cast<int32_t>(jstDay - dayCountOf(c.term.jst)) + 1;
    if (hasTime && settings.hiddenCount == HiddenCount::ElapsedTime) {
        c.monthDay = static_cast<int32_t>(std::floor(jd - c.term.jdUt)) + 1;
    }

    const int dayStem = stemOf(dayIdx);
    for (Column& col : c.columns) {
        if (!col.present) continue;
        const int branch = branchOf(col.pillar);
        col.hiddenStem = settings.hiddenCount == HiddenCount::MainOnly
                             ? mainHiddenStem(branch)
                             : hiddenStemOnDay(branch, c.monthDay);
        col.stemStar = tenGod(dayStem, stemOf(col.pillar));
        col.hiddenStar = tenGod(dayStem, col.hiddenStem);
        col.stage = stage(dayStem, branch);
    }

    // Luck pillars: forward for a man of a yang year or a woman of a yin year.
    if (birth.sex != Sex::None) {
        c.hasLuck = true;
        const bool yangYear = isYang(stemOf(yearIdx));
        c.forward = (birth.sex == Sex::Male) == yangYear;
        if (hasTime) {
            c.startDays = c.forward ? c.nextTerm.jdUt - jd : jd - c.term.jdUt;
        } else {
            c.startDays = static_cast<double>(c.forward ? dayCountOf(c.nextTerm.jst) - jstDay
                                                        : jstDay - dayCountOf(c.term.jst));
        }
        c.startAge = roundedStartAge(c.startDays, settings.ageRounding);
        // 3 days make a year, so one day makes 4 months.
        const auto months = static_cast<int32_t>(std::floor(c.startDays * 4));
        c.startYears = months / 12;
        c.startMonths = months % 12;
        for (int k = 0; k < 10; ++k) {
            c.luck[static_cast<size_t>(k)] = {pillarStep(monthIdx, c.forward ? k + 1 : -(k + 1)),
                                              c.startAge + 10 * k};
        }
    }
    return c;
}

} // namespace

} // namespace ruvo::chart
