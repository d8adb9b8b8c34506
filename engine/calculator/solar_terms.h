// Solar terms (節入り): the table of the day each month's solar term falls on, the month and
// year corrections of the pillars, and the hand-entered solar-term day.
#pragma once

#include "calc_state.h"
#include "form.h"
#include "solar_term_table.h"

#include <cstdint>
#include <string_view>

namespace ruvo {

// The solar-term day of every month of a year with no row (neither in the table nor computed).
inline constexpr int16_t SolarTermDayOutsideTable = 9;
// The solar-term day of a month as STIRDt finds it: the year's table row (the built-in table,
// else the computed row; empty for a year outside both), the row's character for the month
// (empty for a month outside 1..12) and the day it stands for (SolarTermDayOutsideTable
// without a row).
struct SolarTermDay {
    std::u16string_view row;
    std::u16string_view ch;
    int16_t day = 0;
};
SolarTermDay solarTermDayOf(int32_t year, int32_t month);
// STIRDt (solar-term data): row and day of Yr/Mn into STIRTbl and STIRDay, then a plain
// recalculation of the date box (CLC, showing its results unless showResults is false).
void STIRDt(CalcState& s, Form& f, bool showResults = true);
// STIRN_Click (節入なし): recalculates without correction.
void STIRN_Click(CalcState& s, Form& f);
// STIRM_Click (月節入り): the month pillar steps back for a date before its month's solar term.
void STIRM_Click(CalcState& s, Form& f);
// STIRY_Click (年節入り): the month correction, then the year pillar steps back for a date
// before February's solar term. Either correction shows its result once, with one ChSw.
void STIRY_Click(CalcState& s, Form& f);
// Enter in the date box, then F5 (year false) or F6 (year true), with one calculation pass
// instead of two: the same record and results as TYMD_KeyDown followed by STIRM_Click or
// STIRY_Click when the date box holds three whole numbers within 32 bits with a month of
// 1..12, which the key's recalculation reads exactly as the first pass did. (With any other
// text the first pass can leave behind a number or a month length that the second one reads.)
void enterWithCorrection(CalcState& s, Form& f, bool year);
// STIRD_Click (節入日): shows the year's table row and the month's solar-term day in LSTIR.
void STIRD_Click(CalcState& s, Form& f);
// STIRFx_Click (節入日指定): shows or hides the hand-entry box TSTIRFx and its label LSTIRFx.
void STIRFx_Click(CalcState& s, Form& f);
// TSTIRFx_Change: the hand-entry box changed; its day goes to STIRFxDay and LSTIRFx.
void TSTIRFx_Change(CalcState& s, Form& f);
// TSTIRFx_Click: selects the whole text of the hand-entry box.
void TSTIRFx_Click(CalcState& s, Form& f);
// TSTIRFx_KeyDown: Enter in the hand-entry box selects its text.
void TSTIRFx_KeyDown(CalcState& s, Form& f, int16_t keyCode, int16_t shift);
// TSTIRFx_GotFocus: the hand-entry box has the focus (FocusNo 2).
void TSTIRFx_GotFocus(CalcState& s);
// LSTIRFx_Click: the hand-entry label shows the letters the box takes.
void LSTIRFx_Click(CalcState& s, Form& f);
// LSTIR_Click: empties the solar-term line LSTIR.
void LSTIR_Click(CalcState& s, Form& f);

} // namespace ruvo
