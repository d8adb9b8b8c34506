// The sexagenary cycle: the sixty stem-branch names (干支), the void branches (空亡) of a day and
// the yin/yang of the day stem.
#pragma once

#include "calc_state.h"

#include <cstdint>
#include <string_view>

namespace ruvo {

// The name of index n (1 甲子 .. 60 癸亥), "" outside.
std::u16string_view sexagenaryName(int32_t n);
// KNSTr (干支 lookup): KNSNo -> KNSNm; KNSNm stays as it was for an index outside 1..60.
void KNSTr(CalcState& s);
// KBTr (空亡 lookup): the two void branches of the day index DKNS -> KBNm.
void KBTr(CalcState& s);
// JKaN (日干, day stem): yin/yang of the day stem of DKNS -> JKaNNm.
void JKaN(CalcState& s);

} // namespace ruvo
