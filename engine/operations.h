// Every operation of the calculation engine. Each reads and writes named fields of CalcState and
// reaches the window only through Form.
#pragma once

#include "calc_state.h"
#include "form.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo {

// Key codes and masks as the window handlers receive them.
inline constexpr int16_t KeyEnter = 13;
inline constexpr int16_t ShiftMask = 1, CtrlMask = 2, AltMask = 4;
inline constexpr int16_t LeftButton = 1, RightButton = 2, MiddleButton = 4;

// --- date_entry.cpp ---
// NTr (number token): takes the next number of the date text from NPos on.
void NTr(CalcState& s, std::u16string_view dateText);
void NTr(CalcState& s, const Form& f);

// --- calendar.cpp ---
// CLC (calculate): the whole calculation pass over the date box; reports failures in LMsg.
void CLC(CalcState& s, Form& f);
// Month: days of the year before month Mn (MnDays); unchanged for a month outside 1..12.
void Month(CalcState& s);
// Week: weekday number and name of DayCnt.
void Week(CalcState& s);
// reduce: x modulo 60 with 0 mapped to 60, for negative x too.
int32_t reduce60(double x);

// --- sexagenary.cpp ---
// The name of index n (1..60), "" outside.
std::u16string_view sexagenaryName(int32_t n);
// KNSTr (干支 lookup): KNSNo -> KNSNm.
void KNSTr(CalcState& s);
// KBTr (空亡 lookup): void branches of DKNS -> KBNm.
void KBTr(CalcState& s);
// JKaN (日干): yin/yang of the day stem -> JKaNNm.
void JKaN(CalcState& s);

// --- stars.cpp ---
// The Ten-God star of code 0..99 (number and name); number -1 when the code has no entry.
struct Star {
    int16_t number;
    std::u16string_view name;
};
Star tenGodOfCode(int32_t code);
// The Twelve-stage star of code r*100+b (r 0..9, b 1..12); number -1 when none.
Star twelveStageOfCode(int32_t code);
// Str1Tr: Ten-God star of Str1Src's stem against the day stem.
void Str1Tr(CalcState& s);
// Str2Tr: Twelve-stage star of Str2Src's branch against the day stem.
void Str2Tr(CalcState& s);

// --- result_lines.cpp ---
// ChSw (show): names and stars of the three pillars and the result labels.
void ChSw(CalcState& s, Form& f);
// ChRc (record): the nine record lines of the last calculation.
void ChRc(CalcState& s);
// Screen form of the last Twelve-stage star found: one more blank before the one-character
// stages 5..11, so that they show with three.
std::u16string screenForm(const CalcState& s);
// The Twelve-stage line of the screen (L7) from YStr2Dsp, MStr2Dsp and DStr2Dsp.
std::u16string stageLine(const CalcState& s);
// The nine record lines in the order they are written.
std::vector<std::u16string> recordLines(const CalcState& s);

// --- solar_terms.cpp ---
inline constexpr int32_t SolarTermFirstYear = 1900;
inline constexpr int32_t SolarTermLastYear = 2100;
// The table row of a year (12 characters), "" outside the table.
std::u16string_view solarTermRow(int32_t year);
// STIRDt (solar-term data): row and day of Yr/Mn, then a plain recalculation.
void STIRDt(CalcState& s, Form& f);
void STIRN_Click(CalcState& s, Form& f);  // 節入なし: recalculate without correction
void STIRM_Click(CalcState& s, Form& f);  // 月節入り: month correction
void STIRY_Click(CalcState& s, Form& f);  // 年節入り: month and year correction
void STIRD_Click(CalcState& s, Form& f);  // 節入日: show the year's table row
void STIRFx_Click(CalcState& s, Form& f); // 節入日指定: show or hide the hand-entry box
void TSTIRFx_Change(CalcState& s, Form& f);
void TSTIRFx_Click(CalcState& s, Form& f);
void TSTIRFx_KeyDown(CalcState& s, Form& f, int16_t keyCode, int16_t shift);
void TSTIRFx_GotFocus(CalcState& s);
void LSTIRFx_Click(CalcState& s, Form& f);
void LSTIR_Click(CalcState& s, Form& f);

// --- relative.cpp ---
// BsKNSClc (base calculation): calculates the base date and keeps its day index in BsDKNS.
void BsKNSClc(CalcState& s, Form& f);
// BsToKNS (base to relative): slot MNo's date read against the base date's day stem.
void BsToKNS(CalcState& s, Form& f, int16_t MNo);
// ToKNS_Click: turns the current result into the relative view against BsDKNS.
void ToKNS_Click(CalcState& s, Form& f);
void BsKNSTr_Click(CalcState& s, Form& f);

// --- memory_slots.cpp ---
void LMClck(CalcState& s, Form& f, int16_t MNo);     // recall slot into the date box
void LMAltClck(CalcState& s, Form& f, int16_t MNo);  // store the date box into the slot
void CLCDblClck(CalcState& s, Form& f, int16_t MNo); // recall and calculate
void Mmry1MvP_Click(CalcState& s, Form& f);          // turn slots 1..10 up by one
void Mmry1MvM_Click(CalcState& s, Form& f);          // turn slots 1..10 down by one
// Mouse press on the label of slot n (LBsYMD_MouseDown, LM1_MouseDown ...).
void LM_MouseDown(CalcState& s, Form& f, int16_t n, int16_t button, int16_t shift);
// Double click on the label of slot n.
void LM_DblClick(CalcState& s, Form& f, int16_t n);

// --- window_events.cpp ---
// Form_KeyDown: modifier state of every key press; Ctrl+Alt+Shift ends the program.
void Form_KeyDown(CalcState& s, Form& f, int16_t keyCode, int16_t shift);
// Form_MouseDown: a right press on the window surface recalculates while FocusNo is 1.
void Form_MouseDown(CalcState& s, Form& f, int16_t button, int16_t shift);
void TYMD_KeyDown(CalcState& s, Form& f, int16_t keyCode, int16_t shift);
void TYMD_GotFocus(CalcState& s);
void PgEnd_Click(CalcState& s, Form& f);
void BEnd_Click(CalcState& s, Form& f);
// Form_Load steps 1 to 4: hidden hand-entry box, focus state, box text "0", no hand-entered day.
void formLoadStart(CalcState& s, Form& f);
// The era table shown in L1Y.
std::u16string eraTable();
// Left (or top) edge that centres a window of the given outer size on a screen, in twips.
int32_t centredEdge(double screenTwips, double windowTwips);

} // namespace ruvo
