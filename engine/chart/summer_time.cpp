#include "summer_time.h"

namespace ruvo {

namespace {

// Month and day as one ordered number.
constexpr int32_t monthDay(int32_t month, int32_t day) {
    return month * 100 + day;
}

// Whether the day exists in a month from April to September (the only months a period spans).
constexpr bool dayExists(int32_t month, int32_t day) {
    constexpr int32_t kLength[] = {30, 31, 30, 31, 31, 30}; // April to September
    return month >= 4 && month <= 9 && day >= 1 && day <= kLength[month - 4];
}

} // namespace

ClockReading japanClockReading(int32_t year, int32_t month, int32_t day, std::optional<int> hour,
                               std::optional<int> minute) {
    const bool timed = hour && minute;
    if (timed && (*hour < 0 || *hour > 23 || *minute < 0 || *minute > 59))
        return ClockReading::Standard;
    const int h = timed ? *hour : 12;
    for (const SummerTimePeriod& p : kJapanSummerTime) {
        if (p.year != year) continue;
        const int32_t md = monthDay(month, day);
        const int32_t start = monthDay(p.startMonth, p.startDay);
        const int32_t end = monthDay(p.endMonth, p.endDay);
        if (md == start) return h == 0 ? ClockReading::SkippedHour : ClockReading::Summer;
        if (md == end) return h == 0 ? ClockReading::RepeatedHour : ClockReading::Standard;
        return md > start && md < end && dayExists(month, day) ? ClockReading::Summer
                                                               : ClockReading::Standard;
    }
    return ClockReading::Standard;
}

bool inJapanSummerTime(int32_t year, int32_t month, int32_t day, std::optional<int> hour,
                       std::optional<int> minute) {
    return japanClockReading(year, month, day, hour, minute) == ClockReading::Summer;
}

} // namespace ruvo
