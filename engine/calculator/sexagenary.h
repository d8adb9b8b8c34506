// The window's lookups in the sexagenary cycle (cycle.h): the stem-branch name (干支), the void
// branches (空亡) of a day and the yin/yang of the day stem.
#pragma once

#include "calc_state.h"
#include "cycle.h"

#include <cstdint>

namespace ruvo {

// KNSTr (干支 lookup): KNSNo -> KNSNm; KNSNm stays as it was for an index outside 1..60.
void KNSTr(CalcState& s);
// KBTr (空亡 lookup): the two void branches of the day index DKNS -> KBNm.
void KBTr(CalcState& s);
// JKaN (日干, day stem): yin/yang of the day stem of DKNS -> JKaNNm.
void JKaN(CalcState& s);

} // namespace ruvo
