// What a reader looks at right after the grid: the 五行 balance and the five groups of the
// Ten-God stars, the relations (合・冲・刑・害) between pillars, the 空亡 marks and the pillars of
// the months of a year (月運).
//
//   Chart ──> countElements ──> 五行 and group counts
//        └──> chartPlaces ──> relationsAmong / relationsAcross ──> Relation list ──> relationText
//        └──> monthLuck (節 of the year and the next) ──> twelve MonthRows
//
// Every relation is one constant table of stem or branch numbers (cycle.h), checked by
// static_asserts over its rule; relationsAcross serves a chosen luck pillar against the four
// and two people's charts against each other.
#pragma once

#include "chart.h"
#include "chart_text.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace ruvo::chart {

using ruvo::Element;
using ruvo::elementName;

// The five groups of the Ten-God stars, in the order of TenGod (two stars each).
enum class StarGroup {
    Peers,    // 比劫: 比肩・劫財, the day stem's own element
    Outputs,  // 食傷: 食神・傷官, the element it feeds
    Wealth,   // 財: 偏財・正財, the element it overcomes
    Officers, // 官: 偏官・正官, the element that overcomes it
    Seals,    // 印: 偏印・印綬, the element that feeds it
};
inline constexpr int StarGroupCount = 5;
constexpr StarGroup starGroup(TenGod g) {
    return static_cast<StarGroup>(static_cast<int>(g) / 2);
}
std::u16string_view starGroupName(StarGroup g); // "比劫" .. "印"
// The group of a character of element e for a day stem of element dayMaster: by the steps round
// the feeding cycle, 0 the same (比劫), 1 fed (食傷), 2 overcome (財), 3 overcoming (官), 4
// feeding (印).
constexpr StarGroup starGroupOf(Element dayMaster, Element e) {
    constexpr std::array<StarGroup, 5> kByStep{StarGroup::Peers, StarGroup::Outputs,
                                               StarGroup::Wealth, StarGroup::Officers,
                                               StarGroup::Seals};
    return kByStep[static_cast<size_t>((static_cast<int>(e) - static_cast<int>(dayMaster) + 5) %
                                       5)];
}
static_assert(starGroupOf(Element::Wood, Element::Earth) == StarGroup::Wealth &&
              starGroupOf(Element::Wood, Element::Metal) == StarGroup::Officers &&
              starGroupOf(Element::Wood, Element::Water) == StarGroup::Seals);

struct ElementCounts {
    std::array<int, 5> elements{}; // 木 火 土 金 水
    std::array<int, 5> groups{};   // 比劫 食傷 財 官 印, the day stem itself not counted
    int characters = 0;            // 8, or 6 without a birth time
    Element dayMaster{};           // the day stem's element (日主)
};
// The counts of the chart's characters: the stems by their element, each branch by its own
// element or, as set (Settings::elementCounting), by its chosen hidden stem.
ElementCounts countElements(const Chart& c);

// True when the branch is one of the two the pillar's decade of the cycle leaves without a stem
// (the pillar's 空亡 pair).
constexpr bool isVoidBranch(int32_t pillar, int branch) {
    const int first = (branchOf(pillar) - stemOf(pillar) + 12) % 12; // the decade's 甲 branch
    return branch == (first + 10) % 12 || branch == (first + 11) % 12;
}

// Which of the grid's branches (in the order of Chart::columns) fall in the day pillar's 空亡
// pair (年支 月支 時支) and which in the year pillar's (日支).
struct GridVoids {
    std::array<bool, 4> byDay{}, byYear{};
};
GridVoids gridVoids(const Chart& c);
// "空亡の支 月支 (日の空亡)・日支 (年の空亡)", "空亡の支 なし".
std::u16string gridVoidLine(const Chart& c);
// The grid's 空亡 row, the title and one cell per column in the order of Chart::columns, as the
// 大運 and 年運 tables have theirs: "空亡" under a branch in the day pillar's pair, "年の空亡"
// under the day branch in the year pillar's, "" elsewhere. The row stands below the grid's
// seven, so every other row keeps its place.
inline constexpr const char16_t* GridVoidRow = u"空亡";
std::array<std::u16string, 4> gridVoidCells(const Chart& c);

// A pillar in a relation check: where it stands and its number. A place's name is written
// before 干 or 支 ("年" makes 年干, 年支; "大運" makes 大運干, 大運支).
struct Place {
    std::u16string_view name;
    int32_t pillar = 0;
};
// The chart's pillars as places in the order 年 月 日 時 (時 only with a birth time).
std::vector<Place> chartPlaces(const Chart& c);
// The same held in storage, without an allocation.
std::span<const Place> chartPlaces(const Chart& c, std::array<Place, 4>& storage);

enum class RelationKind {
    StemCombine,   // 干合
    BranchCombine, // 支合
    Trine,         // 三合
    HalfTrine,     // 半会
    Direction,     // 方合
    Clash,         // 冲
    Punish,        // 刑
    Harm,          // 害
    Break,         // 破 (a setting)
    StemClash,     // 天干の冲 (a setting)
};
std::u16string_view relationKindName(RelationKind k);

struct Relation {
    RelationKind kind{};
    bool onStems = false;         // 干合 and 天干の冲 join stems, the rest branches
    std::array<int, 3> members{}; // indexes into the places searched (a then b for Across)
    int count = 0;                // 2, or 3 for 三合 and 方合
    std::u16string_view note;     // 化 element, 局, or the kind of 刑 ("" for none)
};

struct RelationOptions {
    bool breaks = false;      // 破
    bool stemClashes = false; // 天干の冲
};
RelationOptions relationOptions(const Settings& s);

// Every relation among the places, each pair (and triple) of places once, in the order of
// RelationKind then of the places. 半会 is left out where the full 三合 of the same places is.
std::vector<Relation> relationsAmong(std::span<const Place> places, const RelationOptions& o);
// The same into out (cleared first), whose memory is reused from call to call.
void relationsAmong(std::span<const Place> places, const RelationOptions& o,
                    std::vector<Relation>& out);
// The relations that join at least one place of a with one of b (members index a then b as
// one list: b's first place is a.size()). Used for a luck pillar against the chart and for two
// charts side by side.
std::vector<Relation> relationsAcross(std::span<const Place> a, std::span<const Place> b,
                                      const RelationOptions& o);
// "支合 日支・時支 (午未)", "干合 年干・日干 (甲己 土)", "三合 年支・月支・日支 (申子辰 水局)".
std::u16string relationText(const Relation& r, std::span<const Place> places);
// The same appended to out.
void appendRelationText(std::u16string& out, const Relation& r, std::span<const Place> places);
// The relations among the chart's pillars, as text.
std::vector<std::u16string> chartRelationTexts(const Chart& c);
// The relations of one more pillar (a luck or yearly pillar, named as its place) with the chart's.
std::vector<std::u16string> pillarRelationTexts(const Chart& c, std::u16string_view name,
                                                int32_t pillar);

// One month of a year's 月運.
struct MonthRow {
    int branch = 0;       // 寅 .. 丑
    JstMoment start{};    // its 節入り (JST)
    int32_t pillar = 0;   // by 五虎遁 from the year stem
    TenGod star{};        // of the month stem against the day stem
    Stage stage{};        // of the day stem on the month branch
    bool dayVoid = false; // the branch is in the day pillar's 空亡 pair
    bool current = false; // today falls in it
};
// The stem of the 寅 month in a year with this stem (五虎遁).
int tigerMonthStem(int yearStem);
// The twelve months of the year from its 立春 to the 小寒 of the next, with the one holding
// today marked. Throws ChartError when the 節 of the year or the next are out of reach.
std::array<MonthRow, 12> monthLuck(const Chart& c, int32_t year, const Today& today);
// The cells of a month row: 節入り, pillar, 通変星, 十二運, 空亡 mark ("空亡" or "").
std::array<std::u16string, 5> monthCells(const MonthRow& m);

// The 五行 and group counts as one line each: "木2 火1 土3 金1 水1 (8字, 日主 火)",
// "比劫1 食傷2 財3 官0 印1".
std::u16string elementLine(const ElementCounts& e);
std::u16string groupLine(const ElementCounts& e);

} // namespace ruvo::chart
