// What the chart tells a reader at the edges: births minutes from a 節 moment (the month, and at
// 立春 the year, of the other side with its luck pillars), a date without a time on the 節入り
// day, the summer-time clock that skipped or repeated an hour, the reading year, the line about
// the main window's pillars, the copied text's blocks, and 立運 below one year.
#include "births.h"
#include "chart.h"
#include "chart_boundary.h"
#include "chart_text.h"
#include "test_support.h"

#include <QTest>

using namespace ruvo;
using namespace ruvo::chart;
using namespace ruvo::test;

namespace {

QString name(int32_t pillar) {
    return qs(stemName(stemOf(pillar))) + qs(branchName(branchOf(pillar)));
}

QString lines(const std::vector<std::u16string>& v) {
    QStringList out;
    for (const auto& l : v)
        out << qs(l);
    return out.join(QLatin1Char('\n'));
}

} // namespace

class TestChartBoundary : public QObject {
    Q_OBJECT
private slots:
    void nearTheMoment_data();
    void nearTheMoment();
    void termDayWithoutTime();
    void summerClock();
    void readingYear();
    void mainWindowReading();
    void copiedBlocks();
    void startBelowOneYear();
};

void TestChartBoundary::nearTheMoment_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("sex");
    QTest::addColumn<bool>("noted");
    QTest::addColumn<QString>("text");      // part of the note
    QTest::addColumn<QString>("shown");     // month pillar of the chart
    QTest::addColumn<QString>("other");     // month pillar of the other side
    QTest::addColumn<QString>("otherYear"); // year pillar of the other side (empty: unchanged)
    QTest::addColumn<bool>("otherForward");

    // 立冬 2024-11-07 07:19:59: a birth at 07:19 lies inside the moment's minute.
    QTest::newRow("立冬, same minute")
        << 2024 << 11 << 7 << 7 << 19 << 2 << true
        << QStringLiteral("節入りまで 0分 (節入りと同じ分の生まれ") << QStringLiteral("甲戌")
        << QStringLiteral("乙亥") << QString() << false;
    QTest::newRow("立冬, 9 min after")
        << 2024 << 11 << 7 << 7 << 29 << 2 << true << QStringLiteral("節入りから 9分")
        << QStringLiteral("乙亥") << QStringLiteral("甲戌") << QString() << false;
    QTest::newRow("立冬, 10 min 1 s after")
        << 2024 << 11 << 7 << 7 << 30 << 2 << false << QString() << QStringLiteral("乙亥")
        << QString() << QString() << false;
    QTest::newRow("立冬, 11 min before")
        << 2024 << 11 << 7 << 7 << 8 << 2 << false << QString() << QStringLiteral("甲戌")
        << QString() << QString() << false;
    // 立春 2024-02-04 17:27:02 turns the year too: 癸卯 (yin, a man counts backward) to 甲辰.
    QTest::newRow("立春, 7 min before")
        << 2024 << 2 << 4 << 17 << 20 << 1 << true << QStringLiteral("節入りまで 7分")
        << QStringLiteral("乙丑") << QStringLiteral("丙寅") << QStringLiteral("甲辰") << true;
    QTest::newRow("立春, 7 min after")
        << 2024 << 2 << 4 << 17 << 34 << 1 << true << QStringLiteral("節入りから 6分")
        << QStringLiteral("丙寅") << QStringLiteral("乙丑") << QStringLiteral("癸卯") << false;
}

void TestChartBoundary::nearTheMoment() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, sex);
    QFETCH(bool, noted);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, other);
    QFETCH(QString, otherYear);
    QFETCH(bool, otherForward);

    const Chart c =
        makeChart(birthAt(year, month, day, hour, minute, static_cast<Sex>(sex)), Settings{});
    QCOMPARE(name(c.columns[MonthCol].pillar), shown);
    const std::optional<BoundaryNote> n = boundaryNote(c);
    QCOMPARE(n.has_value(), noted);
    if (!noted) {
        QVERIFY(noteLines(c).empty());
        return;
    }
    QCOMPARE(name(n->shown.monthPillar), shown);
    QCOMPARE(name(n->other.monthPillar), other);
    QCOMPARE(name(n->other.yearPillar),
             otherYear.isEmpty() ? name(c.columns[YearCol].pillar) : otherYear);
    QVERIFY(n->other.hasLuck);
    QCOMPARE(n->other.forward, otherForward);
    const QString t = lines(boundaryLines(*n));
    QVERIFY2(t.contains(text), qPrintable(t));
    // The moment to the second, and the other side's month (and year at 立春) in words.
    QVERIFY2(t.contains(qs(momentText(n->term.jst, true))), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("月柱 ") + other), qPrintable(t));
    QCOMPARE(t.contains(QStringLiteral("年柱 ")), !otherYear.isEmpty());
    // The copied text carries the note.
    QVERIFY(qs(chartText(c, {2026, 1, 1})).contains(t));
}

void TestChartBoundary::termDayWithoutTime() {
    // 立夏 1984-05-05 16:50: without a time the chart takes 己巳, and says 戊辰 before the moment.
    const Chart c = makeChart(birthAt(1984, 5, 5, {}, {}, Sex::Male), Settings{});
    QCOMPARE(name(c.columns[MonthCol].pillar), QStringLiteral("己巳"));
    const std::optional<BoundaryNote> n = boundaryNote(c);
    QVERIFY(n.has_value());
    QCOMPARE(n->kind, BoundaryNote::Kind::TermDay);
    const QString t = lines(boundaryLines(*n));
    QVERIFY2(t.contains(QStringLiteral("月柱は生まれた時刻で変わります")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("16:50 より前 月柱 戊辰")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("16:50 以後 月柱 己巳")), qPrintable(t));
    // The next day and the day before the 節入り day carry no note; with a time neither does a
    // birth hours from the moment.
    QVERIFY(!boundaryNote(makeChart(birthAt(1984, 5, 6), Settings{})));
    QVERIFY(!boundaryNote(makeChart(birthAt(1984, 5, 4), Settings{})));
    QVERIFY(!boundaryNote(makeChart(birthAt(1984, 5, 5, 9, 0), Settings{})));
}

void TestChartBoundary::summerClock() {
    using SC = SummerClock;
    struct Case {
        int y, m, d, h, mi;
        SC kind;
    };
    const Case cases[] = {
        {1948, 5, 2, 0, 0, SC::Gap},       {1948, 5, 2, 0, 59, SC::Gap},
        {1948, 5, 2, 1, 0, SC::Ordinary},  {1948, 5, 1, 23, 59, SC::Ordinary},
        {1949, 4, 3, 0, 30, SC::Gap},      {1950, 5, 7, 0, 30, SC::Gap},
        {1951, 5, 6, 0, 30, SC::Gap},      {1948, 9, 12, 0, 30, SC::Overlap},
        {1949, 9, 11, 0, 0, SC::Overlap},  {1950, 9, 10, 0, 59, SC::Overlap},
        {1951, 9, 9, 0, 30, SC::Overlap},  {1951, 9, 9, 1, 0, SC::Ordinary},
        {1952, 5, 4, 0, 30, SC::Ordinary}, {1947, 5, 2, 0, 30, SC::Ordinary},
    };
    for (const Case& k : cases) {
        QVERIFY2(
            chart::summerClock(k.y, k.m, k.d, k.h, k.mi) == k.kind,
            qPrintable(
                QStringLiteral("%1-%2-%3 %4:%5").arg(k.y).arg(k.m).arg(k.d).arg(k.h).arg(k.mi)));
    }

    // With the summer-time fix, the note names the reading taken and the other one.
    Settings fix;
    fix.summerTimeFix = true;
    Birth b = birthAt(1948, 9, 12, 0, 30);
    b.inSummerTime = false; // the repeated hour read as standard time
    const QString overlap = lines(summerClockLines(makeChart(b, fix), SummerClock::Overlap));
    QVERIFY2(overlap.contains(QStringLiteral("二度示した時刻")), qPrintable(overlap));
    QVERIFY2(overlap.contains(QStringLiteral("読み: 標準時 (日本時間 00:30)　もう一方の読み: "
                                             "夏時刻 (日本時間 前日 23:30)")),
             qPrintable(overlap));
    b.inSummerTime = true;
    QVERIFY(lines(summerClockLines(makeChart(b, fix), SummerClock::Overlap))
                .contains(QStringLiteral("読み: 夏時刻 (日本時間 前日 23:30)")));
    // Without the fix the clock is read as it stands, and the note says so.
    const QString asIs = lines(summerClockLines(makeChart(b, Settings{}), SummerClock::Gap));
    QVERIFY2(asIs.contains(QStringLiteral("飛ばした時刻")) &&
                 asIs.contains(QStringLiteral("時計の時刻をそのまま")),
             qPrintable(asIs));
    QVERIFY(summerClockLines(makeChart(b, fix), SummerClock::Ordinary).empty());
}

void TestChartBoundary::readingYear() {
    QCOMPARE(defaultReadingYear(1984, 2026), 2026);
    QCOMPARE(defaultReadingYear(1900, 2026), 2026);
    QCOMPARE(defaultReadingYear(1590, 2026), 1620);
    QCOMPARE(readingDay(2023, {2024, 2, 29}).day, 28);
    QCOMPARE(readingDay(2028, {2024, 2, 29}).day, 29);

    // A 1590 birth read for 1620: the yearly table runs around 1620 at age 30, the current luck
    // pillar is the one running at 30, and the luck cells carry their calendar years.
    const Chart c = makeChart(birthAt(1590, 3, 3, 10, 0, Sex::Male), Settings{});
    const Today day = readingDay(defaultReadingYear(1590, 2026), {2026, 6, 1});
    const auto [from, to] = yearRange(c, day);
    QVERIFY(from <= 1620 && to >= 1620 && to < 1640);
    const int current = currentLuck(c, day);
    QVERIFY(current >= 0);
    const LuckPillar& l = c.luck.at(static_cast<size_t>(current));
    QVERIFY(l.age <= 30 && l.age + 10 > 30);
    QCOMPARE(qs(luckYears(c, current)),
             QStringLiteral("%1–%2").arg(1590 + l.age).arg(1590 + l.age + 9));
    const QString text = qs(chartText(c, day));
    QVERIFY(text.contains(QStringLiteral("\n▶\t1620\t30\t")));
    QVERIFY(text.contains(QStringLiteral("年運 (鑑定年 1620)")));
}

void TestChartBoundary::mainWindowReading() {
    // 1984-01-15: the chart's year is 癸亥 (before 立春); a main window without the 節入り rule
    // shows 甲子.
    const Chart c = makeChart(birthAt(1984, 1, 15), Settings{});
    const int32_t year = c.columns[YearCol].pillar, month = c.columns[MonthCol].pillar;
    const QString both = qs(mainReadingLine(c, pillarStep(year, 1), pillarStep(month, 1)));
    QVERIFY2(both.startsWith(QStringLiteral("命式は節入りの時刻で年柱と月柱を決めます")),
             qPrintable(both));
    QVERIFY2(both.contains(QStringLiteral("年柱 癸亥 (メインウィンドウ 甲子)")), qPrintable(both));
    QVERIFY(both.contains(QStringLiteral("・月柱 ")));
    const QString monthOnly = qs(mainReadingLine(c, year, pillarStep(month, 1)));
    QVERIFY(!monthOnly.contains(QStringLiteral("年柱 癸亥")) &&
            monthOnly.contains(QStringLiteral("月柱")));
    QVERIFY(mainReadingLine(c, year, month).empty());
    QVERIFY(mainReadingLine(c, 0, 0).empty()); // not known
}

void TestChartBoundary::copiedBlocks() {
    // Every block of the copy pastes into a spreadsheet: a heading row, the same number of cells
    // in each row, numbers alone in their cells, the mark in a column of its own.
    const Chart c = makeChart(birthAt(1984, 5, 12, 23, 30, Sex::Male), Settings{});
    const QStringList rows =
        qs(chartText(c, {2026, 6, 1})).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    auto block = [&](const QString& heading) {
        const qsizetype at = rows.indexOf(heading);
        QList<QStringList> cells;
        if (at < 0) return cells;
        const qsizetype width = heading.count(QLatin1Char('\t')) + 1;
        for (qsizetype k = at + 1; k < rows.size(); ++k) {
            const QStringList r = rows[k].split(QLatin1Char('\t'));
            if (r.size() != width) break;
            cells.append(r);
        }
        return cells;
    };
    const auto luck =
        block(QStringLiteral("現在\t年齢\t開始年\t終了年\t干支\t通変星\t十二運\t空亡"));
    QCOMPARE(luck.size(), 10);
    const auto years = block(QStringLiteral("現在\t西暦\t年齢\t干支\t通変星\t十二運\t空亡"));
    QCOMPARE(years.size(), 16);
    int marks = 0;
    for (const auto* b : {&luck, &years}) {
        for (const QStringList& r : *b) {
            QVERIFY(r[0].isEmpty() || r[0] == QStringLiteral("▶"));
            marks += r[0].isEmpty() ? 0 : 1;
            bool ok1 = false, ok2 = false;
            r[1].toInt(&ok1);
            r[2].toInt(&ok2);
            QVERIFY2(ok1 && ok2, qPrintable(r.join(QLatin1Char('|'))));
        }
    }
    QCOMPARE(marks, 2); // the luck pillar running at 42, and 2026
    QCOMPARE(luck[0][2].toInt() + 9, luck[0][3].toInt());
    const auto grid = block(QStringLiteral("\t時柱\t日柱\t月柱\t年柱"));
    QCOMPARE(grid.size(), 8); // the seven rows and the 空亡 marks, four cells each
    QCOMPARE(grid.last().first(), QStringLiteral("空亡"));
}

void TestChartBoundary::startBelowOneYear() {
    // A start below one year is 1 under every rounding: the first luck pillar runs from age 1,
    // the age the first full year of life ends; the exact start stays in years and months.
    for (const AgeRounding r : {AgeRounding::Nearest, AgeRounding::Down, AgeRounding::Up}) {
        QCOMPARE(roundedStartAge(0.0, r), 1);
        QCOMPARE(roundedStartAge(1.4, r), 1);
        QCOMPARE(roundedStartAge(2.9, r), 1);
    }
    QCOMPARE(roundedStartAge(3.2, AgeRounding::Down), 1);
    QCOMPARE(roundedStartAge(3.2, AgeRounding::Up), 2);
    QCOMPARE(roundedStartAge(4.6, AgeRounding::Nearest), 2);
}

QTEST_GUILESS_MAIN(TestChartBoundary)
#include "test_chart_boundary.moc"
