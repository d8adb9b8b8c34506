#include "solar_terms.h"

#include "calendar.h"
#include "date_entry.h"
#include "input_codes.h"
#include "numbers.h"
#include "result_lines.h"
#include "solar_term_moments.h"

#include <array>

namespace ruvo {

namespace {

// The day a table or hand-entry letter stands for: "A".."E" are 10..14, else -1.
int letterDay(std::u16string_view c) {
    if (c.size() == 1 && c[0] >= u'A' && c[0] <= u'E') return 10 + (c[0] - u'A');
    return -1;
}

// The numeric value of a text as the hand-entry box reads it: leading ASCII blanks skipped,
// then its leading number; limited to the 16-bit range.
int16_t valueOf16(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return toInt16Clamped(leadingNumber(text.substr(i)));
}

} // namespace

SolarTermDay solarTermDayOf(int32_t year, int32_t month) {
    // The built-in table first; around it, back to 1583 and on to 2199, the computed row.
    std::u16string_view row = solarTermRow(year);
    if (row.empty()) row = computedSolarTermRow(year);
    if (row.empty()) return {row, {}, SolarTermDayOutsideTable};
    // A month outside 1..12 finds no character, so its solar-term day is 0.
    const std::u16string_view ch = (month >= 1 && month <= 12) ? row.substr(month - 1, 1) : u"";
    // A digit is its own day (the common case, read without the general number reader).
    if (ch.size() == 1 && ch[0] >= u'0' && ch[0] <= u'9')
        return {row, ch, static_cast<int16_t>(ch[0] - u'0')};
    int16_t day = valueOf16(ch);
    if (const int d = letterDay(ch); d > 0) day = static_cast<int16_t>(d);
    return {row, ch, day};
}

void STIRDt(CalcState& s, Form& f, bool showResults) {
    // The row and day come from Yr and Mn as they stand: those of the previous pass (or, from
    // STIRD_Click, of the year and month just read), not of the date box, which only the
    // recalculation below reads. A date typed since the last pass takes the day of the old month.
    const SolarTermDay d = solarTermDayOf(s.Yr, s.Mn);
    if (!d.row.empty()) {
        s.STIRTbl = d.row;
        s.Ch = d.ch;
    } else {
        s.STIRTbl = u"N";
    }
    s.STIRDay = d.day;
    CLC(s, f, showResults);
}

void STIRN_Click(CalcState& s, Form& f) {
    CLC(s, f);
    f.setFocus(Ctl::TYMD);
}

namespace {

// Moves an index back by one step of the cycle (1 becomes 60). An index no pass has set yet (0)
// also becomes 60.
int32_t stepBack(int32_t n) {
    return n <= 1 ? 60 : pillarStep(n, -1);
}

} // namespace

namespace {

// What F5 does after its recalculation: a hand-entered solar-term day replaces the table's, and
// the month pillar steps back for a date before that day.
void stepMonthBack(CalcState& s) {
    if (s.STIRFxDay != 0) s.STIRDay = s.STIRFxDay;
    if (s.Dy < s.STIRDay) s.MKNS = stepBack(s.MKNS);
}

// What F6 adds: the year pillar changes at the February solar term, so every January date, and a
// February date before that day, still belongs to the previous year.
void stepYearBack(CalcState& s) {
    s.STIRYFlg = 1;
    if (s.Mn == 1 || (s.Mn == 2 && s.Dy < s.STIRDay)) s.YKNS = stepBack(s.YKNS);
}

// The month correction of STIRM_Click up to the point of showing it: a plain pass without its
// names and labels, then the month pillar stepped back for a date before its month's solar term.
// The caller shows the result with one ChSw, which looks up every name from the indices. False
// when a correction is already under way.
bool monthCorrection(CalcState& s, Form& f) {
    // Set until the recalculation in STIRDt clears it: a month correction started while one is
    // still before that point does nothing.
    if (s.STIRMFlg == 1) return false;
    s.STIRMFlg = 1;
    STIRDt(s, f, false);
    stepMonthBack(s);
    return true;
}

} // namespace

void STIRM_Click(CalcState& s, Form& f) {
    if (monthCorrection(s, f)) ChSw(s, f);
}

void STIRY_Click(CalcState& s, Form& f) {
    if (s.STIRYFlg == 1) return;
    monthCorrection(s, f);
    stepYearBack(s);
    ChSw(s, f);
}

void enterWithCorrection(CalcState& s, Form& f, bool year) {
    // Enter's pass, its names left to the one ChSw below.
    CLC(s, f, false);
    f.setFocus(Ctl::TYMD);
    // The key's own recalculation would repeat that pass: it reads the same text from the same
    // state. What it does besides is looked up from the year and month the pass read, as
    // STIRDt looks them up before recalculating; the scratch character stays the pass's last
    // token, as the recalculation would leave it.
    const SolarTermDay d = solarTermDayOf(s.Yr, s.Mn);
    if (d.row.empty()) {
        s.STIRTbl = u"N";
    } else {
        s.STIRTbl = d.row;
    }
    s.STIRDay = d.day;
    stepMonthBack(s);
    if (year) stepYearBack(s);
    ChSw(s, f);
}

void STIRD_Click(CalcState& s, Form& f) {
    const std::u16string dateText = f.text(Ctl::TYMD);
    s.NPos = 0;
    try {
        NTr(s, dateText);
        s.Yr = s.NVal;
        NTr(s, dateText);
        s.Mn = s.NVal;
    } catch (const RuvoError& e) {
        f.setText(Ctl::LMsg, errorLine(e.number()));
    }
    // The year whose row the lookup takes; the recalculation inside it re-reads the box.
    const int32_t year = s.Yr;
    STIRDt(s, f);
    f.setText(Ctl::LSTIR, s.STIRTbl + u"　　" + intText(s.STIRDay) + u"　　1583年～2199年 ");
    // The moments of the year's 節, for a birth on a 節 day itself.
    f.setToolTip(Ctl::LSTIR, sectionalTermList(year));
    f.setFocus(Ctl::TYMD);
}

void STIRFx_Click(CalcState& s, Form& f) {
    if (f.isVisible(Ctl::TSTIRFx)) {
        f.setVisible(Ctl::TSTIRFx, false);
        f.setVisible(Ctl::LSTIRFx, false);
        s.STIRFxDay = 0;
        f.setFocus(Ctl::TYMD);
    } else {
        f.setVisible(Ctl::TSTIRFx, true);
        f.setVisible(Ctl::LSTIRFx, true);
        s.STIRFxDay = valueOf16(f.text(Ctl::TSTIRFx));
        f.setFocus(Ctl::TSTIRFx);
    }
}

void TSTIRFx_Change(CalcState& s, Form& f) {
    s.Ch = f.text(Ctl::TSTIRFx);
    if (const int d = letterDay(s.Ch); d > 0) {
        s.STIRFxDay = static_cast<int16_t>(d);
    } else {
        s.STIRFxDay = valueOf16(s.Ch);
    }
    if (s.STIRFxDay < 1) s.STIRFxDay = 1;
    f.setText(Ctl::LSTIRFx, u" 指定節入日　" + intText(s.STIRFxDay));
    f.selectText(Ctl::TSTIRFx, 0, static_cast<int>(s.Ch.size()));
}

void TSTIRFx_Click(CalcState& /*s*/, Form& f) {
    f.selectText(Ctl::TSTIRFx, 0, static_cast<int>(f.text(Ctl::TSTIRFx).size()));
}

void TSTIRFx_KeyDown(CalcState& s, Form& f, int16_t keyCode, int16_t /*shift*/) {
    if (keyCode == KeyEnter) TSTIRFx_Click(s, f);
}

void TSTIRFx_GotFocus(CalcState& s) {
    s.FocusNo = 2;
}

void LSTIRFx_Click(CalcState& /*s*/, Form& f) {
    f.setText(Ctl::LSTIRFx, u" 1～9, A～E ");
}

void LSTIR_Click(CalcState& /*s*/, Form& f) {
    f.setText(Ctl::LSTIR, u"");
    f.setToolTip(Ctl::LSTIR, u"");
}

} // namespace ruvo
