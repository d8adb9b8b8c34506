// Window-level events: key preview, the right click on the window surface, the date box's Enter,
// ending the program, and the first start-up actions.
#pragma once

#include "calc_state.h"
#include "form.h"

#include <cstdint>
#include <string>

namespace ruvo {

// Form_KeyDown: modifier state of every key press; Ctrl+Alt+Shift ends the program.
void Form_KeyDown(CalcState& s, Form& f, int16_t keyCode, int16_t shift);
// Form_MouseDown: a right press on the window surface recalculates while FocusNo is 1.
void Form_MouseDown(CalcState& s, Form& f, int16_t button, int16_t shift);
// TYMD_KeyDown: Enter in the date box calculates.
void TYMD_KeyDown(CalcState& s, Form& f, int16_t keyCode, int16_t shift);
// TYMD_GotFocus: the date box has the focus (FocusNo 1).
void TYMD_GotFocus(CalcState& s);
// PgEnd_Click (終了 menu item): closes the window.
void PgEnd_Click(CalcState& s, Form& f);
// BEnd_Click (終了 button): as PgEnd_Click.
void BEnd_Click(CalcState& s, Form& f);
// The first start-up actions: hidden hand-entry box and label, focus state 1, box text "0", no
// hand-entered day.
void formLoadStart(CalcState& s, Form& f);
// The era table shown in L1Y.
std::u16string eraTable();
// Left (or top) edge that centres a window of the given outer size on a screen, in twips.
int32_t centredEdge(double screenTwips, double windowTwips);

} // namespace ruvo
