#include "stars.h"

#include "line_text.h"

#include "numbers.h"

#include <array>

namespace ruvo {

namespace {

constexpr std::array<std::u16string_view, 10> kTenGodNames{
    u"印綬", u"比肩", u"劫財", u"食神", u"傷官", u"偏財", u"正財", u"偏官", u"正官", u"偏印"};

// Ten-God number by [day stem digit][other stem digit]; digits 1 甲 .. 9 壬, 0 癸.
constexpr std::array<std::array<int16_t, 10>, 10> kTenGodGrid{{
    //  癸 甲 乙 丙 丁 戊 己 庚 辛 壬  (other stem digit 0..9)
    {1, 4, 3, 6, 5, 8, 7, 0, 9, 2}, // day 癸
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, // day 甲
    {9, 2, 1, 4, 3, 6, 5, 8, 7, 0}, // day 乙
    {8, 9, 0, 1, 2, 3, 4, 5, 6, 7}, // day 丙
    {7, 0, 9, 2, 1, 4, 3, 6, 5, 8}, // day 丁
    {6, 7, 8, 9, 0, 1, 2, 3, 4, 5}, // day 戊
    {5, 8, 7, 0, 9, 2, 1, 4, 3, 6}, // day 己
    {4, 5, 6, 7, 8, 9, 0, 1, 2, 3}, // day 庚
    {3, 6, 5, 8, 7, 0, 9, 2, 1, 4}, // day 辛
    {2, 3, 4, 5, 6, 7, 8, 9, 0, 1}, // day 壬
}};

// Twelve-stage names by number 1..12; the one-character stages carry two leading blanks.
constexpr std::array<std::u16string_view, 13> kStageNames{
    u"",     u"沐浴", u"冠帯", u"建祿", u"帝旺", u"  衰", u"  病",
    u"  死", u"  墓", u"  絶", u"  胎", u"  養", u"長生"};

// Twelve-stage number by [day stem digit][branch 1 子 .. 12 亥].
constexpr std::array<std::array<int16_t, 13>, 10> kStageGrid{{
    {0, 3, 2, 1, 12, 11, 10, 9, 8, 7, 6, 5, 4}, // day 癸
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, // day 甲
    {0, 6, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7}, // day 乙
    {0, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9}, // day 丙
    {0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 12, 11, 10}, // day 丁
    {0, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9}, // day 戊
    {0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 12, 11, 10}, // day 己
    {0, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}, // day 庚
    {0, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, // day 辛
    {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3}, // day 壬
}};

} // namespace

Star tenGodOfCode(int32_t code) {
    if (code < 0 || code > 99) return {-1, {}};
    const int16_t n = kTenGodGrid[static_cast<size_t>(code / 10)][static_cast<size_t>(code % 10)];
    return {n, kTenGodNames[static_cast<size_t>(n)]};
}

Star twelveStageOfCode(int32_t code) {
    if (code < 1) return {-1, {}};
    const int32_t r = code / 100;
    const int32_t b = code % 100;
    if (r > 9 || b < 1 || b > 12) return {-1, {}};
    const int16_t n = kStageGrid[static_cast<size_t>(r)][static_cast<size_t>(b)];
    return {n, kStageNames[static_cast<size_t>(n)]};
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
