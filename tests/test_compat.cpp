// 相性 of two charts: hand-made pairs of pillars whose facts were worked out from the relation
// tables by hand, with and without birth times, the 空亡 facts both ways and the pair taken the
// other way round.
#include "compat.h"
#include "test_support.h"

#include <QTest>

using namespace ruvo;
using namespace ruvo::chart;
using namespace ruvo::test;

namespace {

int32_t pillarNamed(std::u16string_view name) {
    for (int32_t k = 1; k <= 60; ++k)
        if (sexagenaryName(k) == name) return k;
    qFatal("no pillar");
}

// A chart holding only its pillars (年 月 日 and, when given, 時): all the comparison reads.
Chart pillarsChart(const char16_t* year, const char16_t* month, const char16_t* day,
                   const char16_t* hour = nullptr) {
    Chart c;
    auto set = [&](int col, const char16_t* name) {
        c.columns[static_cast<size_t>(col)].present = name != nullptr;
        if (name != nullptr) c.columns[static_cast<size_t>(col)].pillar = pillarNamed(name);
    };
    set(YearCol, year);
    set(MonthCol, month);
    set(DayCol, day);
    set(HourCol, hour);
    return c;
}

QStringList linesOf(const Chart& a, const Chart& b) {
    QStringList out;
    for (const auto& line : compatLines(a, b, compareCharts(a, b)))
        out << qs(line);
    return out;
}

} // namespace

class TestCompat : public QObject {
    Q_OBJECT
private slots:
    // Both with times. Day stems 甲 and 己 combine; the day branches 子丑 combine, and each is
    // found from both day branches' checks but listed once. 年 月 時 only meet their own pillar.
    void pairWithTimes() {
        const Chart a = pillarsChart(u"壬戌", u"癸卯", u"甲子", u"丙寅");
        const Chart b = pillarsChart(u"戊辰", u"乙卯", u"己丑", u"辛未");
        QCOMPARE(linesOf(a, b),
                 QStringList({u"通変星 Aから見たB: 正財 / Bから見たA: 正官"_qs,
                              u"干合 A日干・B日干 (甲己 土)"_qs, u"干合 A月干・B年干 (癸戊 火)"_qs,
                              u"干合 A時干・B時干 (丙辛 水)"_qs, u"支の合・冲・刑・害"_qs,
                              u"支合 A日支・B日支 (子丑)"_qs, u"半会 A日支・B年支 (子辰)"_qs,
                              u"冲 A年支・B年支 (戌辰)"_qs, u"刑 A年支・B日支 (戌丑 恃勢の刑)"_qs,
                              u"刑 A日支・B月支 (子卯 無礼の刑)"_qs, u"害 A日支・B時支 (子未)"_qs,
                              u"空亡 A日支 子 はBの空亡 午未 に入らない"_qs,
                              u"空亡 B日支 丑 はAの空亡 戌亥 に入らない"_qs,
                              u"五行 A 木3 火1 土1 金0 水3 (8字, 日主 木)"_qs,
                              u"五行 B 木2 火0 土5 金1 水0 (8字, 日主 土)"_qs,
                              u"五行 合計 木5 火1 土6 金1 水3 (16字)"_qs}));
    }

    // Without times there is no 時 to compare. A's day branch with two of B's makes the whole
    // 三合, so its 半会 are not listed; B's day branch 午 falls in A's 空亡 (戊子: 午未) and the
    // day branches clash. 破 shows only when the first chart's settings ask for it.
    void pairWithoutTimes() {
        Chart a = pillarsChart(u"癸亥", u"乙卯", u"戊子");
        const Chart b = pillarsChart(u"庚辰", u"甲申", u"壬午");
        const QStringList expected{u"通変星 Aから見たB: 偏財 / Bから見たA: 偏官"_qs,
                                   u"干合 A月干・B年干 (乙庚 金)"_qs,
                                   u"支の合・冲・刑・害"_qs,
                                   u"三合 A日支・B年支・B月支 (子辰申 水局)"_qs,
                                   u"冲 A日支・B日支 (子午)"_qs,
                                   u"空亡 A日支 子 はBの空亡 申酉 に入らない"_qs,
                                   u"空亡 B日支 午 はAの空亡 午未 に入る"_qs,
                                   u"五行 A 木2 火0 土1 金0 水3 (6字, 日主 土)"_qs,
                                   u"五行 B 木1 火1 土1 金2 水1 (6字, 日主 水)"_qs,
                                   u"五行 合計 木3 火1 土2 金2 水4 (12字)"_qs};
        QCOMPARE(linesOf(a, b), expected);
        const Compat k = compareCharts(a, b);
        QVERIFY(!k.aDayInBVoid && k.bDayInAVoid);

        a.settings.showBreak = true;
        QStringList withBreak = expected;
        withBreak.insert(5, u"破 A月支・B日支 (卯午)"_qs);
        QCOMPARE(linesOf(a, b), withBreak);
    }

    // The same pair the other way round: the same facts with A and B exchanged, nothing lost
    // or doubled (the 半会 that one side's check finds and the other's completes to a 三合).
    void exchangedPairHasTheSameFacts() {
        const Chart a = pillarsChart(u"癸亥", u"乙卯", u"戊子");
        const Chart b = pillarsChart(u"庚辰", u"甲申", u"壬午");
        const Compat ab = compareCharts(a, b), ba = compareCharts(b, a);
        QCOMPARE(ab.bFromA, ba.aFromB);
        QCOMPARE(ab.aDayInBVoid, ba.bDayInAVoid);
        QCOMPARE(ab.branches.size(), ba.branches.size());
        QCOMPARE(ab.stems.size(), ba.stems.size());
        QStringList back;
        for (const Relation& r : ba.branches)
            back << qs(relationText(r, ba.places));
        QCOMPARE(back, QStringList({u"三合 A年支・A月支・B日支 (辰申子 水局)"_qs,
                                    u"冲 A日支・B日支 (午子)"_qs}));
    }

    // A's day branch 子 completes 申子辰 with two of B's, while B's day branch 申 finds only the
    // 半会 with A's 子: the 三合 stands for both and the 半会 is not listed beside it.
    void halfTrineInsideATrineIsLeftOut() {
        const Chart a = pillarsChart(u"乙丑", u"乙丑", u"甲子");
        const Chart b = pillarsChart(u"庚辰", u"丁亥", u"壬申");
        const Compat k = compareCharts(a, b);
        QStringList got;
        for (const Relation& r : k.branches)
            got << qs(relationText(r, k.places));
        QCOMPARE(got, QStringList{u"三合 A日支・B年支・B日支 (子辰申 水局)"_qs});
    }

    // Nothing joins (子 meets 巳, 甲 meets 乙): each list says so.
    void pairWithNothingInCommon() {
        const Chart a = pillarsChart(u"甲子", u"甲子", u"甲子", u"甲子");
        const Chart b = pillarsChart(u"乙巳", u"乙巳", u"乙巳", u"乙巳");
        const QStringList lines = linesOf(a, b);
        QCOMPARE(lines.mid(1, 2), QStringList({u"干合 なし"_qs, u"支の合・冲・刑・害 なし"_qs}));
    }
};

QTEST_APPLESS_MAIN(TestCompat)
#include "test_compat.moc"
