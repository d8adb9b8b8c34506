// 相性: two people's charts side by side and the facts that join them, with no score.
//
//   Chart A, Chart B ──> compareCharts ──> day stems read against each other (通変星)
//                                     ├──> 干合 between any stems of the two
//                                     ├──> branch relations: 年支–年支, 月支–月支, 時支–時支, and
//                                     │    each day branch against every branch of the other
//                                     ├──> each day branch against the other's 空亡 pair
//                                     └──> both 五行 counts and their sum
//        ──> compatLines (window, copy, print) / compatTsvRow (command line)
//
// The relations come from the tables of reading_aids.cpp through relationsAcross; nothing here
// holds a table of its own. The two people are named A and B in every fact.
#pragma once

#include "reading_aids.h"

#include <array>
#include <string>
#include <vector>

namespace ruvo::chart {

struct Compat {
    TenGod bFromA{}; // B's day stem read as a star of A's day stem
    TenGod aFromB{};
    // A's pillars then B's (年 月 日, and 時 with a birth time), named A年 .. B時; the members
    // of the relations below index this list.
    std::vector<Place> places;
    size_t bFirst = 0; // B's 年 in places
    // 干合 (and 天干の冲 when the first chart's settings show it) between a stem of A and one of
    // B; the one between the day stems first.
    std::vector<Relation> stems;
    // The branch relations: each pillar's branch against the same pillar's of the other, and
    // each day branch against every branch of the other; each relation once, A's places first.
    std::vector<Relation> branches;
    bool aDayInBVoid = false; // A's day branch is one of B's day 空亡 pair
    bool bDayInAVoid = false;
    ElementCounts a, b;
    std::array<int, 5> elementSum{}; // 木 火 土 金 水 of both
    int characterSum = 0;
};

// The facts of two charts. The relations shown follow the first chart's settings (破, 天干の冲).
Compat compareCharts(const Chart& a, const Chart& b);

// The facts as lines (no line ends), as the window lists them, the copy and the printed page
// write them:
//   "通変星 Aから見たB: 正財 / Bから見たA: 正官"
//   "干合 A日干・B日干 (甲己 土)" … or "干合 なし"
//   "支の合・冲・刑・害" then "冲 A日支・B日支 (子午)" … or "支の合・冲・刑・害 なし"
//   "空亡 A日支 子 はBの空亡 戌亥 に入らない" and the same for B
//   "五行 A 木2 火1 土3 金1 水1 (8字, 日主 火)", "五行 B …", "五行 合計 木3 … (14字)"
std::vector<std::u16string> compatLines(const Chart& a, const Chart& b, const Compat& k);

// The two people as the heading lines of the copy and the page: "A 山田 太郎　生年月日 …"
// (without a name: "A 生年月日 …").
std::u16string personLine(std::u16string_view letter, std::u16string_view name, const Chart& c);

// The whole comparison as text (lines ended by LF): both people, then the facts.
std::u16string compatText(const Chart& a, std::u16string_view nameA, const Chart& b,
                          std::u16string_view nameB);

// The tab-separated header row and the row of one pair (no line ends).
std::u16string compatTsvHeader();
std::u16string compatTsvRow(const Chart& a, const Chart& b);

} // namespace ruvo::chart
