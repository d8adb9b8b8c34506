#include "calendar.h"

#include "date_entry.h"
#include "line_text.h"
#include "numbers.h"
#include "result_lines.h"

#include <array>
#include <new>

namespace ruvo {

namespace {

constexpr std::array<std::u16string_view, 7> kWeekdayNames{
    u"日曜日", u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日"};

// The text of the label being set, one reused buffer per thread: a pass allocates nothing for
// its calendar lines once the buffer has grown.
std::u16string& labelText() {
    thread_local std::u16string text;
    return text;
}

} // namespace

void Month(CalcState& s) {
    if (const int32_t d = daysBeforeMonth(s.Mn, s.FebDays); d >= 0) {
        s.MnDays = static_cast<int16_t>(d);
    }
}

void Week(CalcState& s) {
    const double d = s.DayCnt + 6;
    int32_t w = 0;
    if (d == std::trunc(d) && std::fabs(d) < 0x1p53) {
        w = static_cast<int32_t>(static_cast<int64_t>(d) % 7); // exact for a whole count
    } else {
        w = toInt32(d - std::trunc(d / 7) * 7);
    }
    // [-6, 6]
    s.WkNo = w;
    if (s.WkNo <= 0) s.WkNo += 7; // [1, 7]
    setName(s.WkNm, kWeekdayNames[static_cast<size_t>(s.WkNo - 1)]);
}

void CLC(CalcState& s, Form& f, bool showResults) {
    try {
        f.setText(Ctl::LMsg, u"");
        f.setText(Ctl::LSTIR, u"");
        f.setToolTip(Ctl::LSTIR, u"");
        s.STIRYFlg = 0;
        s.STIRMFlg = 0;

        const std::u16string dateText = f.text(Ctl::TYMD);
        s.NPos = 0;
        NTr(s, dateText);
        s.Yr = s.NVal;
        NTr(s, dateText);
        s.Mn = s.NVal;
        NTr(s, dateText);
        s.Dy = s.NVal;

        assignLine(s.RcDate, NumberText(int64_t{s.Yr}), u"年 ", NumberText(int64_t{s.Mn}), u"月 ",
                   NumberText(int64_t{s.Dy}), u"日");

        // The year arithmetic runs in 32 bits: Yr - 1 fails for the lowest year, and the days
        // of the years since 1583 fail beyond the year 5885099 (error 6). Tmp1, Tmp2, TmpR and
        // WkNo keep the operands of that arithmetic.
        s.Tmp1 = GregorianFirstYear;
        s.Tmp2 = sub32(s.Yr, 1);
        if (s.Yr >= GregorianFirstYear) {
            s.TmpR = static_cast<double>(GregorianFirstDay);
            s.WkNo = sub32(s.Yr, GregorianFirstYear);
            mul32(s.WkNo, 365); // only checked: yearStartDay counts these days again
        }
        const int64_t yearStart = yearStartDay(s.Yr);
        s.YrDays = static_cast<double>(yearStart);
        s.FebDays = februaryDays(s.Yr);
        Month(s);
        const int64_t dayCnt = dayCount(yearStart, s.MnDays, s.Dy);
        s.DayCnt = static_cast<double>(dayCnt);

        // The count shown skips 0: day 0 shows as 1, day -1 as -1.
        s.DayCntDsp = s.DayCnt;
        if (0 <= s.DayCnt) s.DayCntDsp = s.DayCnt + 1;
        std::u16string& label = labelText();
        assignLine(label, u"日数", Blanks<12>{}, NumberText(s.DayCntDsp));
        f.setText(Ctl::L1, label);

        s.JDay = static_cast<double>(julianDay(dayCnt));
        assignLine(label, u"ユリウス日", Blanks<4>{}, NumberText(s.JDay));
        f.setText(Ctl::L2, label);

        Week(s);
        f.setText(Ctl::LWk, s.WkNm);

        // Yr is at most 5885099 here, so the year count cannot overflow; the month count
        // Yr * 12 + Mn + 13 is computed in 32 bits and kept in WkNo (error 6 beyond).
        s.YKNS = yearIndex(s.Yr);
        s.WkNo = add32(add32(s.Mn, mul32(s.Yr, 12)), MonthIndexOfMonth0);
        s.MKNS = monthIndex(s.Yr, s.Mn);
        s.DKNS = dayIndex(dayCnt);

        if (showResults) ChSw(s, f);
    } catch (const RuvoError& e) {
        f.setText(Ctl::LMsg, errorLine(e.number()));
    } catch (const std::bad_alloc&) {
        f.setText(Ctl::LMsg, errorLine(err::OutOfMemory));
    }
}

} // namespace ruvo
