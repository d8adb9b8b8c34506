// The chart window driven through the main window and its own controls with real events:
// opening with F9, typing a time, choosing 女, following a new calculation, the settings menu
// and its stored choices, copying, and the messages for what cannot be charted.
#include "chart_settings.h"
#include "chart_text.h"
#include "chart_window.h"
#include "program_run.h"
#include "ruvo_window.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace ruvo;
using namespace ruvo::test;

namespace {

struct Window {
    QTemporaryDir dir;
    QTemporaryDir config;
    std::unique_ptr<RUVO> w;

    Window() {
        // The chart settings go to this test's own configuration folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        w = std::make_unique<RUVO>(dir.path());
        w->setEndProgramAction([] {});
        w->show();
        if (!QTest::qWaitForWindowActive(w.get())) qFatal("window did not become active");
    }
    QLineEdit* dateBox() const { return qobject_cast<QLineEdit*>(w->control(Ctl::TYMD)); }
    void enter(const QString& date) {
        // The offscreen platform does not move the activation back by itself.
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get())) qFatal("main window did not become active");
        dateBox()->setFocus();
        dateBox()->clear();
        QTest::keyClicks(dateBox(), date);
        QTest::keyClick(dateBox(), Qt::Key_Return);
    }
    ChartWindow* openChart() {
        QTest::keyClick(dateBox(), Qt::Key_F9);
        ChartWindow* c = w->chartWindow();
        if (c == nullptr || !QTest::qWaitForWindowExposed(c)) return nullptr;
        return c;
    }
    template <typename T> static T* find(ChartWindow* c, const char* name) {
        return c->findChild<T*>(QString::fromLatin1(name));
    }
    static QString cell(ChartWindow* c, const char* table, int row, int column) {
        const QTableWidgetItem* item = find<QTableWidget>(c, table)->item(row, column);
        return item == nullptr ? QString() : item->text();
    }
    // The pillar of a grid column: its stem and branch rows.
    static QString pillar(ChartWindow* c, int column) {
        return cell(c, "Grid", 1, column) + cell(c, "Grid", 2, column);
    }
    static QString label(ChartWindow* c, const char* name) { return find<QLabel>(c, name)->text(); }
};

// The program's standard output and status for arguments and an input.
Run runProgram(const QStringList& args, const QByteArray& input = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return runProcess(QStringLiteral(RUVO_PROGRAM), args, input, env);
}

} // namespace

class TestChartWindow : public QObject {
    Q_OBJECT
private slots:
    void openTypeChooseFollowAndCopy();
    void beforeAnyCalculation();
    void settingsMenuIsStored();
    void whatCannotBeCharted();
    void summerTimeIsNoted();
    void commandLineGivesTheWindowsChart();
    void commandLineBatch();
};

void TestChartWindow::openTypeChooseFollowAndCopy() {
    Window t;
    t.enter(QStringLiteral("1984 5 12"));
    ChartWindow* c = t.openChart();
    QVERIFY(c != nullptr);
    QCOMPARE(c->windowTitle(), QStringLiteral("命式"));
    QVERIFY(!c->isModal());
    QCOMPARE(Window::pillar(c, chart::DayCol), QStringLiteral("丙午"));
    QCOMPARE(Window::pillar(c, chart::MonthCol), QStringLiteral("己巳"));
    QCOMPARE(Window::pillar(c, chart::YearCol), QStringLiteral("甲子"));
    QCOMPARE(Window::pillar(c, chart::HourCol), QString()); // no time yet
    QCOMPARE(Window::cell(c, "Grid", 0, chart::DayCol), QStringLiteral("日主"));
    QCOMPARE(Window::label(c, "LLuck"), QStringLiteral("大運 性別の指定なし"));
    QCOMPARE(Window::label(c, "LVoid"), QStringLiteral("空亡 日 寅卯・年 戌亥　日干 丙 (陽)"));

    // A time gives the hour pillar (夜子時: 23:30 takes the next day's stem).
    auto* time = Window::find<QLineEdit>(c, "TTime");
    QTest::keyClicks(time, QStringLiteral("23:30"));
    QCOMPARE(Window::pillar(c, chart::HourCol), QStringLiteral("庚子"));
    QCOMPARE(Window::cell(c, "Grid", 3, chart::HourCol), QStringLiteral("壬"));

    // 女 in a yang year counts backward.
    auto* woman = Window::find<QAbstractButton>(c, "Sex2");
    QTest::mouseClick(woman, Qt::LeftButton);
    QVERIFY(woman->isChecked());
    QVERIFY(Window::label(c, "LLuck").startsWith(QStringLiteral("大運 逆行 立運 ")));
    QCOMPARE(Window::cell(c, "LuckTable", 1, 0), QStringLiteral("戊辰"));
    QCOMPARE(Window::cell(c, "LuckTable", 1, 9), QStringLiteral("己未"));

    // A new calculation in the main window: the chart follows, keeping time and sex.
    t.enter(QStringLiteral("1985 5 12"));
    QCOMPARE(Window::pillar(c, chart::YearCol), QStringLiteral("乙丑"));
    QVERIFY(!Window::pillar(c, chart::HourCol).isEmpty());
    QVERIFY(Window::label(c, "LLuck").startsWith(QStringLiteral("大運 順行 立運 ")));
    // The solar-term commands calculate too: F6 on 1985 2 1 keeps the 甲子 year, so does the chart.
    t.enter(QStringLiteral("1985 2 1"));
    QTest::keyClick(t.dateBox(), Qt::Key_F6);
    QCOMPARE(Window::pillar(c, chart::YearCol), QStringLiteral("甲子"));
    QCOMPARE(t.w->state().YKNS, c->chart()->columns[chart::YearCol].pillar);

    // コピー puts the chart's text on the clipboard.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(Window::find<QPushButton>(c, "BCopy"), Qt::LeftButton);
    chart::Birth b;
    b.year = 1985;
    b.month = 2;
    b.day = 1;
    b.hour = 23;
    b.minute = 30;
    b.sex = chart::Sex::Female;
    const QString expected =
        qs(chart::chartText(chart::makeChart(b, chart::Settings{}), ChartWindow::today()));
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QVERIFY(expected.contains(QStringLiteral("\n天干\t")));
    QCOMPARE(Window::label(c, "LChartMsg"), QStringLiteral("命式をクリップボードにコピーしました"));

    // A half-typed time keeps the chart and says what the box takes.
    time->clear();
    QTest::keyClicks(time, QStringLiteral("25:00"));
    QVERIFY(Window::label(c, "LChartMsg").startsWith(QStringLiteral("時刻は HH:MM")));
    QVERIFY(c->chart().has_value());
    // Emptying the box takes the hour pillar away.
    time->clear();
    QCOMPARE(Window::pillar(c, chart::HourCol), QString());

    // 閉じる hides the window; F9 brings it back as it was.
    QTest::mouseClick(Window::find<QPushButton>(c, "BClose"), Qt::LeftButton);
    QVERIFY(c->isHidden());
    QCOMPARE(t.openChart(), c);
    QVERIFY(woman->isChecked());
}

void TestChartWindow::beforeAnyCalculation() {
    Window t;
    ChartWindow* c = t.openChart();
    QVERIFY(c != nullptr);
    QVERIFY(!c->chart().has_value());
    QVERIFY(
        Window::label(c, "LChartMsg").startsWith(QStringLiteral("メインウィンドウで日付を計算")));
    t.enter(QStringLiteral("2000 1 1"));
    QCOMPARE(Window::pillar(c, chart::DayCol), QStringLiteral("戊午"));
}

void TestChartWindow::settingsMenuIsStored() {
    Window t;
    t.enter(QStringLiteral("2000 1 1"));
    ChartWindow* c = t.openChart();
    QTest::keyClicks(Window::find<QLineEdit>(c, "TTime"), QStringLiteral("23:30"));
    QCOMPARE(Window::pillar(c, chart::DayCol), QStringLiteral("戊午"));
    Window::find<QAction>(c, "lateRat1")->trigger(); // 23時で日替わり
    QCOMPARE(Window::pillar(c, chart::DayCol), QStringLiteral("己未"));
    QVERIFY(Window::label(c, "LHeader").contains(QStringLiteral("子の刻: 23時で日替わり")));
    Window::find<QAction>(c, "ageRounding2")->trigger(); // 切り上げ
    Window::find<QAction>(c, "summerFix")->trigger();

    // Stored in the user's configuration, read back by the next window; RUVO.INI untouched.
    const chart::Settings stored = loadChartSettings();
    QCOMPARE(stored.lateRat, chart::LateRat::DayAt23);
    QCOMPARE(stored.ageRounding, chart::AgeRounding::Up);
    QVERIFY(stored.summerTimeFix);
    QVERIFY(!QFile::exists(t.dir.filePath(QStringLiteral("RUVO.INI"))));
    ChartWindow again;
    again.setDate(2000, 1, 1);
    QVERIFY(Window::find<QAction>(&again, "lateRat1")->isChecked());
    QVERIFY(Window::find<QAction>(&again, "summerFix")->isChecked());

    // The longitude box works with the clock fix only.
    auto* lon = Window::find<QWidget>(c, "Longitude");
    QVERIFY(!lon->isEnabled());
    Window::find<QAction>(c, "clockFix1")->trigger();
    QVERIFY(lon->isEnabled());
}

void TestChartWindow::whatCannotBeCharted() {
    Window t;
    ChartWindow* c = t.openChart();
    t.enter(QStringLiteral("1984 2 30"));
    QVERIFY(!c->chart().has_value());
    QCOMPARE(Window::label(c, "LChartMsg"), QStringLiteral("命式: 暦にない日付です"));
    QCOMPARE(Window::pillar(c, chart::DayCol), QString());
    QVERIFY(c->chartText().isEmpty());
    t.enter(QStringLiteral("1200 5 5"));
    QVERIFY(Window::label(c, "LChartMsg").startsWith(QStringLiteral("命式は1583年")));
    t.enter(QStringLiteral("1984 5 12"));
    QVERIFY(c->chart().has_value());
    QVERIFY(Window::label(c, "LChartMsg").isEmpty());
}

void TestChartWindow::summerTimeIsNoted() {
    // Japan kept summer time in 1948–51; the time-zone data knows its periods.
    QVERIFY(inJapanSummerTime(1949, 7, 1, 12, 0));
    QVERIFY(inJapanSummerTime(1948, 9, 11, 23, 30));
    QVERIFY(!inJapanSummerTime(1948, 9, 12, 0, 30)); // the hour repeated counts as standard
    QVERIFY(!inJapanSummerTime(1948, 5, 1, 23, 30));
    QVERIFY(inJapanSummerTime(1951, 9, 8, std::nullopt, std::nullopt));
    QVERIFY(!inJapanSummerTime(1952, 7, 1, 12, 0));

    Window t;
    t.enter(QStringLiteral("1949 7 1"));
    ChartWindow* c = t.openChart();
    QVERIFY(Window::label(c, "LHeader").contains(QStringLiteral("夏時刻の期間です")));
    t.enter(QStringLiteral("1953 7 1"));
    QVERIFY(!Window::label(c, "LHeader").contains(QStringLiteral("夏時刻")));

    // For the user's guide: the window as it looks, when asked for.
    const QByteArray shot = qgetenv("RUVO_CHART_SCREENSHOT");
    if (!shot.isEmpty()) {
        t.enter(QStringLiteral("1984 5 12"));
        QTest::keyClicks(Window::find<QLineEdit>(c, "TTime"), QStringLiteral("23:30"));
        QTest::mouseClick(Window::find<QAbstractButton>(c, "Sex1"), Qt::LeftButton);
        QVERIFY(c->grab().save(QString::fromLocal8Bit(shot)));
    }
}

void TestChartWindow::commandLineGivesTheWindowsChart() {
    Window t;
    t.enter(QStringLiteral("1984 5 12"));
    ChartWindow* c = t.openChart();
    QTest::keyClicks(Window::find<QLineEdit>(c, "TTime"), QStringLiteral("23:30"));
    QTest::mouseClick(Window::find<QAbstractButton>(c, "Sex1"), Qt::LeftButton);
    QTest::mouseClick(Window::find<QPushButton>(c, "BCopy"), Qt::LeftButton);
    const QByteArray copied = QGuiApplication::clipboard()->text().toUtf8();

    // The same bytes as the copy.
    const Run text = runProgram({QStringLiteral("--chart"), QStringLiteral("1984 5 12 23:30"),
                                 QStringLiteral("--sex"), QStringLiteral("m")});
    QCOMPARE(text.status, 0);
    QCOMPARE(text.out, copied);

    // TSV: the values of the window's cells.
    const Run tsv = runProgram({QStringLiteral("--chart"), QStringLiteral("1984 5 12 23:30"),
                                QStringLiteral("--sex"), QStringLiteral("m"),
                                QStringLiteral("--format"), QStringLiteral("tsv")});
    QCOMPARE(tsv.status, 0);
    const QStringList lines = QString::fromUtf8(tsv.out).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3); // header, row, and the empty rest after the last LF
    const QStringList header = lines[0].split(QLatin1Char('\t'));
    QCOMPARE(header, QStringLiteral("year month day hour tsuhen zokan zokan_tsuhen unsei nayin "
                                    "kuubou_day kuubou_year direction ritsuun_days ritsuun dayun "
                                    "setsuiri next_setsuiri")
                         .split(QLatin1Char(' ')));
    const QStringList row = lines[1].split(QLatin1Char('\t'));
    QCOMPARE(row.size(), header.size());
    const std::array<int, 4> order{chart::YearCol, chart::MonthCol, chart::DayCol, chart::HourCol};
    QStringList pillars, hidden, hiddenStars, stages, nayin, stars;
    for (int col : order) {
        pillars << Window::pillar(c, col);
        if (col != chart::DayCol) stars << Window::cell(c, "Grid", 0, col);
        hidden << Window::cell(c, "Grid", 3, col);
        hiddenStars << Window::cell(c, "Grid", 4, col);
        stages << Window::cell(c, "Grid", 5, col);
        nayin << Window::cell(c, "Grid", 6, col);
    }
    QCOMPARE(row.mid(0, 4), pillars);
    QCOMPARE(row[4], stars.join(QLatin1Char('/')));
    QCOMPARE(row[5], hidden.join(QString()));
    QCOMPARE(row[6], hiddenStars.join(QLatin1Char('/')));
    QCOMPARE(row[7], stages.join(QLatin1Char('/')));
    QCOMPARE(row[8], nayin.join(QLatin1Char('/')));
    QVERIFY(
        Window::label(c, "LVoid")
            .startsWith(QStringLiteral("空亡 日 ") + row[9] + QStringLiteral("・年 ") + row[10]));
    QVERIFY(Window::label(c, "LLuck")
                .startsWith(QStringLiteral("大運 ") + row[11] + QStringLiteral(" 立運 ") + row[13] +
                            QStringLiteral("歳")));
    QStringList luck;
    for (int k = 0; k < 10; ++k)
        luck << Window::cell(c, "LuckTable", 1, k);
    QCOMPARE(row[14], luck.join(QLatin1Char(' ')));
    QVERIFY(Window::label(c, "LHeader").contains(QStringLiteral("立夏 ") + row[15].left(16)));
    QVERIFY(Window::label(c, "LHeader").contains(QStringLiteral("芒種 ") + row[16].left(16)));
    QCOMPARE(row[12], QString::number(c->chart()->startDays, 'f', 4));

    // A setting named on the command line: 23時で日替わり moves the day as the menu does.
    Window::find<QAction>(c, "lateRat1")->trigger();
    const Run at23 = runProgram({QStringLiteral("--chart"), QStringLiteral("1984 5 12 23:30"),
                                 QStringLiteral("--sex"), QStringLiteral("m"),
                                 QStringLiteral("--late-rat"), QStringLiteral("day23")});
    QCOMPARE(at23.out, c->chartText().toUtf8());
}

void TestChartWindow::commandLineBatch() {
    const QByteArray input = "1984 5 12 23:30 M\n"
                             "1985 2 1 F\n"
                             "junk\n"
                             "1984 2 30\n"
                             "1984 5 12\n";
    const Run r = runProgram({QStringLiteral("--batch"), QStringLiteral("--chart"),
                              QStringLiteral("--format"), QStringLiteral("tsv")},
                             input);
    QCOMPARE(r.status, 1); // some lines could not be charted
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 7);
    QVERIFY(lines[0].startsWith(QStringLiteral("year\tmonth\t")));
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(lines[k].count(QLatin1Char('\t')), lines[0].count(QLatin1Char('\t')));
    const Run one = runProgram({QStringLiteral("--chart"), QStringLiteral("1984 5 12 23:30"),
                                QStringLiteral("--sex"), QStringLiteral("m"),
                                QStringLiteral("--format"), QStringLiteral("tsv")});
    QCOMPARE(lines[1], QString::fromUtf8(one.out).split(QLatin1Char('\n'))[1]);
    // Before 立春 the year is still 甲子 (yang), so a woman counts backward.
    QVERIFY(lines[2].startsWith(QStringLiteral("甲子\t丁丑\t辛未\t\t")));
    QVERIFY(lines[2].contains(QStringLiteral("\t逆行\t")));
    QVERIFY(lines[3].startsWith(QStringLiteral("命式: 「年 月 日")));
    QCOMPARE(lines[4].section(QLatin1Char('\t'), 0, 0), QStringLiteral("命式: 暦にない日付です"));
    // No time, no sex: the hour and the luck fields stay empty.
    const QStringList bare = lines[5].split(QLatin1Char('\t'));
    QCOMPARE(bare[3], QString());
    QCOMPARE(bare.mid(11, 4), (QStringList{QString(), QString(), QString(), QString()}));
    QVERIFY(!bare[15].isEmpty());

    // Without --format: the charts as text, an empty line between them; all good gives 0.
    const Run text = runProgram({QStringLiteral("--batch"), QStringLiteral("--chart")},
                                "1984 5 12\n1985 2 1 F\n");
    QCOMPARE(text.status, 0);
    QCOMPARE(text.out.count("命式\n"), 2);
    QVERIFY(text.out.contains("\n\n命式\n生年月日 1985年2月1日 時刻なし 女\n"));

    // Unusable arguments.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--chart")},
          QStringList{QStringLiteral("--chart"), QStringLiteral("1984 5 12"),
                      QStringLiteral("--sex"), QStringLiteral("x")},
          QStringList{QStringLiteral("--record"), QStringLiteral("1984 5 12"),
                      QStringLiteral("--sex"), QStringLiteral("m")},
          QStringList{QStringLiteral("--chart"), QStringLiteral("1984 5 12"),
                      QStringLiteral("--format"), QStringLiteral("record")},
          QStringList{QStringLiteral("--chart"), QStringLiteral("1984 5 12"),
                      QStringLiteral("--correction"), QStringLiteral("year")}}) {
        QCOMPARE(runProgram(args).status, 2);
    }
}

QTEST_MAIN(TestChartWindow)
#include "test_chart_window.moc"
