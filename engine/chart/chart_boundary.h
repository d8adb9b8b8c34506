// What a reader must be told about a birth that lies on an edge of the calendar: a birth within
// minutes of a 節 moment (the month, and at 立春 the year, turn on it), a date without a time on
// the 節入り day itself, and a clock time that Japan's 1948–51 summer time made skip or repeat.
// Also the year a chart is read for (鑑定年), which sets the current luck and yearly pillars.
//
//   Chart ──> boundaryNote ──> the 節 moment, n minutes, and the pillars of the other side
//   Birth ──> summerClock  ──> gap / overlap of the clock, and the reading taken
#pragma once

#include "chart_text.h"

#include <optional>
#include <string>
#include <vector>

namespace ruvo::chart {

// A birth is read near a 節 when it lies this close to the moment.
inline constexpr int BoundaryMinutes = 10;

// The pillars and luck a reading gives: what the chart shows, or the other side of a 節.
struct Reading {
    int32_t monthPillar = 0;
    int32_t yearPillar = 0;
    bool hasLuck = false;
    bool forward = false;
    int32_t startAge = 0;
    int32_t startYears = 0, startMonths = 0;
};

struct BoundaryNote {
    enum class Kind {
        NearMoment, // a clock time within BoundaryMinutes of a 節 moment
        TermDay,    // no time, and the date is the 節入り day: the hour decides the month
    };
    Kind kind = Kind::NearMoment;
    Term term;                // the 節 concerned
    bool afterMoment = false; // NearMoment: the birth lies after the moment
    int32_t minutes = 0;      // NearMoment: whole minutes between the birth and the moment
    bool sameMinute = false;  // NearMoment: the moment falls inside the minute of the birth
    Reading shown;            // what the chart shows
    Reading other;            // what the other side of the moment gives
};

// The note for a birth near a 節, or nullopt when it is not.
std::optional<BoundaryNote> boundaryNote(const Chart& c);
// The note as the lines the window, the copy and the printed page show.
std::vector<std::u16string> boundaryLines(const BoundaryNote& n);

// Japan's clock in 1948–51: the hour skipped when summer time began (00:00–00:59 of the first
// day) and the hour repeated when it ended (00:00–00:59 of the last day).
enum class SummerClock { Ordinary, Gap, Overlap };
// Which of these a clock time is. A small table of the four years' switches, kept here until
// the program has one table of Japan's summer time for every part to read.
SummerClock summerClock(int32_t year, int32_t month, int32_t day, int hour, int minute);
// The note for a clock time in the gap or overlap, saying which reading the chart took (an empty
// vector for an ordinary clock time).
std::vector<std::u16string> summerClockLines(const Chart& c, SummerClock kind);

// Every note a chart carries below its header: the 節 boundary and the summer-time clock.
std::vector<std::u16string> noteLines(const Chart& c);

// The year the chart is read for by default: this year, or for a birth before 1900 the year the
// person turned 30 (a reading of a historical person looks at their working life, not at a
// year centuries after their death).
int32_t defaultReadingYear(int32_t birthYear, int32_t thisYear);
// The day a reading year stands for: today's month and day in that year (29 February becomes
// 28 February in a common year).
Today readingDay(int32_t readingYear, const Today& today);

// The line about the main window's reading, when its year or month pillar (read without the
// 節入り moment) differs from the chart's: which pillars differ and how. Empty when they agree.
std::u16string mainReadingLine(const Chart& c, int32_t mainYearPillar, int32_t mainMonthPillar);

} // namespace ruvo::chart
