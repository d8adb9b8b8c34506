// The result lines: what the window's labels show after a calculation, and the nine record lines
// that are saved and printed.
#pragma once

#include "calc_state.h"
#include "form.h"

#include <string>
#include <vector>

namespace ruvo {

// ChSw (show): names and stars of the three pillars, then the result labels Lbl0 and L4..L8.
void ChSw(CalcState& s, Form& f);
// ChRc (record): the nine record lines (RcDate .. RcKB) of the last calculation.
void ChRc(CalcState& s);
// Screen form of the last Twelve-stage star found: one more blank before the one-character
// stages 5..11, so that they show with three.
std::u16string screenForm(const CalcState& s);
// The Twelve-stage line of the screen (L7) from YStr2Dsp, MStr2Dsp and DStr2Dsp.
std::u16string stageLine(const CalcState& s);
// The nine record lines in the order they are written.
std::vector<std::u16string> recordLines(const CalcState& s);

} // namespace ruvo
