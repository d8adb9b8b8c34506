/*
 * Finds and formats what a reader sees beside the chart grid: the element and star-group counts,
 * the 空亡 marks, the pillars of a year's months, and the 合・冲・刑・害 relations among pillars or across
 * two sets of them. The relations rest on constant pair and triple tables, each checked at compile
 * time against its rule by static_asserts. The pair tables are folded into two 12×12 bitmask
 * grids, so a pair check is one lookup. Finder walks every pair and triple of places and, when a
 * split is given, keeps only groups that span both sides, then sorts the result by kind.
 * relationText turns each Relation back into text through the same place list, so members must
 * index that exact list.
 */
#include "reading_aids.h"

#include "numbers.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace ruvo::chart {

namespace {

using E = Element;

// Two stems or branches and what the relation names them by (化 element, kind of 刑).
struct Pair {
    // Stem or branch numbers; the order inside a pair is free, since markPairs and findPair both
    // look the pair up either way round.
    int a, b;
    std::u16string_view note;
};
// Three branches (三合, 方合), the centre in the middle, and the element they form.
struct Triple {
    std::array<int, 3> branches;
    Element element;
    std::u16string_view note;
};

// Wraps negative differences too: mod12(-3) is (-3 + 12) % 12 = 9, because C++ keeps the sign of
// the left operand in %.
constexpr int mod12(int v) {
    return (v % 12 + 12) % 12;
}

// 干合: a yang stem with the yin stem five after it; the 化 element is the one two after the
// yang stem's (甲己 土 …), shown but not applied.
constexpr std::array<Pair, 5> kStemCombines{
    {{0, 5, u"土"}, {1, 6, u"金"}, {2, 7, u"水"}, {3, 8, u"木"}, {4, 9, u"火"}}};
// 支合 (六合): 子丑 寅亥 卯戌 辰酉 巳申 午未, each pair summing to 1 or 13.
constexpr std::array<Pair, 6> kBranchCombines{
    {{0, 1, u""}, {2, 11, u""}, {3, 10, u""}, {4, 9, u""}, {5, 8, u""}, {6, 7, u""}}};
// 三合: three branches four apart, the centre 子 卯 午 酉, the element the centre's.
constexpr std::array<Triple, 4> kTrines{{{{8, 0, 4}, E::Water, u"水局"},
                                         {{11, 3, 7}, E::Wood, u"木局"},
                                         {{2, 6, 10}, E::Fire, u"火局"},
                                         {{5, 9, 1}, E::Metal, u"金局"}}};
// 方合: the three branches of a season, the element the season's.
constexpr std::array<Triple, 4> kDirections{{{{2, 3, 4}, E::Wood, u"木"},
                                             {{5, 6, 7}, E::Fire, u"火"},
                                             {{8, 9, 10}, E::Metal, u"金"},
                                             {{11, 0, 1}, E::Water, u"水"}}};
// 冲: opposite branches, six apart.
constexpr std::array<Pair, 6> kClashes{
    {{0, 6, u""}, {1, 7, u""}, {2, 8, u""}, {3, 9, u""}, {4, 10, u""}, {5, 11, u""}}};
// 刑: any two of 寅巳申 and of 丑戌未 (three apart), 子卯, and the four that punish themselves.
constexpr std::array<Pair, 11> kPunishments{{{2, 5, u"無恩の刑"},
                                             {5, 8, u"無恩の刑"},
                                             {2, 8, u"無恩の刑"},
                                             {1, 10, u"恃勢の刑"},
                                             {10, 7, u"恃勢の刑"},
                                             {1, 7, u"恃勢の刑"},
                                             {0, 3, u"無礼の刑"},
                                             {4, 4, u"自刑"},
                                             {6, 6, u"自刑"},
                                             {9, 9, u"自刑"},
                                             {11, 11, u"自刑"}}};
// 害 (六害): pairs summing to 7 mod 12.
constexpr std::array<Pair, 6> kHarms{
    {{0, 7, u""}, {1, 6, u""}, {2, 5, u""}, {3, 4, u""}, {8, 11, u""}, {9, 10, u""}}};
// 破: a yang branch with the one nine after it.
constexpr std::array<Pair, 6> kBreaks{
    {{0, 9, u""}, {4, 1, u""}, {2, 11, u""}, {6, 3, u""}, {8, 5, u""}, {10, 7, u""}}};
// 天干の冲: a stem with the one six after it, which overcomes it (戊己 have none).
constexpr std::array<Pair, 4> kStemClashes{{{0, 6, u""}, {1, 7, u""}, {2, 8, u""}, {3, 9, u""}}};

// Rejects any number outside 0..11 as well as any pair breaking the rule, so an edited table that
// slips fails the build rather than giving wrong relations.
template <size_t N> constexpr bool allPairs(const std::array<Pair, N>& t, bool (*rule)(int, int)) {
    for (const Pair& p : t)
        if (p.a < 0 || p.a > 11 || p.b < 0 || p.b > 11 || !rule(p.a, p.b)) return false;
    return true;
}
// Every branch in exactly one pair of a table of six.
template <size_t N> constexpr bool coversBranches(const std::array<Pair, N>& t) {
    std::array<int, 12> seen{};
    for (const Pair& p : t) {
        ++seen[static_cast<size_t>(p.a)];
        ++seen[static_cast<size_t>(p.b)];
    }
    // A count of 1 for each of the twelve branches means six pairs of distinct branches; a self
    // pair such as {4, 4} counts its branch twice and fails.
    for (int n : seen)
        if (n != 1) return false;
    return true;
}

static_assert(allPairs(kStemCombines, [](int a, int b) { return b == a + 5; }));
// The five yang stems 0..4 appear once each and in order, so together with the b == a + 5 rule
// every stem from 0 to 9 is covered.
static_assert([] {
    for (int k = 0; k < 5; ++k)
        if (kStemCombines[static_cast<size_t>(k)].a != k) return false;
    return true;
}());
// The sum is 1 or 13 (2 + 11 = 13), and the parity test keeps one yang and one yin branch in each
// pair.
static_assert(allPairs(kBranchCombines,
                       [](int a, int b) { return (a + b) % 12 == 1 && a % 2 != b % 2; }));
static_assert(coversBranches(kBranchCombines));
static_assert(allPairs(kClashes, [](int a, int b) { return mod12(b - a) == 6; }));
static_assert(coversBranches(kClashes));
static_assert(allPairs(kHarms, [](int a, int b) { return (a + b) % 12 == 7; }));
static_assert(coversBranches(kHarms));
// 4 + 9 = 13 wraps to 1, giving {4, 1}; the even a makes the first member the yang branch.
static_assert(allPairs(kBreaks, [](int a, int b) { return a % 2 == 0 && mod12(a + 9) == b; }));
static_assert(coversBranches(kBreaks));
// Besides sitting six apart, b's element must overcome a's, which is why 戊己 have no pair here.
static_assert(allPairs(kStemClashes, [](int a, int b) {
    return b == a + 6 && overcomes(stemElement(b)) == stemElement(a);
}));
// A distance of 0 is allowed only for 辰午酉亥 (4 6 9 11); any other pair must sit a multiple of three
// apart, as 子卯 with 0 and 3.
static_assert(allPairs(kPunishments, [](int a, int b) {
    const int d = mod12(b - a);
    return d == 0 ? (a == 4 || a == 6 || a == 9 || a == 11) : d % 3 == 0;
}));
// Members four apart with the centre divisible by 3 (子卯午酉 = 0 3 6 9), and the element is the
// centre's.
static_assert([] {
    for (const Triple& t : kTrines) {
        const auto [x, c, y] = t.branches;
        if (mod12(c - x) != 4 || mod12(y - c) != 4 || c % 3 != 0) return false;
        if (branchElement(c) != t.element) return false;
    }
    return true;
}());
// Three neighbouring branches whose centre is divisible by 3; both the first branch and the centre
// must carry the season's element.
static_assert([] {
    for (const Triple& t : kDirections) {
        const auto [x, c, y] = t.branches;
        if (mod12(c - x) != 1 || mod12(y - c) != 1 || c % 3 != 0) return false;
        if (branchElement(c) != t.element || branchElement(x) != t.element) return false;
    }
    return true;
}());

// Which pair relations join two branches (or stems), one bit per RelationKind: built at compile
// time from the tables above so that a check is one lookup.
template <size_t N>
constexpr void markPairs(std::array<std::array<uint16_t, 12>, 12>& m, const std::array<Pair, N>& t,
                         RelationKind k) {
    for (const Pair& p : t) {
        m[static_cast<size_t>(p.a)][static_cast<size_t>(p.b)] |=
            uint16_t(1u << static_cast<int>(k));
        m[static_cast<size_t>(p.b)][static_cast<size_t>(p.a)] |=
            uint16_t(1u << static_cast<int>(k));
    }
}
// A symmetric grid in which one cell may hold several kinds at once: 寅巳 (2, 5) is both 刑 and 害, as
// the assert below checks.
constexpr auto kBranchPairKinds = [] {
    std::array<std::array<uint16_t, 12>, 12> m{};
    markPairs(m, kBranchCombines, RelationKind::BranchCombine);
    markPairs(m, kClashes, RelationKind::Clash);
    markPairs(m, kPunishments, RelationKind::Punish);
    markPairs(m, kHarms, RelationKind::Harm);
    markPairs(m, kBreaks, RelationKind::Break);
    return m;
}();
// Only stems 0..9 appear in the stem tables, so the last two rows and columns stay zero.
constexpr auto kStemPairKinds = [] {
    std::array<std::array<uint16_t, 12>, 12> m{};
    markPairs(m, kStemCombines, RelationKind::StemCombine);
    markPairs(m, kStemClashes, RelationKind::StemClash);
    return m;
}();
constexpr bool has(uint16_t kinds, RelationKind k) {
    return (kinds >> static_cast<int>(k)) & 1u;
}
static_assert(has(kBranchPairKinds[2][5], RelationKind::Punish) &&
              has(kBranchPairKinds[2][5], RelationKind::Harm) &&
              !has(kBranchPairKinds[2][5], RelationKind::Clash));

// Indexed by the RelationKind value, so this order must match the enum's.
constexpr std::array<std::u16string_view, 10> kKindNames{
    u"干合", u"支合", u"三合", u"半会", u"方合", u"冲", u"刑", u"害", u"破", u"天干の冲"};
// Indexed by the StarGroup value, in the enum's order.
constexpr std::array<std::u16string_view, 5> kGroupNames{u"比劫", u"食傷", u"財", u"官", u"印"};

// Callers reach this only after the grid bit is set, and that bit comes from the same table, so
// they read ->note without a null check.
template <size_t N> const Pair* findPair(const std::array<Pair, N>& t, int x, int y) {
    for (const Pair& p : t)
        if ((p.a == x && p.b == y) || (p.a == y && p.b == x)) return &p;
    return nullptr;
}

// One bit per branch; with a repeated branch fewer than three bits are set, so it never equals the
// mask of a table entry's three different branches.
constexpr unsigned maskOf(int x, int y, int z) {
    return (1u << x) | (1u << y) | (1u << z);
}
// The table entry whose three (different) branches are these, in any order.
const Triple* findTriple(const std::array<Triple, 4>& t, int x, int y, int z) {
    const unsigned got = maskOf(x, y, z);
    for (const Triple& e : t)
        if (got == maskOf(e.branches[0], e.branches[1], e.branches[2])) return &e;
    return nullptr;
}

// Holds a view of the places and a reference to the output list, so both must outlive run();
// split_ is the index of the first place of the second side, or 0 for one list.
class Finder {
public:
    // The relations go to out, cleared first.
    Finder(std::span<const Place> places, size_t split, const RelationOptions& o,
           std::vector<Relation>& out)
        : places_(places), split_(split), o_(o), out_(out) {}

    void run() {
        out_.clear();
        const size_t n = places_.size();
        auto stem = [&](size_t i) { return stemOf(places_[i].pillar); };
        auto branch = [&](size_t i) { return branchOf(places_[i].pillar); };
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j) {
                // Across two sides, a pair with both places on the same side is skipped before any
                // lookup.
                if (!joins({i, j})) continue;
                const uint16_t stems =
                    kStemPairKinds[static_cast<size_t>(stem(i))][static_cast<size_t>(stem(j))];
                const uint16_t branches = kBranchPairKinds[static_cast<size_t>(branch(i))]
                                                          [static_cast<size_t>(branch(j))];
                if (has(stems, RelationKind::StemCombine))
                    add(RelationKind::StemCombine, true, i, j,
                        findPair(kStemCombines, stem(i), stem(j))->note);
                // 天干の冲 and 破 are found only when the options ask for them; the other kinds are
                // found regardless of the options.
                if (o_.stemClashes && has(stems, RelationKind::StemClash))
                    add(RelationKind::StemClash, true, i, j, u"");
                if (has(branches, RelationKind::BranchCombine))
                    add(RelationKind::BranchCombine, false, i, j, u"");
                if (isHalfTrine(i, j)) add(RelationKind::HalfTrine, false, i, j, u"");
                if (has(branches, RelationKind::Clash)) add(RelationKind::Clash, false, i, j, u"");
                if (has(branches, RelationKind::Punish))
                    add(RelationKind::Punish, false, i, j,
                        findPair(kPunishments, branch(i), branch(j))->note);
                if (has(branches, RelationKind::Harm)) add(RelationKind::Harm, false, i, j, u"");
                if (o_.breaks && has(branches, RelationKind::Break))
                    add(RelationKind::Break, false, i, j, u"");
            }
        // Triples go through the same side test, so across two charts a 三合 needs members from
        // both.
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                for (size_t k = j + 1; k < n; ++k) {
                    if (!joins({i, j, k})) continue;
                    if (const Triple* t = findTriple(kTrines, branch(i), branch(j), branch(k)))
                        add3(RelationKind::Trine, i, j, k, t->note);
                    if (const Triple* t = findTriple(kDirections, branch(i), branch(j), branch(k)))
                        add3(RelationKind::Direction, i, j, k, t->note);
                }
        // In the order of the kinds, keeping the order found within a kind: an insertion sort,
        // since the list is short and std::stable_sort would take a buffer from the heap.
        for (size_t i = 1; i < out_.size(); ++i) {
            // The strict < stops at an equal kind, keeping pairs and triples in the order they
            // were found within that kind.
            for (size_t j = i; j > 0 && out_[j].kind < out_[j - 1].kind; --j)
                std::swap(out_[j], out_[j - 1]);
        }
    }

private:
    // Among the places every group counts; across, a group needs a place on each side.
    bool joins(std::initializer_list<size_t> members) const {
        // With no split every group counts; otherwise one member on each side is needed, so {0, 1}
        // with split_ 2 fails and {1, 2} passes.
        if (split_ == 0) return true;
        bool left = false, right = false;
        for (size_t m : members)
            (m < split_ ? left : right) = true;
        return left && right;
    }

    // Two branches of a 三合 with its centre, unless a third place completes the 三合.
    bool isHalfTrine(size_t i, size_t j) const {
        // For 申 and 子 (8, 0): y is the centre 0, x is the end 8, so the missing third is 辰 (4);
        // any other place holding 辰, on either side, turns this into a full 三合 and the 半会 is
        // dropped. 申辰 without the centre is never a 半会.
        const int x = branchOf(places_[i].pillar), y = branchOf(places_[j].pillar);
        for (const Triple& t : kTrines) {
            const int centre = t.branches[1];
            int other = -1;
            if (x == centre && (y == t.branches[0] || y == t.branches[2])) other = y;
            if (y == centre && (x == t.branches[0] || x == t.branches[2])) other = x;
            if (other < 0) continue;
            const int third = other == t.branches[0] ? t.branches[2] : t.branches[0];
            for (size_t k = 0; k < places_.size(); ++k)
                if (k != i && k != j && branchOf(places_[k].pillar) == third) return false;
            return true;
        }
        return false;
    }

    void add(RelationKind kind, bool onStems, size_t i, size_t j, std::u16string_view note) {
        // The unused third member is -1 and count is 2, so readers of members stop at count.
        out_.push_back({kind, onStems, {static_cast<int>(i), static_cast<int>(j), -1}, 2, note});
    }
    void add3(RelationKind kind, size_t i, size_t j, size_t k, std::u16string_view note) {
        out_.push_back({kind,
                        false,
                        {static_cast<int>(i), static_cast<int>(j), static_cast<int>(k)},
                        3,
                        note});
    }

    std::span<const Place> places_;
    size_t split_;
    RelationOptions o_;
    std::vector<Relation>& out_;
};

// The date of a moment as one number, for comparing with today.
int64_t dateKey(int32_t y, int32_t m, int32_t d) {
    // Months below 13 and days below 32 keep dates in calendar order: 2024-03-05 gives (2024·13 +
    // 3)·32 + 5 = 842085.
    return (int64_t{y} * 13 + m) * 32 + d;
}

} // namespace

std::u16string_view starGroupName(StarGroup g) {
    const auto k = static_cast<size_t>(g);
    // Values past the fifth group throw rather than read past the table.
    if (k >= kGroupNames.size()) throw std::out_of_range("star group");
    return kGroupNames[k];
}

// Each present column adds its stem and its branch, so four columns give 8 characters; the day
// stem counts toward elements and characters but not groups, which then sum to 7.
ElementCounts countElements(const Chart& c) {
    ElementCounts e;
    const int dayStem = stemOf(c.columns[DayCol].pillar);
    e.dayMaster = stemElement(dayStem);
    auto count = [&](Element el, bool isDayStem) {
        ++e.elements[static_cast<size_t>(el)];
        ++e.characters;
        if (isDayStem) return;
        ++e.groups[static_cast<size_t>(starGroupOf(e.dayMaster, el))];
    };
    for (int col = 0; col < 4; ++col) {
        const Column& k = c.columns[static_cast<size_t>(col)];
        if (!k.present) continue;
        count(stemElement(stemOf(k.pillar)), col == DayCol);
        // The HiddenStem setting counts the branch by the column's chosen hidden stem instead of
        // the branch's own element.
        count(c.settings.elementCounting == ElementCounting::HiddenStem
                  ? stemElement(k.hiddenStem)
                  : branchElement(branchOf(k.pillar)),
              false);
    }
    return e;
}

// byDay marks non-day branches in the day pillar's 空亡 pair; byYear marks only the day branch
// against the year pillar's pair, so no column gets both marks.
GridVoids gridVoids(const Chart& c) {
    GridVoids v;
    const int32_t day = c.columns[DayCol].pillar, year = c.columns[YearCol].pillar;
    for (int col = 0; col < 4; ++col) {
        const Column& k = c.columns[static_cast<size_t>(col)];
        if (!k.present) continue;
        const int b = branchOf(k.pillar);
        v.byDay[static_cast<size_t>(col)] = col != DayCol && isVoidBranch(day, b);
        v.byYear[static_cast<size_t>(col)] = col == DayCol && isVoidBranch(year, b);
    }
    return v;
}

std::array<std::u16string, 4> gridVoidCells(const Chart& c) {
    const GridVoids v = gridVoids(c);
    std::array<std::u16string, 4> cells;
    for (size_t k = 0; k < cells.size(); ++k) {
        if (v.byDay[k]) cells[k] = u"空亡";
        // The two marks never fall on one column (see gridVoids), so this assignment does not hide
        // a 空亡 mark.
        if (v.byYear[k]) cells[k] = u"年の空亡";
    }
    return cells;
}

std::u16string gridVoidLine(const Chart& c) {
    const GridVoids v = gridVoids(c);
    // Indexed by column number, so these names follow the order of Chart::columns; the loop below
    // visits 年 月 日 時 whatever that order is.
    constexpr std::array<std::u16string_view, 4> kNames{u"時支", u"日支", u"月支", u"年支"};
    std::u16string t;
    for (int col : {YearCol, MonthCol, DayCol, HourCol}) {
        const auto k = static_cast<size_t>(col);
        for (const auto& [marked, whose] :
             {std::pair{v.byDay[k], u"日の空亡"}, std::pair{v.byYear[k], u"年の空亡"}}) {
            if (!marked) continue;
            // The first mark is preceded by a space, each later one by ・, which makes the "空亡の支 月支
            // (日の空亡)・日支 (年の空亡)" form.
            t += t.empty() ? u" " : u"・";
            t += std::u16string(kNames[k]) + u" (" + whose + u")";
        }
    }
    return u"空亡の支" + (t.empty() ? std::u16string(u" なし") : t);
}

std::span<const Place> chartPlaces(const Chart& c, std::array<Place, 4>& storage) {
    storage = {{{u"年", c.columns[YearCol].pillar},
                {u"月", c.columns[MonthCol].pillar},
                {u"日", c.columns[DayCol].pillar},
                {u"時", c.columns[HourCol].pillar}}};
    // The 時 place is dropped without a birth time, leaving three places; names are literals, so
    // the views stay valid.
    return std::span<const Place>(storage).first(c.columns[HourCol].present ? 4 : 3);
}

std::vector<Place> chartPlaces(const Chart& c) {
    std::array<Place, 4> storage;
    const std::span<const Place> p = chartPlaces(c, storage);
    // Copied out because storage dies with this call.
    return {p.begin(), p.end()};
}

std::u16string_view relationKindName(RelationKind k) {
    const auto i = static_cast<size_t>(k);
    if (i >= kKindNames.size()) throw std::out_of_range("relation kind");
    return kKindNames[i];
}

RelationOptions relationOptions(const Settings& s) {
    // Field order of RelationOptions: showBreak goes to breaks, showStemClash to stemClashes.
    return {s.showBreak, s.showStemClash};
}

std::vector<Relation> relationsAmong(std::span<const Place> places, const RelationOptions& o) {
    std::vector<Relation> out;
    relationsAmong(places, o, out);
    return out;
}

void relationsAmong(std::span<const Place> places, const RelationOptions& o,
                    std::vector<Relation>& out) {
    Finder(places, 0, o, out).run();
}

// Both sides are laid out as one list with b after a, which is what the members of the result
// index.
std::vector<Relation> relationsAcross(std::span<const Place> a, std::span<const Place> b,
                                      const RelationOptions& o) {
    std::vector<Place> all(a.begin(), a.end());
    all.insert(all.end(), b.begin(), b.end());
    // With one side empty no group could span both sides, so nothing is returned.
    if (a.empty() || b.empty()) return {};
    std::vector<Relation> out;
    Finder(all, a.size(), o, out).run();
    return out;
}

std::u16string relationText(const Relation& r, std::span<const Place> places) {
    std::u16string t;
    t.reserve(32);
    appendRelationText(t, r, places);
    return t;
}

// Member names come first and their characters follow in the same order: for members 日 (午) and 時
// (未) of a 支合 this writes "支合 日支・時支 (午未)".
void appendRelationText(std::u16string& out, const Relation& r, std::span<const Place> places) {
    auto member = [&](int k) -> const Place& {
        return places[static_cast<size_t>(r.members[static_cast<size_t>(k)])];
    };
    // Appended piece by piece: GCC 12's Release build misreads the string sums as an
    // overlapping copy (-Wrestrict).
    out += relationKindName(r.kind);
    for (int k = 0; k < r.count; ++k) {
        out += k == 0 ? u" " : u"・";
        out += member(k).name;
        out += r.onStems ? u"干" : u"支";
    }
    out += u" (";
    for (int k = 0; k < r.count; ++k) {
        const int32_t p = member(k).pillar;
        out += r.onStems ? stemName(stemOf(p)) : branchName(branchOf(p));
    }
    // The note is added only when present, so a plain 冲 ends right after its characters.
    if (!r.note.empty()) {
        out += u' ';
        out += r.note;
    }
    out += u')';
}

std::vector<std::u16string> chartRelationTexts(const Chart& c) {
    // Kept in a local so the places list that the relation members index stays alive while the
    // texts are built.
    const auto places = chartPlaces(c);
    std::vector<std::u16string> out;
    for (const Relation& r : relationsAmong(places, relationOptions(c.settings)))
        out.push_back(relationText(r, places));
    return out;
}

std::vector<std::u16string> pillarRelationTexts(const Chart& c, std::u16string_view name,
                                                int32_t pillar) {
    const Place one{name, pillar};
    const auto places = chartPlaces(c);
    // Rebuilt with the extra pillar first because relationsAcross numbers a's place 0 and the
    // chart's places from 1.
    std::vector<Place> all{one};
    all.insert(all.end(), places.begin(), places.end());
    std::vector<std::u16string> out;
    for (const Relation& r :
         relationsAcross(std::span(&one, 1), places, relationOptions(c.settings)))
        out.push_back(relationText(r, all));
    return out;
}

int tigerMonthStem(int yearStem) {
    // (yearStem % 5 · 2 + 2) % 10: 甲 0 gives 2 (丙), 戊 4 gives 10 % 10 = 0 (甲), 壬 8 gives 8 (壬).
    if (yearStem < 0 || yearStem > 9) throw std::out_of_range("stem");
    // 甲己 丙, 乙庚 戊, 丙辛 庚, 丁壬 壬, 戊癸 甲: two stems on for each stem of the pair.
    return (yearStem % 5 * 2 + 2) % 10;
}

std::array<MonthRow, 12> monthLuck(const Chart& c, int32_t year, const Today& today) {
    const std::array<SectionalTerm, 12>* now = nullptr;
    const std::array<SectionalTerm, 12>* next = nullptr;
    // Either year's 節 failing to compute becomes a ChartError, so callers see one error type.
    try {
        now = &sectionalTerms(year);
        next = &sectionalTerms(year + 1);
    } catch (const std::exception&) {
        throw ChartError("月運の節入りを計算できない年です");
    }
    const int32_t dayPillar = c.columns[DayCol].pillar;
    const int dayStem = stemOf(dayPillar);
    const int firstStem = tigerMonthStem(stemOf(yearIndex(year)));
    std::array<MonthRow, 12> rows{};
    const int64_t todayKey = dateKey(today.year, today.month, today.day);
    for (int k = 0; k < 12; ++k) {
        MonthRow& m = rows[static_cast<size_t>(k)];
        m.branch = (2 + k) % 12;
        // Month k starts at the year's term k + 1; the last month (丑) starts at the next year's
        // term 0.
        m.start = k < 11 ? (*now)[static_cast<size_t>(k) + 1].jst : (*next)[0].jst;
        // Stems step from the 寅 month's stem by one a month, wrapping at 10, as branches step from
        // 寅 (2).
        m.pillar = pillarOf((firstStem + k) % 10, m.branch);
        m.star = tenGod(dayStem, stemOf(m.pillar));
        m.stage = stage(dayStem, m.branch);
        m.dayVoid = isVoidBranch(dayPillar, m.branch);
    }
    // Only dates are compared, so the day of a 節入り counts wholly as the new month; the last month
    // runs up to the next year's term 1.
    for (int k = 0; k < 12; ++k) {
        const JstMoment& s = rows[static_cast<size_t>(k)].start;
        const JstMoment& e = k < 11 ? rows[static_cast<size_t>(k) + 1].start : (*next)[1].jst;
        if (todayKey >= dateKey(s.year, s.month, s.day) &&
            todayKey < dateKey(e.year, e.month, e.day))
            rows[static_cast<size_t>(k)].current = true;
    }
    return rows;
}

std::array<std::u16string, 5> monthCells(const MonthRow& m) {
    return {momentText(m.start, false), std::u16string(sexagenaryName(m.pillar)),
            std::u16string(tenGodName(m.star)), std::u16string(stageName(m.stage)),
            m.dayVoid ? u"空亡" : u""};
}

std::u16string elementLine(const ElementCounts& e) {
    std::u16string t;
    for (int k = 0; k < 5; ++k) {
        if (k > 0) t += u" ";
        t += elementName(static_cast<Element>(k));
        // Elements are written in the Element enum's order, which the names at 568 follow.
        t += NumberText(int64_t{e.elements[static_cast<size_t>(k)]}).str();
    }
    t += u" (" + NumberText(int64_t{e.characters}).str() + u"字, 日主 " +
         std::u16string(elementName(e.dayMaster)) + u")";
    return t;
}

std::u16string groupLine(const ElementCounts& e) {
    std::u16string t;
    for (int k = 0; k < 5; ++k) {
        if (k > 0) t += u" ";
        // Groups are written in StarGroup order, each with its count, and no total is added.
        t += starGroupName(static_cast<StarGroup>(k));
        t += NumberText(int64_t{e.groups[static_cast<size_t>(k)]}).str();
    }
    return t;
}

} // namespace ruvo::chart
