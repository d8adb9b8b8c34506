// CLC, the calculation pass that puts a date's day count, Julian day, weekday and pillars on
// screen, with its two steps Month and Week. The arithmetic itself is in days.h.
#pragma once

#include "calc_state.h"
#include "days.h"
#include "form.h"

#include <cstdint>

namespace ruvo {

// CLC (calculate): the whole calculation pass over the date box: reads the date, writes the day
// count (L1), the Julian day (L2), the weekday (LWk) and the three indices, then ChSw shows the
// names and stars. An overflow or a failed allocation stops the pass with its message in LMsg,
// leaving what was not yet written as it was. With showResults false the pass stops before ChSw:
// for a caller that corrects the indices and then shows them with its own ChSw.
void CLC(CalcState& s, Form& f, bool showResults = true);
// Month: days of the year before month Mn (MnDays) from FebDays; unchanged for a month outside
// 1..12.
void Month(CalcState& s);
// Week: weekday number (WkNo, 1 Sunday .. 7 Saturday) and name (WkNm) of DayCnt.
void Week(CalcState& s);

} // namespace ruvo
