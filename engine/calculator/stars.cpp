#include "stars.h"

#include "cycle.h"
#include "line_text.h"
#include "numbers.h"

namespace ruvo {

namespace {

// The window's star codes count a stem by the digit of its place in the cycle: 1 甲 .. 9 壬, 0 癸.
constexpr int stemOfDigit(int32_t digit) {
    return static_cast<int>((digit + 9) % 10);
}

} // namespace

Star tenGodOfCode(int32_t code) {
    if (code < 0 || code > 99) return {-1, {}};
    const TenGod g = tenGod(stemOfDigit(code / 10), stemOfDigit(code % 10));
    // The window numbers the stars from 印綬 (0), then 比肩 (1) .. 偏印 (9).
    const auto n = static_cast<int16_t>((static_cast<int>(g) + 1) % 10);
    return {n, tenGodName(g)};
}

Star twelveStageOfCode(int32_t code) {
    if (code < 1) return {-1, {}};
    const int32_t r = code / 100;
    const int32_t b = code % 100;
    if (r > 9 || b < 1 || b > 12) return {-1, {}};
    const Stage st = stage(stemOfDigit(r), static_cast<int>(b - 1));
    // The window numbers the stages from 沐浴 (1) to 養 (11), then 長生 (12).
    const auto n = static_cast<int16_t>(st == Stage::Chousei ? 12 : static_cast<int>(st));
    return {n, stageName(st, StageForm::Window)};
}

void Str1Tr(CalcState& s) {
    // Remainders of whole numbers with the sign of the dividend, as the real division gives
    // them: [-90, 90] and [-9, 9].
    s.WkNo = s.DKNS % 10 * 10;
    s.Tmp1 = s.Str1Src % 10;
    s.Tmp2 = add32(s.WkNo, s.Tmp1);
    const Star star = tenGodOfCode(s.Tmp2);
    if (star.number < 0) return;
    s.Str1No = star.number;
    setName(s.Str1Nm, star.name);
}

void Str2Tr(CalcState& s) {
    s.WkNo = s.DKNS % 10 * 100; // [-900, 900]
    s.Tmp1 = s.Str2Src % 12;    // [-11, 11]
    if (s.Tmp1 == 0) s.Tmp1 = 12;
    s.Tmp2 = add32(s.WkNo, s.Tmp1);
    const Star star = twelveStageOfCode(s.Tmp2);
    if (star.number < 0) return;
    s.Str2No = star.number;
    setName(s.Str2Nm, star.name);
}

} // namespace ruvo
