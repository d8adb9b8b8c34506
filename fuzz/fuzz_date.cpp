// Fuzzes the calculation pass over arbitrary date texts. Each LF-separated piece of the input is
// typed into the date box and calculated; the record lines and both solar-term corrections run
// after it on the same state, so a failed pass meets the values of the one before it.
//
// Checked after every pass that reports no failure: the pillar indices, the weekday, the days of
// February and the Julian day against an independent calendar; after every command: the indices
// stay within 1..60 once a pass has set them; after the corrections: only the month (and in
// January the year) moves back, by at most one step.

#include "fuzz_support.h"

#include "calc_state.h"
#include "fake_form.h"
#include "operations.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

using ruvo::CalcState;
using ruvo::Ctl;
using ruvo::test::FakeForm;

// x modulo 60 in 1..60 (0 maps to 60).
int64_t cycle60(int64_t x) {
    const int64_t r = ((x % 60) + 60) % 60;
    return r == 0 ? 60 : r;
}

// One step back in the sexagenary cycle (1 becomes 60).
int32_t previous(int32_t index) {
    return index == 1 ? 60 : index - 1;
}

// Days since 1 March of year 0 of the proleptic Gregorian calendar (civil-days algorithm),
// independent of the program's own year-by-year count.
int64_t gregorianDays(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

// The day count the program gives a date with month 1..12: from 1583 on the Gregorian count
// anchored at 578180 for 1 January 1583; before it 365.25 days a year, February of 28 days.
int64_t expectedDayCount(int64_t y, int64_t m, int64_t d) {
    if (y >= 1583) {
        return 578180 + gregorianDays(y, m, 1) - gregorianDays(1583, 1, 1) + d - 1;
    }
    static constexpr std::array<int64_t, 13> kBefore{0,   0,   31,  59,  90,  120, 151,
                                                     181, 212, 243, 273, 304, 334};
    return y * 1461 / 4 + kBefore[static_cast<size_t>(m)] + d - 1; // / truncates toward zero
}

bool gregorianLeap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool inCycle(int32_t index) {
    return index >= 1 && index <= 60;
}

constexpr std::array<std::u16string_view, 7> kWeekdays{u"日曜日", u"月曜日", u"火曜日", u"水曜日",
                                                       u"木曜日", u"金曜日", u"土曜日"};

struct Run {
    CalcState s;
    FakeForm f{s};
    bool passCompleted = false; // some pass has run to its end on this state

    bool lastPassCompleted() const { return f.text(Ctl::LMsg).empty(); }

    // Every index is 0 only before the first completed pass, and 1..60 from then on.
    void checkIndices() const {
        for (int32_t index : {s.YKNS, s.MKNS, s.DKNS}) {
            FUZZ_CHECK(inCycle(index) || (!passCompleted && index == 0));
        }
    }

    void checkCompletedPass() const {
        FUZZ_CHECK(inCycle(s.YKNS) && inCycle(s.MKNS) && inCycle(s.DKNS));
        FUZZ_CHECK(s.FebDays == 28 || s.FebDays == 29);
        FUZZ_CHECK(s.FebDays == ((s.Yr >= 1583 && gregorianLeap(s.Yr)) ? 29 : 28));
        FUZZ_CHECK(s.DayCnt == std::trunc(s.DayCnt));
        FUZZ_CHECK(s.JDay == s.DayCnt + 1721059);
        FUZZ_CHECK(s.DayCntDsp == (s.DayCnt >= 0 ? s.DayCnt + 1 : s.DayCnt));

        // The weekday follows the Julian day: Sunday exactly when JDay + 1 divides by 7. The
        // pass reuses WkNo as scratch after Week, so Week runs again on a copy for its range.
        const auto jday = static_cast<int64_t>(s.JDay);
        const int64_t weekday = ((jday + 1) % 7 + 7) % 7; // 0 = Sunday
        FUZZ_CHECK(s.WkNm == kWeekdays[static_cast<size_t>(weekday)]);
        FUZZ_CHECK(f.text(Ctl::LWk) == s.WkNm);
        CalcState copy = s;
        ruvo::Week(copy);
        FUZZ_CHECK(copy.WkNo >= 1 && copy.WkNo <= 7);
        FUZZ_CHECK(copy.WkNo == weekday + 1);

        const auto dayCount = static_cast<int64_t>(s.DayCnt);
        FUZZ_CHECK(s.YKNS == cycle60(int64_t{s.Yr} + 57));
        FUZZ_CHECK(s.MKNS == cycle60(int64_t{s.Mn} + int64_t{s.Yr} * 12 + 13));
        FUZZ_CHECK(s.DKNS == cycle60(dayCount + 9));
        if (s.Mn >= 1 && s.Mn <= 12) FUZZ_CHECK(dayCount == expectedDayCount(s.Yr, s.Mn, s.Dy));
    }

    // One calculation pass over the date box, checked.
    void pass() {
        ruvo::CLC(s, f);
        if (lastPassCompleted()) {
            passCompleted = true;
            checkCompletedPass();
        }
        checkIndices();
    }

    void calculate(const std::u16string& dateText) {
        f.setText(Ctl::TYMD, dateText);
        pass();
        const bool completed = lastPassCompleted();

        // The record describes the last calculation; its stem-branch line is the screen's.
        ruvo::ChRc(s);
        FUZZ_CHECK(ruvo::recordLines(s).size() == 9);
        if (completed) FUZZ_CHECK(s.RcKNS == f.text(Ctl::L4));
        checkIndices();
    }

    // Runs after calculate(). A number out of the 32-bit range takes the value the reader held
    // before, which the previous pass left, so a second pass over the same text may differ from
    // the first; from the second on they agree. The corrections recalculate, so the base they
    // are compared with is a second pass.
    void corrections() {
        pass();
        if (!lastPassCompleted()) {
            // The corrections recalculate first; all they promise then is the index range.
            ruvo::STIRM_Click(s, f);
            checkIndices();
            ruvo::STIRY_Click(s, f);
            checkIndices();
            return;
        }
        const int32_t y0 = s.YKNS, m0 = s.MKNS, d0 = s.DKNS;

        ruvo::STIRM_Click(s, f);
        checkIndices();
        if (lastPassCompleted()) {
            FUZZ_CHECK(s.YKNS == y0 && s.DKNS == d0);
            FUZZ_CHECK(s.MKNS == m0 || s.MKNS == previous(m0));
            // Moved back exactly when the day lies before the solar-term day.
            FUZZ_CHECK((s.MKNS == previous(m0)) == (s.Dy < s.STIRDay));
        }

        ruvo::STIRY_Click(s, f);
        checkIndices();
        if (lastPassCompleted()) {
            FUZZ_CHECK(s.DKNS == d0);
            FUZZ_CHECK(s.MKNS == m0 || s.MKNS == previous(m0));
            // The year pillar changes at the February solar term: January dates and February
            // dates before that day belong to the previous year.
            const bool beforeYearStart = s.Mn == 1 || (s.Mn == 2 && s.Dy < s.STIRDay);
            FUZZ_CHECK(s.YKNS == (beforeYearStart ? previous(y0) : y0));
            FUZZ_CHECK(s.STIRYFlg == 1);
        }

        // The table row of the typed year and month, then a plain recalculation.
        ruvo::STIRD_Click(s, f);
        checkIndices();
        FUZZ_CHECK(s.STIRTbl == u"N" || s.STIRTbl.size() == 12);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run run;
    for (const std::u16string& dateText : ruvo::fuzz::textsOf(data, size)) {
        run.calculate(dateText);
        run.corrections();
    }
    return 0;
}
