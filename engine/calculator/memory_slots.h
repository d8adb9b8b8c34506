// The memory slots: slot 0 is the base date (label LBsYMD), slots 1..10 the labels LM1..LM10.
#pragma once

#include "calc_state.h"
#include "form.h"

#include <cstdint>

namespace ruvo {

// LMClck (slot click): recalls slot MNo into the date box and empties the result labels.
void LMClck(CalcState& s, Form& f, int16_t MNo);
// LMAltClck (slot Alt+click): stores the date box into slot MNo and empties the result labels.
void LMAltClck(CalcState& s, Form& f, int16_t MNo);
// CLCDblClck (slot double click): recalls slot MNo into the date box and calculates it.
void CLCDblClck(CalcState& s, Form& f, int16_t MNo);
// Mmry1MvP_Click (1メモリ移動 ＋): turns slots 1..10 and their labels up by one.
void Mmry1MvP_Click(CalcState& s, Form& f);
// Mmry1MvM_Click (1メモリ移動 －): turns slots 1..10 and their labels down by one.
void Mmry1MvM_Click(CalcState& s, Form& f);
// Mouse press on the label of slot n (LBsYMD_MouseDown, LM1_MouseDown ...).
void LM_MouseDown(CalcState& s, Form& f, int16_t n, int16_t button, int16_t shift);
// Double click on the label of slot n.
void LM_DblClick(CalcState& s, Form& f, int16_t n);

} // namespace ruvo
