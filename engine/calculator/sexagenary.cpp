#include "sexagenary.h"

#include "line_text.h"

#include <array>
#include <cmath>

namespace ruvo {

namespace {

// The sixty stem-branch names, index 1 (甲子) to 60 (癸亥).
constexpr std::array<std::u16string_view, 60> kNames{
    u"甲子", u"乙丑", u"丙寅", u"丁卯", u"戊辰", u"己巳", u"庚午", u"辛未", u"壬申", u"癸酉",
    u"甲戌", u"乙亥", u"丙子", u"丁丑", u"戊寅", u"己卯", u"庚辰", u"辛巳", u"壬午", u"癸未",
    u"甲申", u"乙酉", u"丙戌", u"丁亥", u"戊子", u"己丑", u"庚寅", u"辛卯", u"壬辰", u"癸巳",
    u"甲午", u"乙未", u"丙申", u"丁酉", u"戊戌", u"己亥", u"庚子", u"辛丑", u"壬寅", u"癸卯",
    u"甲辰", u"乙巳", u"丙午", u"丁未", u"戊申", u"己酉", u"庚戌", u"辛亥", u"壬子", u"癸丑",
    u"甲寅", u"乙卯", u"丙辰", u"丁巳", u"戊午", u"己未", u"庚申", u"辛酉", u"壬戌", u"癸亥",
};

// The two branches a decade of the cycle leaves without a stem, decade 1..10 first.
constexpr std::array<std::u16string_view, 6> kVoidBranches{u"戌亥", u"申酉", u"午未",
                                                           u"辰巳", u"寅卯", u"子丑"};

} // namespace

std::u16string_view sexagenaryName(int32_t n) {
    if (n < 1 || n > 60) return {};
    return kNames[static_cast<size_t>(n - 1)];
}

void KNSTr(CalcState& s) {
    if (s.KNSNo >= 1 && s.KNSNo <= 60) setName(s.KNSNm, sexagenaryName(s.KNSNo));
}

void KBTr(CalcState& s) {
    if (s.DKNS >= 1 && s.DKNS <= 60)
        setName(s.KBNm, kVoidBranches[static_cast<size_t>((s.DKNS - 1) / 10)]);
}

void JKaN(CalcState& s) {
    // Half the index has the fraction 0.5 for an odd index (a yang stem), none for an even one.
    if (s.DKNS % 2 != 0)
        setName(s.JKaNNm, u"陽干(兄姉)");
    else
        setName(s.JKaNNm, u"陰干(弟妹)");
}

} // namespace ruvo
