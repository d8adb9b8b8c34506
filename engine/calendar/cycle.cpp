#include "cycle.h"

#include <array>
#include <stdexcept>

namespace ruvo {

namespace {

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

template <typename T> size_t checked(T n, size_t size) {
    if (n < 0 || static_cast<size_t>(n) >= size) throw std::out_of_range("cycle table index");
    return static_cast<size_t>(n);
}

} // namespace

std::u16string_view stemName(int stem) {
    return kStems.substr(checked(stem, kStems.size()), 1);
}
std::u16string_view branchName(int branch) {
    return kBranches.substr(checked(branch, kBranches.size()), 1);
}
std::u16string_view sexagenaryName(int32_t n) {
    if (n < 1 || n > 60) return {};
    const auto& pair = kPairs[static_cast<size_t>(n - 1)];
    return {pair.data(), pair.size()};
}
std::u16string_view voidBranches(int32_t pillar) {
    return kVoid[checked(pillar - 1, 60) / 10];
}
std::u16string_view nayinName(int32_t pillar) {
    return kNayin[checked(pillar - 1, 60) / 2];
}

TenGod tenGod(int dayStem, int stem) {
    return kTenGods[checked(dayStem, 10)][checked(stem, 10)];
}
Stage stage(int dayStem, int branch) {
    return kStages[checked(dayStem, 10)][checked(branch, 12)];
}
std::u16string_view elementName(Element e) {
    constexpr std::u16string_view kNames = u"木火土金水";
    return kNames.substr(checked(static_cast<int>(e), kNames.size()), 1);
}
std::u16string_view tenGodName(TenGod g) {
    return kTenGodNames[checked(static_cast<int>(g), kTenGodNames.size())];
}
std::u16string_view stageName(Stage s, StageForm form) {
    const std::u16string_view padded =
        kStageNames[checked(static_cast<int>(s), kStageNames.size())];
    if (form == StageForm::Plain) return padded.substr(2);
    if (s == Stage::Kenroku) return kKenrokuWindow;
    return padded.size() == 3 ? padded : padded.substr(2);
}

} // namespace ruvo
