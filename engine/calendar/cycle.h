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
#include <cstddef>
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

// The tables themselves, in the header so that a lookup compiles to an index into them.
namespace cycle_tables {

using G = TenGod;
using S = Stage;

// One character per stem and per branch.
constexpr std::u16string_view kStems = u"甲乙丙丁戊己庚辛壬癸";
constexpr std::u16string_view kBranches = u"子丑寅卯辰巳午未申酉戌亥";
static_assert(kStems.size() == 10 && kBranches.size() == 12);

// The sixty pair names built from the two rows above: pillar n is stem (n-1)%10, branch (n-1)%12.
constexpr auto kPairs = [] {
    std::array<std::array<char16_t, 2>, 60> pairs{};
    for (size_t n = 0; n < pairs.size(); ++n)
        pairs[n] = {kStems[n % 10], kBranches[n % 12]};
    return pairs;
}();

// The two branches each decade of the cycle leaves without a stem, decade 1..10 first.
constexpr std::array<std::u16string_view, 6> kVoid{u"戌亥", u"申酉", u"午未",
                                                   u"辰巳", u"寅卯", u"子丑"};

// 納音 of the pillar pairs 1–2, 3–4 … 59–60.
constexpr std::array<std::u16string_view, 30> kNayin{
    u"海中金", u"爐中火", u"大林木", u"路傍土", u"剣鋒金", u"山頭火", u"澗下水", u"城頭土",
    u"白鑞金", u"楊柳木", u"井泉水", u"屋上土", u"霹靂火", u"松柏木", u"長流水", u"沙中金",
    u"山下火", u"平地木", u"壁上土", u"金箔金", u"覆燈火", u"天河水", u"大駅土", u"釵釧金",
    u"桑柘木", u"大渓水", u"沙中土", u"天上火", u"石榴木", u"大海水"};

// Ten-God star of the column stem against the row (day) stem.
constexpr std::array<std::array<TenGod, 10>, 10> kTenGods{{
    {G::Hiken, G::Gozai, G::Shokujin, G::Shoukan, G::Henzai, G::Seizai, G::Henkan, G::Seikan,
     G::Henin, G::Inju}, // 甲
    {G::Gozai, G::Hiken, G::Shoukan, G::Shokujin, G::Seizai, G::Henzai, G::Seikan, G::Henkan,
     G::Inju, G::Henin}, // 乙
    {G::Henin, G::Inju, G::Hiken, G::Gozai, G::Shokujin, G::Shoukan, G::Henzai, G::Seizai,
     G::Henkan, G::Seikan}, // 丙
    {G::Inju, G::Henin, G::Gozai, G::Hiken, G::Shoukan, G::Shokujin, G::Seizai, G::Henzai,
     G::Seikan, G::Henkan}, // 丁
    {G::Henkan, G::Seikan, G::Henin, G::Inju, G::Hiken, G::Gozai, G::Shokujin, G::Shoukan,
     G::Henzai, G::Seizai}, // 戊
    {G::Seikan, G::Henkan, G::Inju, G::Henin, G::Gozai, G::Hiken, G::Shoukan, G::Shokujin,
     G::Seizai, G::Henzai}, // 己
    {G::Henzai, G::Seizai, G::Henkan, G::Seikan, G::Henin, G::Inju, G::Hiken, G::Gozai, G::Shokujin,
     G::Shoukan}, // 庚
    {G::Seizai, G::Henzai, G::Seikan, G::Henkan, G::Inju, G::Henin, G::Gozai, G::Hiken, G::Shoukan,
     G::Shokujin}, // 辛
    {G::Shokujin, G::Shoukan, G::Henzai, G::Seizai, G::Henkan, G::Seikan, G::Henin, G::Inju,
     G::Hiken, G::Gozai}, // 壬
    {G::Shoukan, G::Shokujin, G::Seizai, G::Henzai, G::Seikan, G::Henkan, G::Inju, G::Henin,
     G::Gozai, G::Hiken}, // 癸
}};

// Twelve-stage star of the column branch against the row (day) stem.
constexpr std::array<std::array<Stage, 12>, 10> kStages{{
    {S::Mokuyoku, S::Kantai, S::Kenroku, S::Teiou, S::Sui, S::Byou, S::Shi, S::Bo, S::Zetsu, S::Tai,
     S::You, S::Chousei}, // 甲
    {S::Byou, S::Sui, S::Teiou, S::Kenroku, S::Kantai, S::Mokuyoku, S::Chousei, S::You, S::Tai,
     S::Zetsu, S::Bo, S::Shi}, // 乙
    {S::Tai, S::You, S::Chousei, S::Mokuyoku, S::Kantai, S::Kenroku, S::Teiou, S::Sui, S::Byou,
     S::Shi, S::Bo, S::Zetsu}, // 丙
    {S::Zetsu, S::Bo, S::Shi, S::Byou, S::Sui, S::Teiou, S::Kenroku, S::Kantai, S::Mokuyoku,
     S::Chousei, S::You, S::Tai}, // 丁
    {S::Tai, S::You, S::Chousei, S::Mokuyoku, S::Kantai, S::Kenroku, S::Teiou, S::Sui, S::Byou,
     S::Shi, S::Bo, S::Zetsu}, // 戊
    {S::Zetsu, S::Bo, S::Shi, S::Byou, S::Sui, S::Teiou, S::Kenroku, S::Kantai, S::Mokuyoku,
     S::Chousei, S::You, S::Tai}, // 己
    {S::Shi, S::Bo, S::Zetsu, S::Tai, S::You, S::Chousei, S::Mokuyoku, S::Kantai, S::Kenroku,
     S::Teiou, S::Sui, S::Byou}, // 庚
    {S::Chousei, S::You, S::Tai, S::Zetsu, S::Bo, S::Shi, S::Byou, S::Sui, S::Teiou, S::Kenroku,
     S::Kantai, S::Mokuyoku}, // 辛
    {S::Teiou, S::Sui, S::Byou, S::Shi, S::Bo, S::Zetsu, S::Tai, S::You, S::Chousei, S::Mokuyoku,
     S::Kantai, S::Kenroku}, // 壬
    {S::Kenroku, S::Kantai, S::Mokuyoku, S::Chousei, S::You, S::Tai, S::Zetsu, S::Bo, S::Shi,
     S::Byou, S::Sui, S::Teiou}, // 癸
}};

constexpr std::array<std::u16string_view, 10> kTenGodNames{
    u"比肩", u"劫財", u"食神", u"傷官", u"偏財", u"正財", u"偏官", u"正官", u"偏印", u"印綬"};
// The stage names after two blanks: the plain name drops them, the window's keeps them for the
// one-character names.
constexpr std::array<std::u16string_view, 12> kStageNames{
    u"  長生", u"  沐浴", u"  冠帯", u"  建禄", u"  帝旺", u"  衰",
    u"  病",   u"  死",   u"  墓",   u"  絶",   u"  胎",   u"  養"};
// The main window's spelling of 建禄.
constexpr std::u16string_view kKenrokuWindow = u"建祿";

template <typename T> inline size_t checked(T n, size_t size) {
    if (n < 0 || static_cast<size_t>(n) >= size) throw std::out_of_range("cycle table index");
    return static_cast<size_t>(n);
}

} // namespace cycle_tables

inline std::u16string_view elementName(Element e) {
    constexpr std::u16string_view kNames = u"木火土金水";
    return kNames.substr(cycle_tables::checked(static_cast<int>(e), kNames.size()), 1);
}
inline std::u16string_view stemName(int stem) {
    return cycle_tables::kStems.substr(cycle_tables::checked(stem, cycle_tables::kStems.size()), 1);
}
inline std::u16string_view branchName(int branch) {
    return cycle_tables::kBranches.substr(
        cycle_tables::checked(branch, cycle_tables::kBranches.size()), 1);
}
inline std::u16string_view sexagenaryName(int32_t n) {
    if (n < 1 || n > 60) return {};
    const auto& pair = cycle_tables::kPairs[static_cast<size_t>(n - 1)];
    return {pair.data(), pair.size()};
}
inline std::u16string_view voidBranches(int32_t pillar) {
    return cycle_tables::kVoid[cycle_tables::checked(pillar - 1, 60) / 10];
}
inline std::u16string_view nayinName(int32_t pillar) {
    return cycle_tables::kNayin[cycle_tables::checked(pillar - 1, 60) / 2];
}

inline TenGod tenGod(int dayStem, int stem) {
    return cycle_tables::kTenGods[cycle_tables::checked(dayStem, 10)]
                                 [cycle_tables::checked(stem, 10)];
}
inline Stage stage(int dayStem, int branch) {
    return cycle_tables::kStages[cycle_tables::checked(dayStem, 10)]
                                [cycle_tables::checked(branch, 12)];
}
inline std::u16string_view tenGodName(TenGod g) {
    return cycle_tables::kTenGodNames[cycle_tables::checked(static_cast<int>(g),
                                                            cycle_tables::kTenGodNames.size())];
}
inline std::u16string_view stageName(Stage s, StageForm form) {
    const std::u16string_view padded = cycle_tables::kStageNames[cycle_tables::checked(
        static_cast<int>(s), cycle_tables::kStageNames.size())];
    if (form == StageForm::Plain) return padded.substr(2);
    if (s == Stage::Kenroku) return cycle_tables::kKenrokuWindow;
    return padded.size() == 3 ? padded : padded.substr(2);
}

} // namespace ruvo
