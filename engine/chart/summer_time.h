// Japan's summer time of 1948–1951, kept in the program as its four periods: the history is
// fixed, so the chart reads a clock time of those years the same with or without the system's
// time-zone data. Standard library only; the chart and the settings both read it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace ruvo {

// One year of summer time. It began at 00:00 standard time of the start day (the clocks went
// on to 01:00) and ended at 01:00 summer time of the end day (the clocks went back to 00:00).
struct SummerTimePeriod {
    int32_t year;
    int32_t startMonth, startDay;
    int32_t endMonth, endDay;
};

// Saturday nights: from the first Saturday of May (April in 1949) to the second Saturday of
// September, each switch at the following midnight.
inline constexpr std::array<SummerTimePeriod, 4> kJapanSummerTime{{
    {1948, 5, 2, 9, 12},
    {1949, 4, 3, 9, 11},
    {1950, 5, 7, 9, 10},
    {1951, 5, 6, 9, 9},
}};

// How a clock time written down in Japan is read.
enum class ClockReading {
    Standard,     // Japan standard time
    Summer,       // summer time, one hour ahead of standard time
    SkippedHour,  // 00:00–00:59 of a start day, which no clock showed: read as standard time,
                  // as a clock not yet put forward would show it
    RepeatedHour, // 00:00–00:59 of an end day, which the clocks showed twice: read as standard
                  // time, the second time round
};

// The reading of a clock time in Japan; without a time, the day's noon decides. A date that is
// not in the calendar reads as standard time.
ClockReading japanClockReading(int32_t year, int32_t month, int32_t day, std::optional<int> hour,
                               std::optional<int> minute);

// Whether the clock time is read as summer time (the summer-time fix takes its hour off).
bool inJapanSummerTime(int32_t year, int32_t month, int32_t day, std::optional<int> hour,
                       std::optional<int> minute);

} // namespace ruvo
