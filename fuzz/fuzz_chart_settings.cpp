// Fuzzes the chart settings file chart.ini. The first 8 input bytes choose a set of settings
// (three choices, the clock fix, the longitude and the summer-time flag); the rest is the file.
//
// Reading any text gives settings within their ranges. Storing the chosen settings over the
// text (the settings that differ from the defaults, as a change in the window stores them) gives
// a text that reads back as the old text's settings with the changed ones replaced, and storing
// the same change again changes nothing.

#include "fuzz_support.h"

#include "chart_settings.h"

#include <QByteArray>
#include <cmath>
#include <cstdint>

namespace {

using namespace ruvo;

bool inRange(const chart::Settings& s) {
    return static_cast<int>(s.lateRat) >= 0 && static_cast<int>(s.lateRat) < 3 &&
           static_cast<int>(s.clockFix) >= 0 && static_cast<int>(s.clockFix) < 3 &&
           static_cast<int>(s.hiddenCount) >= 0 && static_cast<int>(s.hiddenCount) < 3 &&
           static_cast<int>(s.ageRounding) >= 0 && static_cast<int>(s.ageRounding) < 3 &&
           std::isfinite(s.longitude) && s.longitude >= -180 && s.longitude <= 180;
}

// The settings the head bytes choose.
chart::Settings chosen(const uint8_t* h) {
    chart::Settings s;
    s.lateRat = static_cast<chart::LateRat>(h[0] % 3);
    s.clockFix = static_cast<chart::ClockFix>(h[1] % 3);
    s.hiddenCount = static_cast<chart::HiddenCount>(h[2] % 3);
    s.ageRounding = static_cast<chart::AgeRounding>(h[3] % 3);
    s.summerTimeFix = (h[4] & 1) != 0;
    // Mostly the default, else any longitude of the range, fractions included.
    const auto raw = static_cast<int16_t>(h[5] | (h[6] << 8));
    if ((h[7] & 1) != 0) s.longitude = raw / 32768.0 * 180.0; // -180 up to just under 180
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHead = 8;
    if (size < kHead) return 0;
    const QByteArray text(reinterpret_cast<const char*>(data + kHead),
                          static_cast<qsizetype>(size - kHead));
    const chart::Settings defaults;
    const chart::Settings after = chosen(data);

    const chart::Settings read = parseChartSettings(text);
    FUZZ_CHECK(inRange(read));

    const QByteArray stored = mergeChartSettings(text, defaults, after);
    chart::Settings expected = read;
    if (after.lateRat != defaults.lateRat) expected.lateRat = after.lateRat;
    if (after.clockFix != defaults.clockFix) expected.clockFix = after.clockFix;
    if (after.longitude != defaults.longitude) expected.longitude = after.longitude;
    if (after.summerTimeFix != defaults.summerTimeFix) expected.summerTimeFix = after.summerTimeFix;
    if (after.hiddenCount != defaults.hiddenCount) expected.hiddenCount = after.hiddenCount;
    if (after.ageRounding != defaults.ageRounding) expected.ageRounding = after.ageRounding;
    FUZZ_CHECK(parseChartSettings(stored) == expected);
    FUZZ_CHECK(mergeChartSettings(stored, defaults, after) == stored);
    return 0;
}
