// The sexagenary cycle and the tables read from it, one copy of each rule for the calculator and
// the chart: the names of the stems, branches and the sixty pairs, yin and yang, the void
// branches (空亡), the Ten-God (通変星) and Twelve-stage (十二運) stars and the 納音.
//
// Stems are numbered 0 (甲) .. 9 (癸), branches 0 (子) .. 11 (亥); a pillar is the sexagenary
// index 1 (甲子) .. 60 (癸亥) of days.h. A lookup with a number outside its range throws
// std::out_of_range unless it says otherwise.
#pragma once

#include "days.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace ruvo {

// The stem 0..9 of a pillar (any whole number, counted round the cycle).
constexpr int stemOf(int32_t pillar) {
    return static_cast<int>(((int64_t{pillar} - 1) % 10 + 10) % 10);
}
// The branch 0..11 of a pillar (any whole number, counted round the cycle).
constexpr int branchOf(int32_t pillar) {
    return static_cast<int>(((int64_t{pillar} - 1) % 12 + 12) % 12);
}
// The pillar 1..60 of a stem and a branch of the same polarity.
constexpr int32_t pillarOf(int stem, int branch) {
    return (stem * 6 - branch * 5 + 60) % 60 + 1;
}
// Yang stems are the even numbers (甲 丙 戊 庚 壬), so a pillar of odd index has a yang stem.
constexpr bool isYang(int stem) {
    return stem % 2 == 0;
}
static_assert(pillarOf(0, 0) == 1 && pillarOf(2, 0) == 13 && pillarOf(9, 11) == 60);
static_assert(stemOf(43) == 2 && branchOf(43) == 6); // 丙午
static_assert(stemOf(0) == 9 && branchOf(-1) == 10); // 癸亥 and 壬戌, one and two steps before 甲子
static_assert(pillarStep(1, -1) == 60 && pillarStep(60, 1) == 1);

// The five elements (五行) in the order each feeds the next (相生): 木 火 土 金 水. Each
// overcomes (相剋) the one two places ahead.
enum class Element { Wood, Fire, Earth, Metal, Water };
inline constexpr int ElementCount = 5;
// The element of a stem: two stems, yang then yin, to each element in the feeding order.
constexpr Element stemElement(int stem) {
    return stem < 0 || stem > 9 ? throw std::out_of_range("stem") : static_cast<Element>(stem / 2);
}
// The element of each branch 子 .. 亥: the four 土 branches close the seasons.
inline constexpr std::array<Element, 12> BranchElements{
    Element::Water, Element::Earth, Element::Wood,  Element::Wood,  Element::Earth, Element::Fire,
    Element::Fire,  Element::Earth, Element::Metal, Element::Metal, Element::Earth, Element::Water};
constexpr Element branchElement(int branch) {
    return BranchElements.at(static_cast<size_t>(branch));
}
// The element fed by e (相生) and the one e overcomes (相剋).
constexpr Element feeds(Element e) {
    return static_cast<Element>((static_cast<int>(e) + 1) % ElementCount);
}
constexpr Element overcomes(Element e) {
    return static_cast<Element>((static_cast<int>(e) + 2) % ElementCount);
}
// Each season's three branches share the element of its middle one (寅卯辰 木 …), and 子 is 水.
static_assert(branchElement(0) == Element::Water && branchElement(3) == Element::Wood &&
              branchElement(6) == Element::Fire && branchElement(9) == Element::Metal);
static_assert(stemElement(0) == Element::Wood && stemElement(9) == Element::Water);
// "木" .. "水".
std::u16string_view elementName(Element e);

std::u16string_view stemName(int stem);     // "甲" .. "癸"
std::u16string_view branchName(int branch); // "子" .. "亥"
// The name of pillar n (1 甲子 .. 60 癸亥), "" outside.
std::u16string_view sexagenaryName(int32_t n);
// The two branches the pillar's decade of the cycle leaves without a stem (空亡), e.g. "戌亥".
std::u16string_view voidBranches(int32_t pillar);
// The 納音 of a pillar (one name for each pair 甲子乙丑, 丙寅丁卯 …).
std::u16string_view nayinName(int32_t pillar);

// Ten-God stars (通変星) in pairs by the five-phase relation, the same polarity first.
enum class TenGod {
    Hiken,    // 比肩
    Gozai,    // 劫財
    Shokujin, // 食神
    Shoukan,  // 傷官
    Henzai,   // 偏財
    Seizai,   // 正財
    Henkan,   // 偏官
    Seikan,   // 正官
    Henin,    // 偏印
    Inju,     // 印綬
};
// Twelve stages (十二運) in the order of the cycle.
enum class Stage {
    Chousei,  // 長生
    Mokuyoku, // 沐浴
    Kantai,   // 冠帯
    Kenroku,  // 建禄
    Teiou,    // 帝旺
    Sui,      // 衰
    Byou,     // 病
    Shi,      // 死
    Bo,       // 墓
    Zetsu,    // 絶
    Tai,      // 胎
    You,      // 養
};

// The Ten-God star of a stem against the day stem.
TenGod tenGod(int dayStem, int stem);
// The Twelve-stage star of a branch against the day stem.
Stage stage(int dayStem, int branch);
std::u16string_view tenGodName(TenGod g);

// How a caller writes the Twelve-stage names. The chart writes 建禄 and every name as it is; the
// main window keeps the form it always had: 建祿, and the one-character names after two blanks
// so that they take the width of two characters.
enum class StageForm { Plain, Window };
std::u16string_view stageName(Stage s, StageForm form = StageForm::Plain);

} // namespace ruvo
