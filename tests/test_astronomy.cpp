// The computed 節: the Sun's apparent longitude, ΔT, the moments of the twelve 節 of a year, the
// computed rows against the built-in table, the table of computed moments against the
// computation, and the list of moments shown for a year.
#include "astronomy.h"
#include "operations.h"
#include "solar_term_moments.h"
#include "test_support.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <stdexcept>

using namespace ruvo;
using namespace ruvo::test;

namespace {

// Seconds between a UT Julian Date and a civil moment given in UT (offsetHours 0) or JST (9).
double secondsFrom(double jdUt, int y, int mo, int d, int h, int mi, int offsetHours) {
    // Julian Date of 0h UT on the given Gregorian date.
    const int a = (14 - mo) / 12;
    const int yy = y + 4800 - a;
    const int mm = mo + 12 * a - 3;
    const long jdn = d + (153 * mm + 2) / 5 + 365L * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    const double jd = static_cast<double>(jdn) - 0.5 + (h - offsetHours + mi / 60.0) / 24.0;
    return (jdUt - jd) * 86400.0;
}

} // namespace

class TestAstronomy : public QObject {
    Q_OBJECT
private slots:
    void computedRowsMatchTheTable();
    void termJustBeforeMidnight();
    void publishedMoments_data();
    void publishedMoments();
    void apparentLongitude();
    void deltaTAnchors_data();
    void deltaTAnchors();
    void termsOfAYear();
    void yearsOutsideTheComputedRange();
    void tableEqualsTheComputation();
    void listOfMoments();
    void everyComputedYear();
};

void TestAstronomy::computedRowsMatchTheTable() {
    // Every entry of the built-in table, 1900–2100, against the computed day.
    int compared = 0;
    QStringList mismatches;
    for (int32_t y = SolarTermFirstYear; y <= SolarTermLastYear; ++y) {
        const std::u16string_view table = solarTermRow(y);
        const std::u16string_view computed = computedSolarTermRow(y);
        QCOMPARE(computed.size(), size_t(12));
        for (size_t m = 0; m < 12; ++m, ++compared)
            if (table[m] != computed[m])
                mismatches << QStringLiteral("%1-%2: table %3, computed %4")
                                  .arg(y)
                                  .arg(m + 1)
                                  .arg(QChar(table[m]))
                                  .arg(QChar(computed[m]));
    }
    QCOMPARE(mismatches, QStringList());
    QCOMPARE(compared, 2412);
}

void TestAstronomy::termJustBeforeMidnight() {
    // 白露 1964 falls 34 s before midnight JST: on the 7th, as the table has it.
    const SectionalTerm& t = sectionalTerms(1964)[8];
    QCOMPARE(t.jst.year, 1964);
    QCOMPARE(t.jst.month, 9);
    QCOMPARE(t.jst.day, 7);
    QCOMPARE(t.jst.hour, 23);
    QCOMPARE(t.jst.minute, 59);
    const double beforeMidnight = -secondsFrom(t.jdUt, 1964, 9, 8, 0, 0, 9);
    QVERIFY2(beforeMidnight > 30.0 && beforeMidnight < 38.0, QByteArray::number(beforeMidnight));
    QCOMPARE(qs(computedSolarTermRow(1964)).at(8), QChar(u'7'));
}

void TestAstronomy::publishedMoments_data() {
    // Published moments to the minute: the equinoxes and solstices of 2000 (UT, from the
    // almanac offices' tables) and recent 立春 in JST as Japan's almanac gives them. A minute
    // given rounded leaves ±30 s; ΔT and the ephemeris add a few seconds.
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("offset");

    QTest::newRow("2000 March equinox, 07:35 UT") << 0.0 << 2000 << 3 << 20 << 7 << 35 << 0;
    QTest::newRow("2000 June solstice, 01:48 UT") << 90.0 << 2000 << 6 << 21 << 1 << 48 << 0;
    QTest::newRow("2000 September equinox, 17:27 UT") << 180.0 << 2000 << 9 << 22 << 17 << 27 << 0;
    QTest::newRow("2000 December solstice, 13:37 UT") << 270.0 << 2000 << 12 << 21 << 13 << 37 << 0;
    QTest::newRow("2021 立春 2月3日 23:59 JST") << 315.0 << 2021 << 2 << 3 << 23 << 59 << 9;
    QTest::newRow("2022 立春 2月4日 05:51 JST") << 315.0 << 2022 << 2 << 4 << 5 << 51 << 9;
    QTest::newRow("2023 立春 2月4日 11:43 JST") << 315.0 << 2023 << 2 << 4 << 11 << 43 << 9;
    QTest::newRow("2024 立春 2月4日 17:27 JST") << 315.0 << 2024 << 2 << 4 << 17 << 27 << 9;
    QTest::newRow("2025 立春 2月3日 23:10 JST") << 315.0 << 2025 << 2 << 3 << 23 << 10 << 9;
}

void TestAstronomy::publishedMoments() {
    QFETCH(double, longitude);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, offset);

    double jdUt = 0.0;
    if (longitude == 315.0) {
        const SectionalTerm& t = sectionalTerms(year)[1];
        jdUt = t.jdUt;
        QCOMPARE(t.jst.month, month);
        QCOMPARE(t.jst.day, day);
    } else {
        // Search from the published day itself, in TT, and bring the result to UT.
        const double guessUt = secondsFrom(0.0, year, month, day, 12, 0, offset) / -86400.0;
        const double tt = solarLongitudeCrossingTt(longitude, guessUt);
        jdUt = tt - deltaT(2000.0 + (tt - 2451545.0) / 365.2425) / 86400.0;
    }
    const double off = secondsFrom(jdUt, year, month, day, hour, minute, offset);
    QVERIFY2(std::fabs(off) < 40.0, QByteArray::number(off) + " s from the published minute");
}

void TestAstronomy::apparentLongitude() {
    // 1992 October 13, 0h TD: 199°54'21.56" from the full VSOP87 theory with nutation and
    // aberration. A missing aberration (−20.5") or nutation (+15.9" here) is far outside 0.5".
    const double expected = 199.0 + 54.0 / 60.0 + 21.56 / 3600.0;
    const double got = apparentSolarLongitude(2448908.5);
    QVERIFY2(std::fabs(got - expected) * 3600.0 < 0.5,
             QByteArray::number((got - expected) * 3600.0));
    // The longitude grows by about a degree a day and stays in [0, 360).
    const double later = apparentSolarLongitude(2448909.5);
    QVERIFY(later - got > 0.98 && later - got < 1.0);
    for (double jd = 2451620.0; jd < 2451630.0; jd += 0.25) {
        const double l = apparentSolarLongitude(jd);
        QVERIFY(l >= 0.0 && l < 360.0);
    }
}

void TestAstronomy::deltaTAnchors_data() {
    // Values of the piecewise expressions at the joints and inside each piece the years use.
    QTest::addColumn<double>("year");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("1600") << 1600.0 << 120.0 << 0.01;
    QTest::newRow("1700") << 1700.0 << 8.83 << 0.01;
    QTest::newRow("1800") << 1800.0 << 13.72 << 0.01;
    QTest::newRow("1860") << 1860.0 << 7.62 << 0.01;
    QTest::newRow("1900") << 1900.0 << -2.79 << 0.01;
    QTest::newRow("1950") << 1950.0 << 29.07 << 0.01;
    QTest::newRow("1975") << 1975.0 << 45.45 << 0.01;
    QTest::newRow("2000") << 2000.0 << 63.86 << 0.01;
    QTest::newRow("2100") << 2100.0 << 202.74 << 0.01;
    QTest::newRow("2150") << 2150.0 << 328.48 << 0.01;
    QTest::newRow("2199") << 2199.0 << 439.65 << 0.01;
}

void TestAstronomy::deltaTAnchors() {
    QFETCH(double, year);
    QFETCH(double, seconds);
    QFETCH(double, tolerance);
    QVERIFY2(std::fabs(deltaT(year) - seconds) < tolerance, QByteArray::number(deltaT(year)));
    // Each piece meets the next within a second or two: no jump that would move a 節.
    QVERIFY(std::fabs(deltaT(year + 1e-6) - deltaT(year - 1e-6)) < 2.0);
}

void TestAstronomy::termsOfAYear() {
    // For every computed year: twelve moments in order, each in its own month, on days 3..9,
    // about a twelfth of a year apart; the ends of the range included.
    for (int32_t y :
         {ComputedTermFirstYear, 1600, 1750, 1850, 1899, 2101, 2150, ComputedTermLastYear}) {
        const auto& terms = sectionalTerms(y);
        for (int k = 0; k < 12; ++k) {
            const QByteArray at = QByteArray::number(y) + ' ' + QByteArray::number(k);
            const JstMoment& m = terms[size_t(k)].jst;
            QVERIFY2(m.year == y && m.month == k + 1 && m.day >= 3 && m.day <= 9, at);
            QVERIFY2(m.hour >= 0 && m.hour < 24 && m.minute >= 0 && m.minute < 60 &&
                         m.second >= 0 && m.second < 60,
                     at);
            // Apparent longitude at the moment (back in TT) is the 節's own.
            const double tt = terms[size_t(k)].jdUt + deltaT(y + (k + 0.2) / 12.0) / 86400.0;
            const double target = std::fmod(285.0 + 30.0 * k, 360.0);
            double diff = apparentSolarLongitude(tt) - target;
            if (diff > 180.0) diff -= 360.0;
            QVERIFY2(std::fabs(diff) < 2e-5, at + ' ' + QByteArray::number(diff));
            if (k > 0) {
                const double gap = terms[size_t(k)].jdUt - terms[size_t(k - 1)].jdUt;
                QVERIFY2(gap > 29.0 && gap < 32.0, at);
            }
        }
        QCOMPARE(computedSolarTermRow(y).size(), size_t(12));
    }
}

void TestAstronomy::yearsOutsideTheComputedRange() {
    for (int32_t y : {ComputedTermFirstYear - 1, ComputedTermLastYear + 1, 0, -2000, 2147483647}) {
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, sectionalTerms(y));
        QVERIFY(computedSolarTermRow(y).empty());
        QVERIFY(sectionalTermList(y).empty());
    }
    QCOMPARE(ComputedTermFirstYear, 1583);
    QCOMPARE(ComputedTermLastYear, 2199);
}

void TestAstronomy::tableEqualsTheComputation() {
    // The built-in moments are the computation's own, for every year and 節: the Julian date to
    // the last bit, the JST moment field by field, the row's day from that moment. The first and
    // last year of the table are the ends of the range.
    auto text = [](const SectionalTerm& t) {
        return QStringLiteral("%1 (%2-%3-%4 %5:%6:%7)")
            .arg(t.jdUt, 0, 'g', 17)
            .arg(t.jst.year)
            .arg(t.jst.month)
            .arg(t.jst.day)
            .arg(t.jst.hour)
            .arg(t.jst.minute)
            .arg(t.jst.second);
    };
    QStringList mismatches;
    for (int32_t y = ComputedTermFirstYear; y <= ComputedTermLastYear; ++y) {
        const std::array<SectionalTerm, 12> computed = computeSectionalTerms(y);
        const std::array<SectionalTerm, 12>& table = sectionalTerms(y);
        const std::u16string_view row = computedSolarTermRow(y);
        for (size_t k = 0; k < 12; ++k) {
            const SectionalTerm& c = computed[k];
            const SectionalTerm& t = table[k];
            const JstMoment& a = c.jst;
            const JstMoment& b = t.jst;
            const bool same = std::bit_cast<uint64_t>(c.jdUt) == std::bit_cast<uint64_t>(t.jdUt) &&
                              a.year == b.year && a.month == b.month && a.day == b.day &&
                              a.hour == b.hour && a.minute == b.minute && a.second == b.second &&
                              row.size() == 12 && row[k] == static_cast<char16_t>(u'0' + a.day);
            if (!same)
                mismatches << QStringLiteral("%1 %2: table %3, computed %4, row %5")
                                  .arg(y)
                                  .arg(k)
                                  .arg(text(t), text(c), qs(row));
        }
    }
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1Char('\n'))));
    QCOMPARE(sectionalTerms(ComputedTermFirstYear)[0].jst.year, 1583);
    QCOMPARE(sectionalTerms(ComputedTermLastYear)[11].jst.year, 2199);
}

void TestAstronomy::listOfMoments() {
    // 2024 as Japan's almanac gives it, to the minute.
    QCOMPARE(qs(sectionalTermList(2024)), QStringLiteral("小寒　1月6日 05:49\n"
                                                         "立春　2月4日 17:27\n"
                                                         "啓蟄　3月5日 11:23\n"
                                                         "清明　4月4日 16:02\n"
                                                         "立夏　5月5日 09:10\n"
                                                         "芒種　6月5日 13:10\n"
                                                         "小暑　7月6日 23:20\n"
                                                         "立秋　8月7日 09:09\n"
                                                         "白露　9月7日 12:11\n"
                                                         "寒露　10月8日 04:00\n"
                                                         "立冬　11月7日 07:20\n"
                                                         "大雪　12月7日 00:17"));
    // The almanac's 2021 立春, 23:59 on the 3rd (the moment is 23:58:4x).
    QVERIFY(qs(sectionalTermList(2021)).contains(QStringLiteral("\n立春　2月3日 23:59\n")));
    // 白露 1964 at 23:59:26 stays on the 7th, the day the row has, rather than rounding to
    // 00:00 of the 8th.
    QVERIFY(qs(sectionalTermList(1964)).contains(QStringLiteral("\n白露　9月7日 23:59\n")));
    QCOMPARE(qs(sectionalTermName(0)), QStringLiteral("小寒"));
    QCOMPARE(qs(sectionalTermName(11)), QStringLiteral("大雪"));
    QVERIFY(sectionalTermName(12).empty());
    QVERIFY(sectionalTermName(-1).empty());
}

void TestAstronomy::everyComputedYear() {
    // Every row of the computed years is twelve days 3..9, and each line of the year's list
    // names the row's day in the row's month: the shown minute never crosses into the next day.
    for (int32_t y = ComputedTermFirstYear; y <= ComputedTermLastYear; ++y) {
        const QString row = qs(computedSolarTermRow(y));
        const QStringList lines = qs(sectionalTermList(y)).split(QLatin1Char('\n'));
        QCOMPARE(row.size(), 12);
        QCOMPARE(lines.size(), 12);
        for (int k = 0; k < 12; ++k) {
            const QByteArray at = QByteArray::number(y) + ' ' + QByteArray::number(k + 1);
            const int day = row.at(k).digitValue();
            QVERIFY2(day >= 3 && day <= 9, at);
            const QString expected = qs(sectionalTermName(k)) + QStringLiteral("　") +
                                     QString::number(k + 1) + QStringLiteral("月") +
                                     QString::number(day) + QStringLiteral("日 ");
            QVERIFY2(lines.at(k).startsWith(expected), at + ' ' + lines.at(k).toUtf8());
            QVERIFY2(lines.at(k).size() == expected.size() + 5, at);
        }
    }
}

QTEST_GUILESS_MAIN(TestAstronomy)
#include "test_astronomy.moc"
