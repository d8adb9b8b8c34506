// The reading aids: the 五行 and group counts of known charts under both ways of counting, the
// relations found among pillars and across two sets, the 空亡 marks against the cycle's table
// and the months of a year.
#include "births.h"
#include "reading_aids.h"
#include "test_support.h"

#include <QTest>

using namespace ruvo;
using namespace ruvo::chart;
using namespace ruvo::test;

namespace {

std::vector<Place> placesOf(std::initializer_list<const char16_t*> pillars) {
    static const std::array<std::u16string_view, 4> kNames{u"年", u"月", u"日", u"時"};
    std::vector<Place> out;
    for (const char16_t* p : pillars) {
        int32_t n = 0;
        for (int32_t k = 1; k <= 60; ++k)
            if (sexagenaryName(k) == std::u16string_view(p)) n = k;
        if (n == 0) qFatal("no pillar");
        out.push_back({kNames.at(out.size()), n});
    }
    return out;
}

QStringList texts(const std::vector<Relation>& rs, std::span<const Place> places) {
    QStringList out;
    for (const Relation& r : rs)
        out << qs(relationText(r, places));
    return out;
}

} // namespace

class TestReadingAids : public QObject {
    Q_OBJECT
private slots:
    void voidMarksFollowTheCycle() {
        for (int32_t p = 1; p <= 60; ++p) {
            const std::u16string_view pair = voidBranches(p);
            for (int b = 0; b < 12; ++b) {
                const bool inPair = pair.find(branchName(b)[0]) != std::u16string_view::npos;
                QVERIFY2(isVoidBranch(p, b) == inPair, qPrintable(qs(sexagenaryName(p))));
            }
        }
    }

    // The group from the elements agrees with the Ten-God star of every stem.
    void groupsAgreeWithTheStars() {
        for (int day = 0; day < 10; ++day)
            for (int s = 0; s < 10; ++s)
                QCOMPARE(starGroupOf(stemElement(day), stemElement(s)), starGroup(tenGod(day, s)));
    }

    void elementCounts_data() {
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("elements");
        QTest::addColumn<QString>("groups");
        // 甲子 丁丑 庚申 庚辰, two days into the 丑 month: hidden stems 壬 癸 戊 乙.
        QTest::newRow("branches") << true << false << u"木1 火1 土2 金3 水1 (8字, 日主 金)"_qs
                                  << u"比劫2 食傷1 財1 官1 印2"_qs;
        QTest::newRow("hidden stems") << true << true << u"木2 火1 土1 金2 水2 (8字, 日主 金)"_qs
                                      << u"比劫1 食傷2 財2 官1 印1"_qs;
        QTest::newRow("no time") << false << false << u"木1 火1 土1 金2 水1 (6字, 日主 金)"_qs
                                 << u"比劫1 食傷1 財1 官1 印1"_qs;
    }
    void elementCounts() {
        QFETCH(bool, withTime);
        QFETCH(bool, hidden);
        Settings s;
        if (hidden) s.elementCounting = ElementCounting::HiddenStem;
        const Chart c = makeChart(withTime ? birthAt(2045, 1, 6, 7, 52) : birthAt(2045, 1, 6), s);
        const ElementCounts e = countElements(c);
        QFETCH(QString, elements);
        QFETCH(QString, groups);
        QCOMPARE(qs(elementLine(e)), elements);
        QCOMPARE(qs(groupLine(e)), groups);
    }

    void relationsAmongPillars_data() {
        QTest::addColumn<QStringList>("pillars");
        QTest::addColumn<bool>("extras");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("clash and combine")
            << QStringList{u"甲子"_qs, u"己丑"_qs, u"庚午"_qs} << false
            << QStringList{u"干合 年干・月干 (甲己 土)"_qs, u"支合 年支・月支 (子丑)"_qs,
                           u"冲 年支・日支 (子午)"_qs, u"害 月支・日支 (丑午)"_qs};
        QTest::newRow("full trine hides its halves")
            << QStringList{u"壬申"_qs, u"甲子"_qs, u"丙辰"_qs} << false
            << QStringList{u"三合 年支・月支・日支 (申子辰 水局)"_qs};
        QTest::newRow("half trine alone") << QStringList{u"壬申"_qs, u"甲子"_qs} << false
                                          << QStringList{u"半会 年支・月支 (申子)"_qs};
        QTest::newRow("three punishments")
            << QStringList{u"丙寅"_qs, u"丁巳"_qs, u"壬申"_qs} << false
            << QStringList{u"干合 月干・日干 (丁壬 木)"_qs,     u"支合 月支・日支 (巳申)"_qs,
                           u"冲 年支・日支 (寅申)"_qs,          u"刑 年支・月支 (寅巳 無恩の刑)"_qs,
                           u"刑 年支・日支 (寅申 無恩の刑)"_qs, u"刑 月支・日支 (巳申 無恩の刑)"_qs,
                           u"害 年支・月支 (寅巳)"_qs};
        QTest::newRow("break and stem clash when set")
            << QStringList{u"丙寅"_qs, u"丁巳"_qs, u"壬申"_qs} << true
            << QStringList{u"干合 月干・日干 (丁壬 木)"_qs,     u"支合 月支・日支 (巳申)"_qs,
                           u"冲 年支・日支 (寅申)"_qs,          u"刑 年支・月支 (寅巳 無恩の刑)"_qs,
                           u"刑 年支・日支 (寅申 無恩の刑)"_qs, u"刑 月支・日支 (巳申 無恩の刑)"_qs,
                           u"害 年支・月支 (寅巳)"_qs,          u"破 月支・日支 (巳申)"_qs,
                           u"天干の冲 年干・日干 (丙壬)"_qs};
        QTest::newRow("self punishment and direction")
            << QStringList{u"甲辰"_qs, u"丙寅"_qs, u"丁卯"_qs, u"庚辰"_qs} << false
            << QStringList{u"刑 年支・時支 (辰辰 自刑)"_qs, u"害 日支・時支 (卯辰)"_qs,
                           u"害 年支・日支 (辰卯)"_qs, u"方合 年支・月支・日支 (辰寅卯 木)"_qs,
                           u"方合 月支・日支・時支 (寅卯辰 木)"_qs};
    }
    void relationsAmongPillars() {
        QFETCH(QStringList, pillars);
        QFETCH(bool, extras);
        std::vector<std::u16string> names;
        for (const QString& p : pillars)
            names.push_back(p.toStdU16String());
        std::vector<Place> places;
        static const std::array<std::u16string_view, 4> kNames{u"年", u"月", u"日", u"時"};
        for (size_t k = 0; k < names.size(); ++k)
            for (int32_t n = 1; n <= 60; ++n)
                if (sexagenaryName(n) == names[k]) places.push_back({kNames.at(k), n});
        const RelationOptions o{extras, extras};
        QStringList got = texts(relationsAmong(places, o), places);
        QFETCH(QStringList, expected);
        QStringList want = expected;
        got.sort();
        want.sort();
        QCOMPARE(got, want);
    }

    // Across two sets only what joins one side to the other counts: the chart's own 冲 and the
    // luck pillar's completion of a 三合 with two of the chart's branches.
    void relationsAcrossSets() {
        const auto chartSide = placesOf({u"甲子", u"庚午", u"丙辰"});
        const Place luck{u"大運", 9}; // 壬申
        std::vector<Place> all{luck};
        all.insert(all.end(), chartSide.begin(), chartSide.end());
        const QStringList got =
            texts(relationsAcross(std::span(&luck, 1), chartSide, RelationOptions{}), all);
        QCOMPARE(got, QStringList{u"三合 大運支・年支・日支 (申子辰 水局)"_qs});
        QVERIFY(relationsAcross({}, chartSide, RelationOptions{}).empty());
    }

    void monthsOfAYear() {
        const Chart c = makeChart(birthAt(2045, 1, 6, 7, 52), Settings{}); // day 庚申: 空亡 子丑
        const auto rows = monthLuck(c, 2025, Today{2025, 2, 2});
        const QStringList pillars{u"戊寅"_qs, u"己卯"_qs, u"庚辰"_qs, u"辛巳"_qs,
                                  u"壬午"_qs, u"癸未"_qs, u"甲申"_qs, u"乙酉"_qs,
                                  u"丙戌"_qs, u"丁亥"_qs, u"戊子"_qs, u"己丑"_qs};
        for (size_t k = 0; k < 12; ++k) {
            QCOMPARE(qs(sexagenaryName(rows[k].pillar)), pillars[static_cast<qsizetype>(k)]);
            QCOMPARE(rows[k].dayVoid, k >= 10);
        }
        // 立春 2025 at 23:10 JST; the 2nd lies in the 丑 month of the year before, which is not
        // among this year's rows, and the 節入り day is the first of its month.
        QCOMPARE(qs(monthCells(rows[0])[0]), u"2025-02-03 23:10"_qs);
        for (const auto& r : rows)
            QVERIFY(!r.current);
        const auto feb4 = monthLuck(c, 2025, Today{2025, 2, 3});
        QVERIFY(feb4[0].current);
        const auto jan = monthLuck(c, 2025, Today{2026, 1, 20});
        QVERIFY(jan[11].current && !jan[10].current);
        QCOMPARE(jan[11].start.year, 2026);
        const auto row = monthCells(rows[10]);
        QCOMPARE(qs(row[1]) + qs(row[2]) + qs(row[3]) + qs(row[4]), u"戊子偏印死空亡"_qs);
    }

    void tigerMonthStems() {
        // 甲己→丙寅, 乙庚→戊寅, 丙辛→庚寅, 丁壬→壬寅, 戊癸→甲寅.
        const std::array<int, 10> want{2, 4, 6, 8, 0, 2, 4, 6, 8, 0};
        for (int s = 0; s < 10; ++s)
            QCOMPARE(tigerMonthStem(s), want[static_cast<size_t>(s)]);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, tigerMonthStem(10));
    }

    void monthsOutOfReach() {
        const Chart c = makeChart(birthAt(2045, 1, 6), Settings{});
        QVERIFY_THROWS_EXCEPTION(ChartError, monthLuck(c, 2199, Today{2199, 1, 1}));
    }
};

QTEST_GUILESS_MAIN(TestReadingAids)
#include "test_reading_aids.moc"
