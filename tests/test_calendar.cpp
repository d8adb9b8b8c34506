// The calculation pass CLC: day count, Julian day, weekday and the three indices, the overflow
// errors that stop it, and every day from 1583 to 3000.
#include "numbers.h"
#include "test_support.h"

#include <QTest>

#include <array>
#include <cstdio>
#include <limits>
#include <string>

using namespace ruvo;
using namespace ruvo::test;

namespace {

// The 32-bit operations of the calculation pass that can overflow, in the order they run: the
// year before Yr, the days of the years since 1583, and the month count Yr x 12.
enum Overflowing { YearMinusOne, DaysOfYears, MonthCount };

} // namespace

class TestCalendar : public QObject {
    Q_OBJECT

private slots:
    void calculationPass_data();
    void calculationPass();
    void calculationPassEmptyText();
    void overflowStopsThePass_data();
    void overflowStopsThePass();
    void everyDayFrom1583To3000();
    void numberForms();
};

void TestCalendar::calculationPass_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("dayCnt");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("jDay");
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<int>("yKNS");
    QTest::addColumn<int>("mKNS");
    QTest::addColumn<int>("dKNS");

    QTest::newRow("1984 5 12") << "1984 5 12" << 724774.0 << "724775"
                               << "2445833"
                               << "土曜日" << 1 << 6 << 43;
    QTest::newRow("0 1 1") << "0 1 1" << 0.0 << "1"
                           << "1721059"
                           << "金曜日" << 57 << 14 << 9;
    QTest::newRow("-1 12 31") << "-1 12 31" << -1.0 << "-1"
                              << "1721058"
                              << "木曜日" << 56 << 13 << 8;
    QTest::newRow("1582 10 4") << "1582 10 4" << 578101.0 << "578102"
                               << "2299160"
                               << "木曜日" << 19 << 47 << 10;
    QTest::newRow("1582 10 15") << "1582 10 15" << 578112.0 << "578113"
                                << "2299171"
                                << "月曜日" << 19 << 47 << 21;
    QTest::newRow("1583 1 1") << "1583 1 1" << 578180.0 << "578181"
                              << "2299239"
                              << "土曜日" << 20 << 50 << 29;
    QTest::newRow("1900 2 29") << "1900 2 29" << 694021.0 << "694022"
                               << "2415080"
                               << "木曜日" << 37 << 15 << 10;
    QTest::newRow("1900 3 1") << "1900 3 1" << 694021.0 << "694022"
                              << "2415080"
                              << "木曜日" << 37 << 16 << 10;
    QTest::newRow("2000 2 29") << "2000 2 29" << 730545.0 << "730546"
                               << "2451604"
                               << "火曜日" << 17 << 15 << 54;
    QTest::newRow("1200 2 28") << "1200 2 28" << 438358.0 << "438359"
                               << "2159417"
                               << "火曜日" << 57 << 15 << 7;
    QTest::newRow("1200 2 29") << "1200 2 29" << 438359.0 << "438360"
                               << "2159418"
                               << "水曜日" << 57 << 15 << 8;
    QTest::newRow("1200 3 1") << "1200 3 1" << 438359.0 << "438360"
                              << "2159418"
                              << "水曜日" << 57 << 16 << 8;
    QTest::newRow("1984 2 30") << "1984 2 30" << 724702.0 << "724703"
                               << "2445761"
                               << "木曜日" << 1 << 3 << 31;
    QTest::newRow("5885099 12 31") << "5885099 12 31" << 2149488637.0 << "2149488638"
                                   << "2151209696"
                                   << "日曜日" << 56 << 13 << 46;
}

void TestCalendar::calculationPass() {
    QFETCH(QString, text);
    QFETCH(double, dayCnt);
    QFETCH(QString, shown);
    QFETCH(QString, jDay);
    QFETCH(QString, weekday);
    QFETCH(int, yKNS);
    QFETCH(int, mKNS);
    QFETCH(int, dKNS);

    FakeWindow w;
    w.s.STIRYFlg = 1;
    w.s.STIRMFlg = 1;
    w.f.texts[Ctl::LSTIR] = u"row";
    w.f.texts[Ctl::LMsg] = u"old message";
    w.calc(text);

    QCOMPARE(w.text(Ctl::LMsg), QString());
    QCOMPARE(w.text(Ctl::LSTIR), QString());
    QCOMPARE(w.s.STIRYFlg, int16_t(0));
    QCOMPARE(w.s.STIRMFlg, int16_t(0));
    QCOMPARE(w.s.DayCnt, dayCnt);
    QCOMPARE(w.s.DayCntDsp, shown.toDouble());
    QCOMPARE(w.s.JDay, jDay.toDouble());
    QCOMPARE(w.s.JDay, dayCnt + 1721059);
    QCOMPARE(qs(w.s.WkNm), weekday);
    QCOMPARE(w.s.YKNS, yKNS);
    QCOMPARE(w.s.MKNS, mKNS);
    QCOMPARE(w.s.DKNS, dKNS);
    QCOMPARE(w.text(Ctl::L1), QStringLiteral("日数") + blanks(12) + shown);
    QCOMPARE(w.text(Ctl::L2), QStringLiteral("ユリウス日") + blanks(4) + jDay);
    QCOMPARE(w.text(Ctl::LWk), weekday);
    QVERIFY(w.s.FebDays == 28 || w.s.FebDays == 29);
    // The date line shows the typed numbers, whatever day count they make.
    const QString date = QString::number(w.s.Yr) + QStringLiteral("年 ") + QString::number(w.s.Mn) +
                         QStringLiteral("月 ") + QString::number(w.s.Dy) + QStringLiteral("日");
    QCOMPARE(qs(w.s.RcDate), date);
    QCOMPARE(w.text(Ctl::Lbl0), date);
}

void TestCalendar::calculationPassEmptyText() {
    FakeWindow w;
    w.calc(QString());
    QCOMPARE(w.text(Ctl::LMsg), QString());
    QCOMPARE(qs(w.s.RcDate), QStringLiteral("0年 0月 0日"));
    QCOMPARE(w.text(Ctl::Lbl0), QStringLiteral("0年 0月 0日"));
    QVERIFY(w.s.DKNS >= 1 && w.s.DKNS <= 60);
}

void TestCalendar::overflowStopsThePass_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("failing");

    QTest::newRow("-2147483648 1 1 (Yr - 1)") << "-2147483648 1 1" << int(YearMinusOne);
    QTest::newRow("5885100 1 1 ((Yr - 1583) x 365)") << "5885100 1 1" << int(DaysOfYears);
    QTest::newRow("2147483647 1 1 ((Yr - 1583) x 365)") << "2147483647 1 1" << int(DaysOfYears);
    QTest::newRow("-178956971 1 1 (Yr x 12)") << "-178956971 1 1" << int(MonthCount);
}

void TestCalendar::overflowStopsThePass() {
    QFETCH(QString, text);
    QFETCH(int, failing);

    FakeWindow w;
    w.calc(QStringLiteral("1984 5 12"));
    const QString oldL1 = w.text(Ctl::L1), oldL2 = w.text(Ctl::L2), oldWk = w.text(Ctl::LWk);
    w.f.texts[Ctl::LSTIR] = u"row";
    w.calc(text);

    QVERIFY(errorText(6).find(u"オーバーフロー") != std::u16string::npos);
    QCOMPARE(w.text(Ctl::LMsg), QStringLiteral("6") + blanks(2) + qs(errorText(6)));
    // The pass always starts by clearing the messages and reading the date.
    QCOMPARE(w.text(Ctl::LSTIR), QString());
    const QString date = text.section(' ', 0, 0) + QStringLiteral("年 1月 1日");
    QCOMPARE(qs(w.s.RcDate), date);
    QCOMPARE(w.s.Mn, 1);
    QCOMPARE(w.s.Dy, 1);
    QCOMPARE(w.s.Tmp1, 1583);
    // ChSw never ran: the date line, the names and the result lines are the previous pass's.
    QCOMPARE(w.text(Ctl::Lbl0), QStringLiteral("1984年 5月 12日"));
    QCOMPARE(w.text(Ctl::L4), stemBranchLine1984May12());
    QCOMPARE(qs(w.s.DKNSNm), QStringLiteral("丙午"));
    QCOMPARE(w.s.MKNS, 6);
    QCOMPARE(w.s.DKNS, 43);

    if (failing != MonthCount) {
        QCOMPARE(w.text(Ctl::L1), oldL1);
        QCOMPARE(w.text(Ctl::L2), oldL2);
        QCOMPARE(w.text(Ctl::LWk), oldWk);
        QCOMPARE(w.s.DayCnt, 724774.0);
        QCOMPARE(w.s.YrDays, 724642.0);
        QCOMPARE(w.s.YKNS, 1);
    }
    if (failing == DaysOfYears) {
        // The year count of the failing product is new; the product itself never landed.
        QCOMPARE(w.s.WkNo, w.s.Yr - 1583);
        QCOMPARE(w.s.Tmp2, w.s.Yr - 1);
    }
    if (failing == MonthCount) {
        QCOMPARE(w.text(Ctl::L1), QStringLiteral("日数") + blanks(12) + "-65364033657");
        QCOMPARE(w.text(Ctl::L2), QStringLiteral("ユリウス日") + blanks(4) + "-65362312598");
        QCOMPARE(w.text(Ctl::LWk), QStringLiteral("土曜日"));
        QCOMPARE(w.s.YKNS, 46); // (-178956971 + 57) mod 60
    }
}

void TestCalendar::everyDayFrom1583To3000() {
    // Gregorian month lengths, worked out here independently of the pass.
    auto daysIn = [](int y, int m) {
        static const std::array<int, 12> len{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        return m == 2 && leap ? 29 : len[static_cast<size_t>(m - 1)];
    };
    FakeWindow w;
    double prevCnt = 0;
    // WkNo is scratch of the star lookups after a pass, so the weekday is read from its name.
    const QStringList weekdays{QStringLiteral("日曜日"), QStringLiteral("月曜日"),
                               QStringLiteral("火曜日"), QStringLiteral("水曜日"),
                               QStringLiteral("木曜日"), QStringLiteral("金曜日"),
                               QStringLiteral("土曜日")};
    int32_t prevWk = 0, prevDay = 0;
    long days = 0;
    for (int y = 1583; y <= 3000; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= daysIn(y, m); ++d) {
                const std::string t =
                    std::to_string(y) + ' ' + std::to_string(m) + ' ' + std::to_string(d);
                w.f.texts[Ctl::TYMD] = std::u16string(t.begin(), t.end());
                CLC(w.s, w.f);
                const int32_t wk = int32_t(weekdays.indexOf(qs(w.s.WkNm))) + 1;
                if (days > 0) {
                    const bool ok = w.s.DayCnt == prevCnt + 1 && wk == prevWk % 7 + 1 &&
                                    w.s.DKNS == prevDay % 60 + 1;
                    if (!ok) QFAIL(("day count does not run on at " + t).c_str());
                } else {
                    QCOMPARE(w.s.DayCnt, 578180.0);
                }
                // Sunday exactly when JDay + 1 is divisible by 7.
                const auto jd = static_cast<long long>(w.s.JDay);
                if ((wk == 1) != ((jd + 1) % 7 == 0))
                    QFAIL(("weekday disagrees with JDay at " + t).c_str());
                prevCnt = w.s.DayCnt;
                prevWk = wk;
                prevDay = w.s.DKNS;
                ++days;
            }
        }
    }
    QCOMPARE(prevCnt, 578180.0 + days - 1);
    QVERIFY(w.text(Ctl::LMsg).isEmpty());
}

namespace {

// What the C library's printf writes (the tests run in the C locale).
template <typename... Args> QString printed(const char* format, Args... args) {
    std::array<char, 128> buf{};
    std::snprintf(buf.data(), buf.size(), format, args...);
    return QString::fromLatin1(buf.data());
}

} // namespace

void TestCalendar::numberForms() {
    // The one formatter's forms against printf's, which they replace.
    for (int64_t v :
         {int64_t{0}, int64_t{7}, int64_t{-7}, int64_t{42}, int64_t{-123}, int64_t{2026},
          std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
        QCOMPARE(qs(intText(v)), QString::number(v));
        for (int width : {0, 2, 3}) {
            QCOMPARE(qs(std::u16string(NumberText(v, ZeroPadded{width}))),
                     printed("%0*lld", width, static_cast<long long>(v)));
        }
    }
    for (double v : {0.0, -0.0, 139.5, 139.125, 139.135, 23.90185, -0.00005, 0.00005, 1e20, -2.5e-7,
                     7.999999999}) {
        for (int decimals : {0, 2, 4}) {
            QCOMPARE(qs(std::u16string(NumberText(v, FixedPoint{decimals}))),
                     printed("%.*f", decimals, v));
        }
    }
    // Shortest form: whole numbers below 10^15 as integers, others as the shortest round trip.
    QCOMPARE(qs(doubleText(724775.0)), QStringLiteral("724775"));
    QCOMPARE(qs(doubleText(-0.0)), QStringLiteral("0"));
    QCOMPARE(qs(doubleText(0.1)), QStringLiteral("0.1"));
    QCOMPARE(qs(doubleText(1e15)), QStringLiteral("1e+15"));
}

QTEST_GUILESS_MAIN(TestCalendar)
#include "test_calendar.moc"
