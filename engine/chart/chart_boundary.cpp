/*
 * Builds the notes shown under a chart and the reading year. boundaryNote takes the chart's
 * birthJdUt, or without a time its birth date, and compares it with the chart's term and nextTerm;
 * otherReading then rebuilds the month pillar, the year pillar and the luck start that the other
 * side of that 節 would give. boundaryLines and summerClockLines turn those results and the
 * summer-time gap or overlap into text, and noteLines joins them in that order. The file also
 * picks the default reading year and day, and reports where the main window's year or month pillar
 * differs from the chart's.
 */
#include "chart_boundary.h"

#include "summer_time.h"

#include "numbers.h"

#include <array>
#include <cmath>

namespace ruvo::chart {

namespace {

// A double, so the Julian-day differences below become fractional minutes without integer
// division.
constexpr double kMinutesPerDay = 24 * 60;

// Numbers through the program's one formatter (numbers.h).
std::u16string num(int64_t v) {
    return NumberText(v).str();
}

std::u16string clockText(int hour, int minute) {
    return NumberText(int64_t{hour}, ZeroPadded{2}).str() + u":" +
           NumberText(int64_t{minute}, ZeroPadded{2}).str();
}

std::u16string pillarName(int32_t p) {
    return std::u16string(sexagenaryName(p));
}

// The 節 one step before or after another, when the astronomy covers it.
std::optional<Term> neighbour(const Term& t, int step) {
    // Wraps the index across a year boundary: step -1 from 小寒 (0) gives 大雪 (11) of the year
    // before, and step +1 from 大雪 gives 小寒 of the year after.
    int32_t year = t.year;
    int index = t.index + step;
    if (index < 0) {
        index += 12;
        --year;
    } else if (index > 11) {
        index -= 12;
        ++year;
    }
    // A neighbour outside the covered years is nullopt, and the callers then count 0 days for that
    // side.
    if (year < ComputedTermFirstYear || year > ComputedTermLastYear) return std::nullopt;
    const SectionalTerm& s = sectionalTerms(year)[static_cast<size_t>(index)];
    return Term{year, index, s.jdUt, s.jst};
}

int64_t dayOf(const JstMoment& t) {
    return dateDayCount(t.year, t.month, t.day);
}

Reading shownReading(const Chart& c) {
    Reading r;
    r.monthPillar = c.columns[MonthCol].pillar;
    r.yearPillar = c.columns[YearCol].pillar;
    r.hasLuck = c.hasLuck;
    r.forward = c.forward;
    r.startAge = c.startAge;
    r.startYears = c.startYears;
    r.startMonths = c.startMonths;
    return r;
}

// The reading on the other side of the 節 `t`: before it when the chart reads the birth after
// it, after it otherwise. `toNext` and `fromPrevious` are the days the luck pillars would count
// forward (to the next 節) and backward (from the last one) on that side.
Reading otherReading(const Chart& c, const Term& t, bool shownAfter, double toNext,
                     double fromPrevious) {
    Reading r;
    // When the chart reads the birth as after the moment, the other side lies one month earlier;
    // otherwise it lies one month later.
    const int step = shownAfter ? -1 : 1;
    r.monthPillar = pillarStep(c.columns[MonthCol].pillar, step);
    r.yearPillar = c.columns[YearCol].pillar;
    // Only 立春 (index 1) turns the year, so the year pillar steps with the month there and nowhere
    // else.
    if (t.index == 1) r.yearPillar = pillarStep(r.yearPillar, step); // 立春 turns the year
    if (c.hasLuck) {
        r.hasLuck = true;
        // The direction is worked out again because the year stem can flip at 立春: a man just
        // before a yang year's 立春 falls in the yin year before it and runs backward.
        r.forward = (c.birth.sex == Sex::Male) == isYang(stemOf(r.yearPillar));
        // Days are clamped at 0, so a missing neighbour or a reversed span gives the minimum start
        // age rather than a negative one.
        const double days = std::max(0.0, r.forward ? toNext : fromPrevious);
        r.startAge = roundedStartAge(days, c.settings.ageRounding);
        // One day makes 4 months: 7.5 days gives 30 months, which is 2 years 6 months.
        const auto months = static_cast<int32_t>(std::floor(days * 4));
        r.startYears = months / 12;
        r.startMonths = months % 12;
    }
    return r;
}

std::u16string readingText(const Reading& r, bool withYear) {
    std::u16string t = u"月柱 " + pillarName(r.monthPillar);
    if (withYear) t += u"・年柱 " + pillarName(r.yearPillar);
    if (r.hasLuck) {
        t += u"　大運 " + std::u16string(r.forward ? u"順行" : u"逆行") + u" 立運 " +
             num(r.startAge) + u"歳 (" + num(r.startYears) + u"年" + num(r.startMonths) + u"ヶ月)";
    }
    return t;
}

} // namespace

std::optional<BoundaryNote> boundaryNote(const Chart& c) {
    const bool hasTime = c.birth.hour.has_value() && c.birth.minute.has_value();
    BoundaryNote n;
    n.shown = shownReading(c);
    if (hasTime) {
        const double jd = c.birthJdUt;
        // Both spans are in minutes, measured from the 節 on each side that makeChart chose for the
        // birth.
        const double sinceTerm = (jd - c.term.jdUt) * kMinutesPerDay;
        const double toNext = (c.nextTerm.jdUt - jd) * kMinutesPerDay;
        // Example: a birth 8 minutes after its 節 and 20 days before the next gives sinceTerm 8 ≤
        // 10, so a note is made.
        if (sinceTerm > BoundaryMinutes && toNext > BoundaryMinutes) return std::nullopt;
        n.kind = BoundaryNote::Kind::NearMoment;
        // An exact tie between the two spans counts as after the earlier moment.
        n.afterMoment = sinceTerm <= toNext;
        n.term = n.afterMoment ? c.term : c.nextTerm;
        const double apart = n.afterMoment ? sinceTerm : toNext;
        n.minutes = static_cast<int32_t>(std::floor(apart));
        // The clock gives whole minutes: a moment inside the birth's minute could lie either
        // side of the birth.
        const double momentAfterBirth = (n.term.jdUt - jd) * kMinutesPerDay;
        // True only when the moment falls at or after the birth's recorded minute but less than
        // one minute later, so the unrecorded seconds decide the side.
        n.sameMinute = momentAfterBirth >= 0 && momentAfterBirth < 1;
        if (n.afterMoment) {
            const std::optional<Term> prev = neighbour(c.term, -1);
            const double fromPrev = prev ? jd - prev->jdUt : 0;
            // The other side lies before c.term: forward counts the distance between the birth and
            // c.term, and backward counts from the 節 before c.term.
            n.other = otherReading(c, n.term, true, jd - c.term.jdUt, fromPrev);
        } else {
            const std::optional<Term> next = neighbour(c.nextTerm, 1);
            const double toAfter = next ? next->jdUt - jd : 0;
            // The other side lies after nextTerm: forward counts to the 節 after nextTerm, and
            // backward counts from nextTerm itself.
            n.other = otherReading(c, n.term, false, toAfter, c.nextTerm.jdUt - jd);
        }
        return n;
    }
    const int64_t birthDay = dateDayCount(c.birth.year, c.birth.month, c.birth.day);
    // Only a date-only birth on the day of the chart's own 節 gets a TermDay note.
    if (dayOf(c.term.jst) != birthDay) return std::nullopt;
    // Without a time the chart reads a birth on the 節入り day as after the moment.
    n.kind = BoundaryNote::Kind::TermDay;
    n.term = c.term;
    n.afterMoment = true;
    const std::optional<Term> prev = neighbour(c.term, -1);
    // Forward is 0 because the moment falls on the birth day itself; backward counts whole
    // calendar days from the date of the previous 節.
    n.other = otherReading(c, c.term, true, 0,
                           prev ? static_cast<double>(birthDay - dayOf(prev->jst)) : 0);
    return n;
}

std::vector<std::u16string> boundaryLines(const BoundaryNote& n) {
    const std::u16string term =
        std::u16string(sectionalTermName(n.term.index)) + u" " + momentText(n.term.jst, true);
    // The year pillar is printed only for 立春, since no other 節 changes it.
    const bool yearTurns = n.term.index == 1;
    const std::u16string moment = clockText(n.term.jst.hour, n.term.jst.minute);
    if (n.kind == BoundaryNote::Kind::TermDay) {
        const Reading& before = n.other;
        const Reading& after = n.shown;
        return {u"節入り当日の生まれ (" + term + u"): 月柱は生まれた時刻で変わります",
                u"　" + moment + u" より前 " + readingText(before, yearTurns),
                u"　" + moment + u" 以後 " + readingText(after, yearTurns) +
                    u" (時刻なしの命式はこちら)"};
    }
    std::u16string first = u"節の境目: " + term + u"　" +
                           (n.afterMoment ? u"節入りから " : u"節入りまで ") + num(n.minutes) +
                           u"分";
    if (n.sameMinute) first += u" (節入りと同じ分の生まれ: 秒によって月が変わります)";
    return {first, (n.afterMoment ? u"　節入り前なら " : u"　節入り後なら ") +
                       readingText(n.other, yearTurns)};
}

SummerClock summerClock(int32_t year, int32_t month, int32_t day, int hour, int minute) {
    switch (japanClockReading(year, month, day, hour, minute)) {
    case ClockReading::SkippedHour:
        return SummerClock::Gap;
    case ClockReading::RepeatedHour:
        return SummerClock::Overlap;
    default:
        return SummerClock::Ordinary;
    }
}

std::vector<std::u16string> summerClockLines(const Chart& c, SummerClock kind) {
    if (kind == SummerClock::Ordinary || !c.birth.hour || !c.birth.minute) return {};
    const std::u16string clock = clockText(*c.birth.hour, *c.birth.minute);
    std::vector<std::u16string> lines{
        kind == SummerClock::Gap
            ? clock + u" は夏時刻の始まりで時計が飛ばした時刻です (この時刻の時計はありません)"
            : clock + u" は夏時刻の終わりで時計が二度示した時刻です"};
    if (!c.settings.summerTimeFix) {
        lines.emplace_back(u"夏時刻補正なしのため時計の時刻をそのまま日本時間として読みました");
        return lines;
    }
    // Moves the clock one hour back within a day; adding 1440 keeps the value non-negative, so
    // 00:30 gives -30 + 1440 = 1410, which is 23:30.
    const int back = (*c.birth.hour * 60 + *c.birth.minute - 60 + 1440) % 1440;
    const std::u16string summer =
        u"夏時刻 (日本時間 前日 " + clockText(back / 60, back % 60) + u")";
    const std::u16string standard = u"標準時 (日本時間 " + clock + u")";
    lines.push_back(u"読み: " + (c.birth.inSummerTime ? summer : standard) + u"　もう一方の読み: " +
                    (c.birth.inSummerTime ? standard : summer));
    return lines;
}

std::vector<std::u16string> noteLines(const Chart& c) {
    std::vector<std::u16string> lines;
    // The boundary lines come first and the summer-time lines are appended after them.
    if (const auto n = boundaryNote(c)) lines = boundaryLines(*n);
    if (c.birth.hour && c.birth.minute) {
        const SummerClock kind =
            summerClock(c.birth.year, c.birth.month, c.birth.day, *c.birth.hour, *c.birth.minute);
        for (auto& l : summerClockLines(c, kind))
            lines.push_back(std::move(l));
    }
    return lines;
}

int32_t defaultReadingYear(int32_t birthYear, int32_t thisYear) {
    // A birth in 1899 reads 1929; from 1900 on, the current year is used.
    return birthYear < 1900 ? birthYear + 30 : thisYear;
}

Today readingDay(int32_t readingYear, const Today& today) {
    Today d{readingYear, today.month, today.day};
    // The Gregorian leap rule: 2100 is not a leap year, so 29 February becomes 28 February.
    const bool leap = (readingYear % 4 == 0 && readingYear % 100 != 0) || readingYear % 400 == 0;
    if (d.month == 2 && d.day == 29 && !leap) d.day = 28;
    return d;
}

std::u16string mainReadingLine(const Chart& c, int32_t mainYearPillar, int32_t mainMonthPillar) {
    std::u16string differ;
    auto add = [&](const char16_t* name, int32_t mine, int32_t main) {
        // A main pillar outside 1..60 is skipped, so an unset 0 from the main window adds no line.
        if (mine == main || main < 1 || main > 60) return;
        if (!differ.empty()) differ += u"・";
        differ += std::u16string(name) + u" " + pillarName(mine) + u" (メインウィンドウ " +
                  pillarName(main) + u")";
    };
    add(u"年柱", c.columns[YearCol].pillar, mainYearPillar);
    add(u"月柱", c.columns[MonthCol].pillar, mainMonthPillar);
    if (differ.empty()) return {};
    return u"命式は節入りの時刻で年柱と月柱を決めます。違う柱: " + differ;
}

} // namespace ruvo::chart
