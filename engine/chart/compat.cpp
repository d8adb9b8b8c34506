/*
 * Compares two people's charts, A and B. compareCharts gathers the Ten-God stars the day stems see
 * in each other, the stem combinations and branch relations between their pillars, whether each
 * day branch falls in the other's void, and the element counts. compatLines, compatText and
 * compatTsvRow turn the resulting Compat into lines, a copied text and a single tab-separated row.
 * Both sides' places are joined into one list, A's first and B's from bFirst. Each relation's
 * members index that list, so relationText can name them with the A/B labels. The relation options
 * come from A's settings only.
 */
#include "compat.h"

#include "chart_text.h"

#include "numbers.h"

#include <algorithm>
#include <span>
#include <tuple>
#include <utility>

namespace ruvo::chart {

namespace {

// The places of both people, in the order chartPlaces gives them (年 月 日 時).
constexpr std::array<std::u16string_view, 4> kPlacesA{u"A年", u"A月", u"A日", u"A時"};
constexpr std::array<std::u16string_view, 4> kPlacesB{u"B年", u"B月", u"B日", u"B時"};
// Indices into one side's places, in chartPlaces order.
constexpr size_t kYear = 0, kMonth = 1, kDay = 2, kHour = 3;

std::vector<Place> namedPlaces(const Chart& c, const std::array<std::u16string_view, 4>& names) {
    // Each place is relabelled so relation texts read A年, B日 and so on instead of the plain pillar
    // names.
    std::vector<Place> p = chartPlaces(c);
    for (size_t k = 0; k < p.size(); ++k)
        p[k].name = names[k];
    return p;
}

// The members of a relation in place order, so that the same relation found from either side
// compares equal and reads A before B.
Relation ordered(Relation r) {
    // Two or three members: a fixed sorting network (GCC's Release build cannot see that a
    // std::sort over members.begin() + count stays inside the array, and warns).
    auto& m = r.members;
    // For count 3 and members {5, 1, 3}, the first swap gives {1, 5, 3} and the second gives {1,
    // 3, 5}; the third compare changes nothing. With count 2, only this first compare runs.
    if (m[1] < m[0]) std::swap(m[0], m[1]);
    if (r.count == 3) {
        if (m[2] < m[1]) std::swap(m[1], m[2]);
        if (m[1] < m[0]) std::swap(m[0], m[1]);
    }
    return r;
}

bool sameRelation(const Relation& x, const Relation& y) {
    return x.kind == y.kind && x.onStems == y.onStems && x.count == y.count &&
           x.members == y.members;
}

bool byKindThenPlaces(const Relation& x, const Relation& y) {
    // onStems is not part of the key. The key puts equal relations next to each other, so
    // std::unique can drop the repeats after std::sort.
    return std::tuple(static_cast<int>(x.kind), x.count, x.members) <
           std::tuple(static_cast<int>(y.kind), y.count, y.members);
}

// The branch relations of one place of a side against some places of the other, their members
// mapped into the joint list: `one` is the place's index there, `others` the index of each
// place given.
void addBranchRelations(std::vector<Relation>& out, const Place& one, size_t oneAt,
                        std::span<const Place> others, std::span<const size_t> othersAt,
                        const RelationOptions& o) {
    // relationsAcross numbers the single place as member 0 and the others as 1 onward; the loop
    // maps them into the joint list. With one at 2, B's places at 4..7 and member 3, the result is
    // othersAt[2], which is 6.
    for (Relation r : relationsAcross(std::span(&one, 1), others, o)) {
        // Stem relations are skipped here, because compareCharts gathers them separately over both
        // whole lists.
        if (r.onStems) continue;
        for (int k = 0; k < r.count; ++k) {
            int& m = r.members[static_cast<size_t>(k)];
            m = static_cast<int>(m == 0 ? oneAt : othersAt[static_cast<size_t>(m - 1)]);
        }
        out.push_back(ordered(r));
    }
}

std::u16string num(int64_t v) {
    return NumberText(v).str();
}

int dayBranch(const Chart& c) {
    return branchOf(c.columns[DayCol].pillar);
}

// "空亡 A日支 子 はBの空亡 戌亥 に入る" / "… に入らない".
std::u16string voidFact(std::u16string_view who, const Chart& own, std::u16string_view other,
                        const Chart& theirs, bool falls) {
    std::u16string t = u"空亡 ";
    t += who;
    t += u"日支 ";
    t += branchName(dayBranch(own));
    t += u" は";
    t += other;
    t += u"の空亡 ";
    t += voidBranches(theirs.columns[DayCol].pillar);
    t += falls ? u" に入る" : u" に入らない";
    return t;
}

// With named set, each count is prefixed by its element's name; otherwise the output is like
// "2/1/0/3/2".
std::u16string countsText(const std::array<int, 5>& counts, std::u16string_view sep, bool named) {
    std::vector<std::u16string> parts;
    for (size_t k = 0; k < 5; ++k) {
        std::u16string p = named ? std::u16string(elementName(static_cast<Element>(k))) : u"";
        p += num(counts[k]);
        parts.push_back(std::move(p));
    }
    return joinTexts(parts, sep);
}

std::u16string pillarsText(const Chart& c, std::u16string_view sep) {
    std::vector<std::u16string> parts;
    // Only present columns are listed, year first, so a chart without an hour shows three pillars.
    for (int col : {YearCol, MonthCol, DayCol, HourCol}) {
        const Column& k = c.columns[static_cast<size_t>(col)];
        if (k.present) parts.emplace_back(sexagenaryName(k.pillar));
    }
    return joinTexts(parts, sep);
}

} // namespace

Compat compareCharts(const Chart& a, const Chart& b) {
    Compat k;
    const int stemA = stemOf(a.columns[DayCol].pillar), stemB = stemOf(b.columns[DayCol].pillar);
    // The first argument is the viewer: bFromA is B's day stem as seen from A's.
    k.bFromA = tenGod(stemA, stemB);
    k.aFromB = tenGod(stemB, stemA);

    const std::vector<Place> pa = namedPlaces(a, kPlacesA), pb = namedPlaces(b, kPlacesB);
    k.places = pa;
    k.places.insert(k.places.end(), pb.begin(), pb.end());
    // B's place p sits at bFirst + p in the joint list, which is the rule every member index below
    // follows.
    k.bFirst = pa.size();
    const RelationOptions o = relationOptions(a.settings);

    // Stem relations are gathered across all pairs of places.
    for (const Relation& r : relationsAcross(pa, pb, o))
        if (r.onStems) k.stems.push_back(ordered(r));
    // The stable sort moves only the A日–B日 pair to the front and keeps every other relation in its
    // found order.
    std::stable_sort(k.stems.begin(), k.stems.end(), [&](const Relation& x, const Relation& y) {
        auto days = [&](const Relation& r) {
            return r.members[0] == static_cast<int>(kDay) &&
                   r.members[1] == static_cast<int>(k.bFirst + kDay);
        };
        return days(x) && !days(y);
    });

    // Pillar by pillar (the day's pair comes with the day branches below), then each day
    // branch against all the other's branches.
    std::vector<Relation> found;
    for (size_t p : {kYear, kMonth, kHour}) {
        // A pillar is skipped when either side lacks it, such as a missing hour.
        if (p >= pa.size() || p >= pb.size()) continue;
        const size_t at = k.bFirst + p;
        addBranchRelations(found, pa[p], p, std::span(&pb[p], 1), std::span(&at, 1), o);
    }
    // atA and atB map each side's own indices into the joint list.
    std::vector<size_t> atA(pa.size()), atB(pb.size());
    for (size_t i = 0; i < pa.size(); ++i)
        atA[i] = i;
    for (size_t i = 0; i < pb.size(); ++i)
        atB[i] = k.bFirst + i;
    // The A日–B日 pair is found from both sides. ordered() gives both copies the same member order,
    // so the sort and std::unique below keep only one.
    addBranchRelations(found, pa[kDay], kDay, pb, atB, o);
    addBranchRelations(found, pb[kDay], k.bFirst + kDay, pa, atA, o);

    std::sort(found.begin(), found.end(), byKindThenPlaces);
    found.erase(std::unique(found.begin(), found.end(), sameRelation), found.end());
    // A 半会 is left out where a 三合 found from the other side holds both its places.
    for (const Relation& r : found) {
        // A 半会 is dropped when both of its members appear in some 三合.
        if (r.kind == RelationKind::HalfTrine) {
            const bool inTrine = std::any_of(found.begin(), found.end(), [&](const Relation& t) {
                return t.kind == RelationKind::Trine &&
                       std::count(t.members.begin(), t.members.end(), r.members[0]) > 0 &&
                       std::count(t.members.begin(), t.members.end(), r.members[1]) > 0;
            });
            if (inTrine) continue;
        }
        k.branches.push_back(r);
    }

    // Each side's day branch is checked against the other side's day-pillar void.
    k.aDayInBVoid = isVoidBranch(b.columns[DayCol].pillar, dayBranch(a));
    k.bDayInAVoid = isVoidBranch(a.columns[DayCol].pillar, dayBranch(b));

    k.a = countElements(a);
    k.b = countElements(b);
    // Element counts are summed per element, and the character totals are summed as well.
    for (size_t e = 0; e < 5; ++e)
        k.elementSum[e] = k.a.elements[e] + k.b.elements[e];
    k.characterSum = k.a.characters + k.b.characters;
    return k;
}

std::vector<std::u16string> compatLines(const Chart& a, const Chart& b, const Compat& k) {
    std::vector<std::u16string> out;
    // The first line gives the stars both ways.
    std::u16string stars = u"通変星 Aから見たB: ";
    stars += tenGodName(k.bFromA);
    stars += u" / Bから見たA: ";
    stars += tenGodName(k.aFromB);
    out.push_back(std::move(stars));

    // A "なし" line appears only when there are no stem combinations; otherwise each combination has
    // its own line.
    if (k.stems.empty()) out.emplace_back(u"干合 なし");
    for (const Relation& r : k.stems)
        out.push_back(relationText(r, k.places));

    // The heading always appears, with "なし" folded into it when there are no branch relations.
    out.emplace_back(k.branches.empty() ? u"支の合・冲・刑・害 なし" : u"支の合・冲・刑・害");
    for (const Relation& r : k.branches)
        out.push_back(relationText(r, k.places));

    // The void facts are given in both directions.
    out.push_back(voidFact(u"A", a, u"B", b, k.aDayInBVoid));
    out.push_back(voidFact(u"B", b, u"A", a, k.bDayInAVoid));

    out.push_back(u"五行 A " + elementLine(k.a));
    out.push_back(u"五行 B " + elementLine(k.b));
    // The summed element counts are named and space-separated, followed by the total character
    // count.
    std::u16string sum = u"五行 合計 ";
    sum += countsText(k.elementSum, u" ", true);
    sum += u" (";
    sum += num(k.characterSum);
    sum += u"字)";
    out.push_back(std::move(sum));
    return out;
}

std::u16string personLine(std::u16string_view letter, std::u16string_view name, const Chart& c) {
    std::u16string t(letter);
    t += u' ';
    // The name and its full-width space appear only when a name is given.
    if (!name.empty()) {
        t += name;
        t += u'　';
    }
    // Only the first header line, the birth line, is used.
    t += headerLines(c).front();
    return t;
}

std::u16string compatText(const Chart& a, std::u16string_view nameA, const Chart& b,
                          std::u16string_view nameB) {
    std::u16string t;
    for (const auto& [letter, name, c] :
         {std::tuple(u"A", nameA, &a), std::tuple(u"B", nameB, &b)}) {
        t += personLine(letter, name, *c);
        t += u"\n";
        t += letter;
        t += u" 四柱 ";
        t += pillarsText(*c, u" ");
        t += u"\n";
    }
    t += u"\n";
    for (const std::u16string& line : compatLines(a, b, compareCharts(a, b))) {
        t += line;
        t += u"\n";
    }
    return t;
}

std::u16string compatTsvHeader() {
    return u"a_pillars\tb_pillars\tb_from_a\ta_from_b\tkangou\trelations\ta_day_in_b_kuubou\t"
           u"b_day_in_a_kuubou\ta_gogyou\tb_gogyou\tsum_gogyou";
}

std::u16string compatTsvRow(const Chart& a, const Chart& b) {
    const Compat k = compareCharts(a, b);
    std::vector<std::u16string> stems, branches;
    // Relations within a field are joined with " / ", matching the chart TSV.
    for (const Relation& r : k.stems)
        stems.push_back(relationText(r, k.places));
    for (const Relation& r : k.branches)
        branches.push_back(relationText(r, k.places));
    // The eleven fields follow compatTsvHeader's order. The void fields hold the mark or nothing,
    // and the counts carry no element names.
    const std::vector<std::u16string> f{pillarsText(a, u" "),
                                        pillarsText(b, u" "),
                                        std::u16string(tenGodName(k.bFromA)),
                                        std::u16string(tenGodName(k.aFromB)),
                                        joinTexts(stems, u" / "),
                                        joinTexts(branches, u" / "),
                                        k.aDayInBVoid ? u"空亡" : u"",
                                        k.bDayInAVoid ? u"空亡" : u"",
                                        countsText(k.a.elements, u"/", false),
                                        countsText(k.b.elements, u"/", false),
                                        countsText(k.elementSum, u"/", false)};
    return joinTexts(f, u"\t");
}

} // namespace ruvo::chart
