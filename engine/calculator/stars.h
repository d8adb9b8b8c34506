// The window's reading of the two star tables of cycle.h: the Ten-God stars (宿命星) of a stem and
// the Twelve-stage stars (十二運星) of a branch, both against the day stem, found by the window's
// numeric codes and numbered and spelt as the window shows them.
#pragma once

#include "calc_state.h"

#include <cstdint>
#include <string_view>

namespace ruvo {

// A star found in one of the tables: its number and its name.
struct Star {
    int16_t number; // -1 when the code has no entry
    std::u16string_view name;
};
// The Ten-God star of code d*10+o (d the day stem digit, o the other stem digit, both 0..9).
Star tenGodOfCode(int32_t code);
// The Twelve-stage star of code d*100+b (d the day stem digit 0..9, b the branch 1..12).
Star twelveStageOfCode(int32_t code);
// Str1Tr (star 1): Ten-God star of Str1Src's stem against the day stem -> Str1No, Str1Nm.
void Str1Tr(CalcState& s);
// Str2Tr (star 2): Twelve-stage star of Str2Src's branch against the day stem -> Str2No, Str2Nm.
void Str2Tr(CalcState& s);

} // namespace ruvo
