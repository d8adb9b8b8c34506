// The full chart: its tables against the rules that generate them and against the reference
// tables, the hour pillar under each 子-hour school, births around a 節 moment, hidden stems,
// the luck pillars, the clock fixes, agreement with the main calculation and the text forms.
#include "births.h"
#include "chart.h"
#include "chart_text.h"
#include "fake_form.h"
#include "test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

using namespace ruvo;
using namespace ruvo::chart;
using namespace ruvo::test;

namespace {

// A reference table (tab-separated, header row first) from tests/data/chart.
QList<QStringList> readTable(const QString& name) {
    QFile f(QStringLiteral(RUVO_CHART_TABLES "/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(f.fileName()));
    QList<QStringList> rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (qsizetype k = 1; k < lines.size(); ++k) {
        if (!lines[k].isEmpty()) rows.append(lines[k].split(QLatin1Char('\t')));
    }
    return rows;
}

int stemIndex(const QString& s) {
    return static_cast<int>(QStringLiteral("甲乙丙丁戊己庚辛壬癸").indexOf(s));
}
int branchIndex(const QString& s) {
    return static_cast<int>(QStringLiteral("子丑寅卯辰巳午未申酉戌亥").indexOf(s));
}
QString name(int32_t pillar) {
    return qs(stemName(stemOf(pillar))) + qs(branchName(branchOf(pillar)));
}

// The birth n minutes after (negative: before) a JST moment, floored to the minute.
Birth minutesFrom(const JstMoment& t, int n, Sex sex = Sex::None) {
    const int64_t minutes =
        dateDayCount(t.year, t.month, t.day) * 1440 + int64_t{t.hour} * 60 + t.minute + n;
    const Date d = dateOf(minutes / 1440);
    return birthAt(d.y, d.m, d.d, static_cast<int>(minutes % 1440 / 60),
                   static_cast<int>(minutes % 60), sex);
}

int tenGodByRule(int day, int other) {
    // Wood, fire, earth, metal, water; the relation of the other stem's phase to the day's.
    const int relation = ((other / 2) - (day / 2) + 5) % 5;
    return relation * 2 + ((day % 2) == (other % 2) ? 0 : 1);
}

int stageByRule(int day, int branch) {
    // Branch of 長生: 甲 亥, 乙 午, 丙戊 寅, 丁己 酉, 庚 巳, 辛 子, 壬 申, 癸 卯.
    constexpr std::array<int, 10> kStart{11, 6, 2, 9, 2, 9, 5, 0, 8, 3};
    const int start = kStart[static_cast<size_t>(day)];
    return isYang(day) ? (branch - start + 12) % 12 : (start - branch + 12) % 12;
}

} // namespace

class TestChart : public QObject {
    Q_OBJECT

private slots:
    void tablesFollowTheirRules();
    void tablesMatchTheReference();
    void hourBoundaries_data();
    void hourBoundaries();
    void birthAroundATerm();
    void birthOnTheTermDayWithoutTime();
    void hiddenStemCounts_data();
    void hiddenStemCounts();
    void luckDirectionAndStart_data();
    void luckDirectionAndStart();
    void startAgeRounding_data();
    void startAgeRounding();
    void clockFixes();
    void summerTime();
    void agreesWithTheMainCalculation();
    void invalidBirths_data();
    void invalidBirths();
    void textForms();
    void textsIgnoreACommaDecimalLocale();
    void clockTimeForms_data();
    void clockTimeForms();
    void failuresBecomeChartErrors();
};

void TestChart::tablesFollowTheirRules() {
    for (int day = 0; day < 10; ++day) {
        QCOMPARE(ratHourStem(day), day % 5 * 2);
        for (int other = 0; other < 10; ++other)
            QCOMPARE(static_cast<int>(tenGod(day, other)), tenGodByRule(day, other));
        for (int b = 0; b < 12; ++b)
            QCOMPARE(static_cast<int>(stage(day, b)), stageByRule(day, b));
    }
    QSet<QString> nayin;
    for (int32_t p = 1; p <= 60; p += 2) {
        QCOMPARE(qs(nayinName(p + 1)), qs(nayinName(p)));
        nayin.insert(qs(nayinName(p)));
    }
    QCOMPARE(nayin.size(), 30);
    for (int32_t p = 1; p <= 60; ++p) {
        // The void pair is the two branches after the decade's last pillar.
        const int32_t last = (p - 1) / 10 * 10 + 10;
        const QString pair =
            qs(branchName((branchOf(last) + 1) % 12)) + qs(branchName((branchOf(last) + 2) % 12));
        QCOMPARE(qs(voidBranches(p)), pair);
    }
    for (int b = 0; b < 12; ++b) {
        const HiddenStems& h = hiddenStems(b);
        int days = 0;
        for (int k = 0; k < h.count; ++k)
            days += h.days[static_cast<size_t>(k)];
        QCOMPARE(days, 30);
        QCOMPARE(hiddenStemOnDay(b, 31), mainHiddenStem(b));
        QCOMPARE(hiddenStemOnDay(b, 1), h.stems[0]);
    }
}

void TestChart::tablesMatchTheReference() {
    // The hour pillar at every half hour, under 夜子時 (23:xx takes the next day's stem).
    for (const QStringList& row : readTable(QStringLiteral("jikan.tsv"))) {
        const int hour = row[0].left(2).toInt();
        QCOMPARE(qs(branchName(hourBranch(hour))), row[1]);
        for (int day = 0; day < 10; ++day) {
            const int stemDay = hour == 23 ? (day + 1) % 10 : day;
            QCOMPARE(name(hourPillar(stemDay, hourBranch(hour))), row[2 + day]);
        }
    }
    for (const QStringList& row : readTable(QStringLiteral("tsuhen.tsv"))) {
        for (int other = 0; other < 10; ++other)
            QCOMPARE(qs(tenGodName(tenGod(stemIndex(row[0]), other))), row[1 + other]);
    }
    for (const QStringList& row : readTable(QStringLiteral("unsei.tsv"))) {
        for (int b = 0; b < 12; ++b)
            QCOMPARE(qs(stageName(stage(stemIndex(row[0]), b))), row[1 + b]);
    }
    for (const QStringList& row : readTable(QStringLiteral("nayin.tsv")))
        QCOMPARE(qs(nayinName(row[0].toInt())), row[2]);
    for (const QStringList& row : readTable(QStringLiteral("kuubou.tsv"))) {
        QCOMPARE(name(row[0].toInt()), row[1]);
        QCOMPARE(qs(voidBranches(row[0].toInt())), row[3]);
    }
    // The main stem agrees; every other stem the reference lists is one of the month's rulers.
    for (const QStringList& row : readTable(QStringLiteral("zokan.tsv"))) {
        const int b = branchIndex(row[0]);
        QCOMPARE(qs(stemName(mainHiddenStem(b))), row[2]);
        const HiddenStems& h = hiddenStems(b);
        for (const QString& s : {row[3], row[4]}) {
            if (s.isEmpty()) continue;
            QVERIFY2(std::find(h.stems.begin(), h.stems.end(), stemIndex(s)) != h.stems.end(),
                     qPrintable(row[0] + s));
        }
    }
}

void TestChart::hourBoundaries_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("school");
    QTest::addColumn<QString>("dayPillar");
    QTest::addColumn<QString>("hourPillar");
    // 2000-01-01 is 戊午, 2000-01-02 己未; the 子 hour of a 戊 day is 壬子, of a 己 day 甲子.
    const int night = static_cast<int>(LateRat::NightRat);
    const int at23 = static_cast<int>(LateRat::DayAt23);
    const int same = static_cast<int>(LateRat::SameDayRat);
    for (int school : {night, at23, same}) {
        const QString tag = qs(lateRatName(static_cast<LateRat>(school)));
        const bool nextDay = school == at23;
        QTest::addRow("22:59 %s", qPrintable(tag)) << 1 << "22:59" << school << "戊午"
                                                   << "癸亥";
        QTest::addRow("23:00 %s", qPrintable(tag))
            << 1 << "23:00" << school << (nextDay ? "己未" : "戊午")
            << (school == same ? "壬子" : "甲子");
        QTest::addRow("23:30 %s", qPrintable(tag))
            << 1 << "23:30" << school << (nextDay ? "己未" : "戊午")
            << (school == same ? "壬子" : "甲子");
        QTest::addRow("00:00 %s", qPrintable(tag)) << 2 << "00:00" << school << "己未"
                                                   << "甲子";
        QTest::addRow("00:59 %s", qPrintable(tag)) << 2 << "00:59" << school << "己未"
                                                   << "甲子";
        QTest::addRow("01:00 %s", qPrintable(tag)) << 2 << "01:00" << school << "己未"
                                                   << "乙丑";
    }
}

void TestChart::hourBoundaries() {
    QFETCH(int, day);
    QFETCH(QString, time);
    QFETCH(int, school);
    QFETCH(QString, dayPillar);
    QFETCH(QString, hourPillar);
    Settings s;
    s.lateRat = static_cast<LateRat>(school);
    const Chart c =
        makeChart(birthAt(2000, 1, day, time.left(2).toInt(), time.right(2).toInt()), s);
    QCOMPARE(name(c.columns[DayCol].pillar), dayPillar);
    QCOMPARE(name(c.columns[HourCol].pillar), hourPillar);
    // The hour's stem star is read against the day pillar shown.
    QCOMPARE(c.columns[HourCol].stemStar,
             tenGod(stemOf(c.columns[DayCol].pillar), stemOf(c.columns[HourCol].pillar)));
}

void TestChart::birthAroundATerm() {
    // 立夏 1984 begins 己巳; before it the month is still 戊辰 from 清明.
    const SectionalTerm& summer = sectionalTerms(1984)[4];
    const SectionalTerm& spring = sectionalTerms(1984)[3];
    const SectionalTerm& next = sectionalTerms(1984)[5];
    const Chart before = makeChart(minutesFrom(summer.jst, -2, Sex::Male), Settings{});
    const Chart after = makeChart(minutesFrom(summer.jst, 2, Sex::Male), Settings{});

    QCOMPARE(name(before.columns[MonthCol].pillar), QStringLiteral("戊辰"));
    QCOMPARE(name(after.columns[MonthCol].pillar), QStringLiteral("己巳"));
    QCOMPARE(before.term.index, 3);
    QCOMPARE(after.term.index, 4);
    // Counted from the 清明 date before, from the 立夏 date (day 1) after.
    const int64_t termDay = dateDayCount(summer.jst.year, summer.jst.month, summer.jst.day);
    const int64_t birthDayBefore = dateDayCount(1984, before.birth.month, before.birth.day);
    QCOMPARE(before.monthDay,
             birthDayBefore - dateDayCount(spring.jst.year, spring.jst.month, spring.jst.day) + 1);
    QVERIFY(before.monthDay > 30);
    QCOMPARE(after.monthDay,
             int32_t(dateDayCount(1984, after.birth.month, after.birth.day) - termDay + 1));
    QCOMPARE(after.monthDay, 1);
    // The year branch 子: 癸 late in a month, 壬 on its first days.
    QCOMPARE(qs(stemName(before.columns[YearCol].hiddenStem)), QStringLiteral("癸"));
    QCOMPARE(qs(stemName(after.columns[YearCol].hiddenStem)), QStringLiteral("壬"));
    // A man born in a 甲 year counts forward: to 立夏 minutes away, or to 芒種 a month away.
    QVERIFY(before.forward && after.forward);
    QVERIFY(before.startDays > 0 && before.startDays < 3.0 / 1440);
    QCOMPARE(before.startAge, 1);
    QVERIFY(qAbs(after.startDays - (next.jdUt - summer.jdUt)) < 3.0 / 1440);
    QVERIFY(after.startAge >= 9 && after.startAge <= 11);
}

void TestChart::birthOnTheTermDayWithoutTime() {
    // Without a time, the whole 節入り day belongs to the new month, as in the main window.
    const JstMoment t = sectionalTerms(1984)[4].jst;
    const Chart on = makeChart(birthAt(t.year, t.month, t.day), Settings{});
    const Chart dayBefore = makeChart(birthAt(t.year, t.month, t.day - 1), Settings{});
    QCOMPARE(name(on.columns[MonthCol].pillar), QStringLiteral("己巳"));
    QCOMPARE(on.monthDay, 1);
    QCOMPARE(name(dayBefore.columns[MonthCol].pillar), QStringLiteral("戊辰"));
    QVERIFY(!on.columns[HourCol].present);
    QVERIFY(columnCells(on, HourCol)[1].empty());
}

void TestChart::hiddenStemCounts_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("daysAfter");
    QTest::addColumn<int>("minutesShift");
    QTest::addColumn<int>("monthDay");
    QTest::addColumn<QString>("yearHidden");
    // The 子 year branch: 壬 for days 1–10, 癸 from day 11. A birth 10 days after the 節 date
    // but earlier in the day than the 節 moment is day 11 by the calendar, day 10 by time.
    const int cal = static_cast<int>(HiddenCount::CalendarDays);
    const int elapsed = static_cast<int>(HiddenCount::ElapsedTime);
    const int main = static_cast<int>(HiddenCount::MainOnly);
    QTest::newRow("calendar, day 1") << cal << 0 << 1 << 1 << "壬";
    QTest::newRow("calendar, day 11 earlier in the day") << cal << 10 << -1 << 11 << "癸";
    QTest::newRow("elapsed, under 10 days") << elapsed << 10 << -1 << 10 << "壬";
    QTest::newRow("elapsed, over 10 days") << elapsed << 10 << 1 << 11 << "癸";
    QTest::newRow("main stem only") << main << 0 << 1 << 1 << "癸";
}

void TestChart::hiddenStemCounts() {
    QFETCH(int, count);
    QFETCH(int, daysAfter);
    QFETCH(int, minutesShift);
    QFETCH(int, monthDay);
    QFETCH(QString, yearHidden);
    Settings s;
    s.hiddenCount = static_cast<HiddenCount>(count);
    const Chart c =
        makeChart(minutesFrom(sectionalTerms(1984)[4].jst, daysAfter * 1440 + minutesShift * 5), s);
    QCOMPARE(c.monthDay, monthDay);
    QCOMPARE(qs(stemName(c.columns[YearCol].hiddenStem)), yearHidden);
    // One count for all four branches, and each star read against the day stem.
    for (int col : {DayCol, MonthCol, YearCol, HourCol}) {
        const Column& k = c.columns[static_cast<size_t>(col)];
        const int b = branchOf(k.pillar);
        const bool mainOnly = count == static_cast<int>(HiddenCount::MainOnly);
        QCOMPARE(k.hiddenStem, mainOnly ? mainHiddenStem(b) : hiddenStemOnDay(b, monthDay));
        QCOMPARE(k.hiddenStar, tenGod(stemOf(c.columns[DayCol].pillar), k.hiddenStem));
    }
}

void TestChart::luckDirectionAndStart_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("sex");
    QTest::addColumn<bool>("forward");
    const int m = static_cast<int>(Sex::Male);
    const int f = static_cast<int>(Sex::Female);
    QTest::newRow("yang year, man") << 1984 << m << true;
    QTest::newRow("yang year, woman") << 1984 << f << false;
    QTest::newRow("yin year, man") << 1985 << m << false;
    QTest::newRow("yin year, woman") << 1985 << f << true;
}

void TestChart::luckDirectionAndStart() {
    QFETCH(int, year);
    QFETCH(int, sex);
    QFETCH(bool, forward);
    const Birth b = birthAt(year, 5, 12, 23, 30, static_cast<Sex>(sex));
    const Chart c = makeChart(b, Settings{});
    QCOMPARE(c.forward, forward);
    const SectionalTerm& last = sectionalTerms(year)[4];
    const SectionalTerm& next = sectionalTerms(year)[5];
    const double birthJd =
        static_cast<double>(dateDayCount(year, 5, 12)) + 1721058.5 + (23.5 - 9) / 24;
    const double days = forward ? next.jdUt - birthJd : birthJd - last.jdUt;
    QVERIFY(qAbs(c.startDays - days) < 1e-6);
    QCOMPARE(c.startAge, roundedStartAge(days, AgeRounding::Nearest));
    QCOMPARE(c.startYears * 12 + c.startMonths, static_cast<int>(std::floor(days * 4)));
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(c.luck[k].pillar,
                 pillarStep(c.columns[MonthCol].pillar, forward ? k + 1 : -k - 1));
        QCOMPARE(c.luck[k].age, c.startAge + 10 * k);
    }
    // Without a time the whole days between the dates count.
    Birth noTime = b;
    noTime.hour.reset();
    noTime.minute.reset();
    const Chart d = makeChart(noTime, Settings{});
    const int64_t birthDay = dateDayCount(year, 5, 12);
    QCOMPARE(d.startDays,
             double(forward
                        ? dateDayCount(next.jst.year, next.jst.month, next.jst.day) - birthDay
                        : birthDay - dateDayCount(last.jst.year, last.jst.month, last.jst.day)));
    // No sex, no luck pillars.
    noTime.sex = Sex::None;
    QVERIFY(!makeChart(noTime, Settings{}).hasLuck);
}

void TestChart::startAgeRounding_data() {
    QTest::addColumn<double>("days");
    QTest::addColumn<int>("nearest");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("up");
    QTest::newRow("23.9 days") << 23.9 << 8 << 7 << 8;
    QTest::newRow("22.4 days") << 22.4 << 7 << 7 << 8;
    QTest::newRow("exactly 21 days") << 21.0 << 7 << 7 << 7;
    QTest::newRow("4.5 days, a half year") << 4.5 << 2 << 1 << 2;
    QTest::newRow("half a day is still 1") << 0.5 << 1 << 1 << 1;
    QTest::newRow("31 days") << 31.0 << 10 << 10 << 11;
}

void TestChart::startAgeRounding() {
    QFETCH(double, days);
    QFETCH(int, nearest);
    QFETCH(int, down);
    QFETCH(int, up);
    QCOMPARE(roundedStartAge(days, AgeRounding::Nearest), nearest);
    QCOMPARE(roundedStartAge(days, AgeRounding::Down), down);
    QCOMPARE(roundedStartAge(days, AgeRounding::Up), up);
}

void TestChart::clockFixes() {
    // Tokyo, 139.75°E, is 19 minutes ahead of 135°E: 22:45 JST reads as 23:04, the 子 hour.
    Settings s;
    s.clockFix = ClockFix::LocalMean;
    s.longitude = 139.75;
    const Chart c = makeChart(birthAt(2000, 1, 1, 22, 45), s);
    QCOMPARE(c.readHour, 23);
    QCOMPARE(c.readMinute, 4);
    QCOMPARE(name(c.columns[HourCol].pillar), QStringLiteral("甲子"));
    // West of 135°E early in the morning, the clock reads on the previous day.
    s.longitude = 130.0;
    const Chart w = makeChart(birthAt(2000, 1, 2, 0, 10), s);
    QCOMPARE(w.readDay, 1);
    QCOMPARE(w.readHour, 23);
    QCOMPARE(name(w.columns[DayCol].pillar), QStringLiteral("戊午"));
    // Year and month follow the instant, not the fixed clock.
    QCOMPARE(w.columns[MonthCol].pillar,
             makeChart(birthAt(2000, 1, 2, 0, 10), Settings{}).columns[MonthCol].pillar);
    // The equation of time: about +16.4 min early in November, -14.2 min in mid-February.
    QVERIFY(qAbs(equationOfTime(dateDayCount(1984, 11, 3), 3) - 16.4) < 0.5);
    QVERIFY(qAbs(equationOfTime(dateDayCount(1984, 2, 11), 3) + 14.2) < 0.5);
    s.clockFix = ClockFix::LocalMeanAndEquation;
    s.longitude = 135.0;
    const Chart e = makeChart(birthAt(1984, 11, 3, 12, 0), s);
    QCOMPARE(e.readHour * 60 + e.readMinute, 12 * 60 + 16);
}

void TestChart::summerTime() {
    // 1949-05-10 01:30 on the summer-time clock is 00:30 JST.
    Birth b = birthAt(1949, 5, 10, 1, 30);
    b.inSummerTime = true;
    const Chart noted = makeChart(b, Settings{});
    QCOMPARE(branchOf(noted.columns[HourCol].pillar), 1); // 丑: the clock as given
    QVERIFY(qs(headerLines(noted).back()).contains(QStringLiteral("夏時刻の期間です")));
    QVERIFY(qs(headerLines(noted).front()).contains(QStringLiteral("01:30 (夏時刻)")));
    Settings s;
    s.summerTimeFix = true;
    const Chart fixed = makeChart(b, s);
    QCOMPARE(branchOf(fixed.columns[HourCol].pillar), 0); // 子
    // 00:20 on the summer clock is 23:20 JST of the day before.
    b.hour = 0;
    b.minute = 20;
    const Chart back = makeChart(b, s);
    QCOMPARE(back.readDay, 9);
    QCOMPARE(back.columns[DayCol].pillar, dayIndex(dateDayCount(1949, 5, 9)));
    // Outside a summer-time period the fix changes nothing.
    b.inSummerTime = false;
    QCOMPARE(makeChart(b, s).columns[HourCol].pillar,
             makeChart(b, Settings{}).columns[HourCol].pillar);
}

void TestChart::agreesWithTheMainCalculation() {
    // Without a time the chart's pillars are the main window's after 年節入り, every day of
    // two years and of a few January and February spans.
    CalcState s;
    FakeForm f{s};
    formLoadStart(s, f);
    QList<std::array<int, 3>> dates;
    for (int64_t d = dateDayCount(1983, 12, 20); d <= dateDayCount(1985, 12, 31); ++d) {
        const Date date = dateOf(d);
        dates.append({date.y, date.m, date.d});
    }
    for (int y : {1900, 1950, 2025, 2100}) {
        for (int m : {1, 2}) {
            for (int d = 1; d <= 8; ++d)
                dates.append({y, m, d});
        }
    }
    // The day before and the day of every 節 date of the years the main window has its own
    // table of solar-term days for: each table day must be the date of the chart's 節 moment.
    for (int32_t y = SolarTermFirstYear; y <= SolarTermLastYear; ++y) {
        for (const SectionalTerm& t : sectionalTerms(y)) {
            const int64_t on = dateDayCount(t.jst.year, t.jst.month, t.jst.day);
            for (int64_t d : {on - 1, on}) {
                const Date date = dateOf(d);
                dates.append({date.y, date.m, date.d});
            }
        }
    }
    for (const auto& [y, m, d] : dates) {
        f.texts[Ctl::TYMD] = u16(QStringLiteral("%1 %2 %3").arg(y).arg(m).arg(d));
        TYMD_KeyDown(s, f, KeyEnter, 0); // Enter, then 年節入り
        STIRY_Click(s, f);
        const Chart c = makeChart(birthAt(y, m, d), Settings{});
        const QString tag = QStringLiteral("%1-%2-%3").arg(y).arg(m).arg(d);
        QVERIFY2(c.columns[YearCol].pillar == s.YKNS, qPrintable(tag));
        QVERIFY2(c.columns[MonthCol].pillar == s.MKNS, qPrintable(tag));
        QVERIFY2(c.columns[DayCol].pillar == s.DKNS, qPrintable(tag));
    }
}

void TestChart::invalidBirths_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::newRow("month 13") << 1984 << 13 << 1 << -1;
    QTest::newRow("February 30") << 1984 << 2 << 30 << -1;
    QTest::newRow("29 February of a common year") << 1983 << 2 << 29 << -1;
    QTest::newRow("day 0") << 1984 << 5 << 0 << -1;
    QTest::newRow("hour 24") << 1984 << 5 << 12 << 24;
    QTest::newRow("before the computed years") << 1582 << 12 << 31 << -1;
    QTest::newRow("after the computed years") << 2200 << 1 << 1 << -1;
    QTest::newRow("before the first computed 節") << 1583 << 1 << 2 << -1;
    QTest::newRow("after the last computed 節") << 2199 << 12 << 31 << -1;
}

void TestChart::invalidBirths() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, hour);
    Birth b = birthAt(year, month, day);
    if (hour >= 0) {
        b.hour = hour;
        b.minute = 0;
    }
    QVERIFY_THROWS_EXCEPTION(ChartError, makeChart(b, Settings{}));
    // The last days that can be charted still work.
    QCOMPARE(makeChart(birthAt(2199, 12, 1), Settings{}).columns[YearCol].pillar, yearIndex(2199));
}

void TestChart::textForms() {
    const Chart c = makeChart(birthAt(1984, 5, 12, 23, 30, Sex::Male), Settings{});
    const SectionalTerm& term = sectionalTerms(1984)[4];
    const SectionalTerm& next = sectionalTerms(1984)[5];
    const QStringList row = qs(tsvRow(c)).split(QLatin1Char('\t'));
    const QStringList header = qs(tsvHeader()).split(QLatin1Char('\t'));
    QCOMPARE(row.size(), header.size());
    auto field = [&](const char* n) { return row[header.indexOf(QLatin1String(n))]; };
    QCOMPARE(field("year"), QStringLiteral("甲子"));
    QCOMPARE(field("month"), QStringLiteral("己巳"));
    QCOMPARE(field("day"), QStringLiteral("丙午"));
    QCOMPARE(field("hour"), QStringLiteral("庚子")); // the next day 丁未 gives the 子 hour 庚子
    QCOMPARE(field("tsuhen"), QStringLiteral("偏印/傷官/偏財"));
    QCOMPARE(field("zokan"), QStringLiteral("壬庚丙壬")); // day 8 of 立夏
    QCOMPARE(field("zokan_tsuhen"), QStringLiteral("偏官/偏財/比肩/偏官"));
    QCOMPARE(field("unsei"), QStringLiteral("胎/建禄/帝旺/胎"));
    QCOMPARE(field("nayin"), QStringLiteral("海中金/大林木/天河水/壁上土"));
    QCOMPARE(field("kuubou_day"), QStringLiteral("寅卯"));
    QCOMPARE(field("kuubou_year"), QStringLiteral("戌亥"));
    QCOMPARE(field("direction"), QStringLiteral("順行"));
    QCOMPARE(field("ritsuun_days"), QString::number(c.startDays, 'f', 4));
    QCOMPARE(field("ritsuun"), QString::number(c.startAge));
    QCOMPARE(field("dayun"), QStringLiteral("庚午 辛未 壬申 癸酉 甲戌 乙亥 丙子 丁丑 戊寅 己卯"));
    const JstMoment& t = term.jst;
    QCOMPARE(field("setsuiri"), QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month,
                                                  t.day, t.hour, t.minute, t.second));
    QCOMPARE(field("next_setsuiri").left(10),
             QStringLiteral("1984-06-0") + QString::number(next.jst.day));

    // The 節 of the month and the next, and the luck pillars' start: 23.9 days to 芒種.
    QCOMPARE(qs(headerLines(c)[1]),
             QStringLiteral("節入り 立夏 1984-05-05 16:50　次 芒種 1984-06-05 21:08　(8日目)"));
    QCOMPARE(qs(luckLine(c)), QStringLiteral("順行 立運 8歳 (7年11ヶ月, 1992年5月から)"));

    // The copied text holds the same cells.
    const QString text = qs(chartText(c, Today{2026, 12, 13}));
    QVERIFY(text.contains(QStringLiteral("蔵干\t壬\t丙\t庚\t壬\n")));
    QVERIFY(text.contains(QStringLiteral("空亡 日 寅卯・年 戌亥　日干 丙 (陽)\n")));
    QVERIFY(text.contains(QStringLiteral("▶\t2026\t42\t丙午\t比肩\t帝旺\t\n")));
    QVERIFY(text.contains(QStringLiteral("\t2036\t52\t丙辰\t比肩\t冠帯\t\n月運 (2026)\n")));
    // The months end the text, the one holding the reading day marked.
    QVERIFY(text.contains(QStringLiteral("\n▶\t子月\t2026-12-07 11:52\t庚子\t")));
    // Without a time or a sex, the hour fields and the luck fields stay empty.
    const QStringList bare =
        qs(tsvRow(makeChart(birthAt(1984, 5, 12), Settings{}))).split(QLatin1Char('\t'));
    QCOMPARE(bare[header.indexOf(QLatin1String("hour"))], QString());
    QCOMPARE(bare[header.indexOf(QLatin1String("zokan"))].size(), 3);
    QCOMPARE(bare[header.indexOf(QLatin1String("dayun"))], QString());
}

void TestChart::textsIgnoreACommaDecimalLocale() {
    // A German locale made for this test (localedef, from the locales package) in a folder of its
    // own, found through LOCPATH: the C library then writes 1,5 for 1.5.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString where = dir.filePath(QStringLiteral("de_DE.UTF-8"));
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), where});
    QVERIFY2(localedef.waitForFinished(60000) && localedef.exitCode() == 0,
             "localedef could not make de_DE.UTF-8 (install the locales package)");
    const QByteArray oldPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    const std::string oldLocale = std::setlocale(LC_ALL, nullptr);
    QVERIFY(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr);
    std::array<char, 16> probe{};
    std::snprintf(probe.data(), probe.size(), "%.1f", 1.5);
    const QString probeText = QString::fromLatin1(probe.data());

    Settings fixed;
    fixed.clockFix = ClockFix::LocalMean;
    fixed.longitude = 139.5;
    const Chart c = makeChart(birthAt(1984, 5, 12, 23, 30, Sex::Male), fixed);
    const QString row = qs(tsvRow(c));
    const QString text = qs(chartText(c, Today{2026, 12, 13}));
    std::setlocale(LC_ALL, oldLocale.c_str());
    if (oldPath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", oldPath);

    QCOMPARE(probeText, QStringLiteral("1,5")); // the locale was in force
    const QStringList fields = row.split(QLatin1Char('\t'));
    const QString days =
        fields[qs(tsvHeader()).split(QLatin1Char('\t')).indexOf(QStringLiteral("ritsuun_days"))];
    QCOMPARE(days, QString::number(c.startDays, 'f', 4));
    QVERIFY2(days.contains(QLatin1Char('.')) && !row.contains(QLatin1Char(',')), qPrintable(row));
    QVERIFY2(text.contains(QStringLiteral("東経139.50°")), qPrintable(text));
}

void TestChart::clockTimeForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hour"); // -1: refused
    QTest::addColumn<int>("minute");
    QTest::newRow("H:MM") << "9:05" << 9 << 5;
    QTest::newRow("HH:MM") << "09:05" << 9 << 5;
    QTest::newRow("last minute") << "23:59" << 23 << 59;
    QTest::newRow("out of range, as written") << "24:60" << 24 << 60;
    QTest::newRow("sign") << "+9:05" << -1 << 0;
    QTest::newRow("minus") << "-1:30" << -1 << 0;
    QTest::newRow("one minute digit") << "9:5" << -1 << 0;
    QTest::newRow("three minute digits") << "9:005" << -1 << 0;
    QTest::newRow("three hour digits") << "123:00" << -1 << 0;
    QTest::newRow("no hour") << ":05" << -1 << 0;
    QTest::newRow("seconds") << "9:05:00" << -1 << 0;
    QTest::newRow("blank after") << "9:05 " << -1 << 0;
    QTest::newRow("blank inside") << "9: 05" << -1 << 0;
    QTest::newRow("full-width digit") << "９:05" << -1 << 0;
    QTest::newRow("full-width colon") << "9：05" << -1 << 0;
    QTest::newRow("no colon") << "905" << -1 << 0;
    QTest::newRow("empty") << "" << -1 << 0;
}

void TestChart::clockTimeForms() {
    QFETCH(QString, text);
    QFETCH(int, hour);
    QFETCH(int, minute);
    const auto t = parseClockTime(u16(text));
    QCOMPARE(t.has_value(), hour >= 0);
    if (t) {
        QCOMPARE(t->hour, hour);
        QCOMPARE(t->minute, minute);
    }
}

namespace {

const std::array<SectionalTerm, 12>& noCrossing(int32_t) {
    throw std::logic_error("no crossing in the window");
}
const std::array<SectionalTerm, 12>& noSuchYear(int32_t year) {
    return sectionalTerms(year + 1000); // beyond the computed years: std::out_of_range
}

} // namespace

void TestChart::failuresBecomeChartErrors() {
    // What the astronomy throws leaves makeChart as the chart's own error with a Japanese text.
    for (TermsOfYear terms : {&noCrossing, &noSuchYear}) {
        try {
            (void)makeChart(birthAt(1984, 5, 12, 12, 0), Settings{}, terms);
            QFAIL("no error");
        } catch (const ChartError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("命式: 節の時刻を求められませんでした"));
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QStringLiteral("escaped: ") + QString::fromUtf8(e.what())));
        }
    }
    // The chart's own errors keep their message.
    QVERIFY_THROWS_EXCEPTION(ChartError, makeChart(birthAt(1582, 6, 1), Settings{}, &noCrossing));
}

QTEST_GUILESS_MAIN(TestChart)
#include "test_chart.moc"
