// The chart window driven through the main window and its own controls with real events:
// opening with F9, typing a time, choosing 女, one person at a time when the main window moves
// to a new date, the notes at a 節 boundary and in the summer-time hours, the line about the main
// window's pillars, the reading year, the settings menu and its stored choices, copying, the
// keys, the palette's highlight, the fit on small screens, printing and the PDF page, the
// messages for what cannot be charted, and the reading aids: the 五行 picture on the first
// screen, the grid's 空亡 row, the relations of a chosen 大運 or 年運, the 月運 tab and the
// relation settings.
#include "births.h"
#include "chart_page.h"
#include "chart_settings.h"
#include "chart_text.h"
#include "chart_window.h"
#include "dark_palette.h"
#include "fixtures.h"
#include "program_run.h"
#include "reading_aids.h"
#include "ruvo_window.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

using namespace ruvo;
using namespace ruvo::test;

namespace {

// The chart settings of a test go to a configuration folder of its own, made before the window.
struct ConfigFolder {
    QTemporaryDir config;
    ConfigFolder() {
        // The chart settings go to this test's own configuration folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }
};

// The shared window fixture with the chart window's helpers.
struct ChartFixture : ConfigFolder, Window {
    void enter(const QString& date) {
        // The offscreen platform does not move the activation back by itself.
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get())) qFatal("main window did not become active");
        dateBox()->setFocus();
        Window::enter(date);
    }
    // A key of the main window's menus, pressed in its date box.
    void mainKey(Qt::Key k) {
        QApplication::setActiveWindow(w.get());
        QTest::keyClick(dateBox(), k);
    }
    ChartWindow* openChart() {
        QApplication::setActiveWindow(w.get());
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
    static void typeTime(ChartWindow* c, const QString& time) {
        auto* box = find<QLineEdit>(c, "TTime");
        box->clear();
        QTest::keyClicks(box, time);
    }
    static void choose(ChartWindow* c, const char* button) {
        QTest::mouseClick(find<QAbstractButton>(c, button), Qt::LeftButton);
    }
    // The window as a picture, once the layouts have followed the last change. The pictures of
    // the user's guide come from the RUVO_CHART_SCREENSHOT* variables, on a 1280×900 screen
    // (QT_QPA_PLATFORM=offscreen:configfile=tests/support/offscreen-1280x900.json) at
    // QT_SCALE_FACTOR 1 and 2.
    static bool shoot(ChartWindow* c, const QByteArray& path) {
        QTest::qWait(100);
        return c->grab().save(QString::fromLocal8Bit(path));
    }
    // A key pressed in the chart window where its focus is.
    static void key(ChartWindow* c, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QApplication::setActiveWindow(c);
        QWidget* at = c->focusWidget() != nullptr ? c->focusWidget() : c;
        QTest::keyClick(at, static_cast<Qt::Key>(k), m);
    }
};

// The program's standard output and status for arguments and an input.
Run runProgram(const QStringList& args, const QByteArray& input = {},
               QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return runProcess(QStringLiteral(RUVO_PROGRAM), args, input, env);
}

// The text of a PDF file, by pdftotext.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page of a PDF file as a grey image at 50 dpi, by pdftoppm.
QImage pdfImage(const QString& path, const QString& folder) {
    QProcess p;
    const QString stem = folder + QStringLiteral("/page");
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"),
             QStringLiteral("-singlefile"), path, stem});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QImage(stem + QStringLiteral(".pgm"));
}

// Whether a band of the given width along each edge of the page holds no ink.
bool marginsBlank(const QImage& page, int band) {
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const bool edge =
                x < band || y < band || x >= page.width() - band || y >= page.height() - band;
            if (edge && qGray(page.pixel(x, y)) < 200) return false;
        }
    }
    return true;
}

// The contrast ratio of two colours (1 to 21).
double contrast(const QColor& a, const QColor& b) {
    auto lum = [](const QColor& c) {
        auto ch = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestChartWindow : public QObject {
    Q_OBJECT
private slots:
    void openTypeChooseFollowAndCopy();
    void onePersonAtATime();
    void boundaryNotes();
    void summerClockReading();
    void mainWindowReading();
    void readingYear();
    void beforeAnyCalculation();
    void settingsMenuIsStored();
    void whatCannotBeCharted();
    void summerTimeIsNoted();
    void keysAndFocus();
    void darkPaletteHighlight();
    void fitsSmallScreens();
    void aidsOnTheFirstScreen();
    void gridVoidMarks();
    void selectedCellRelations();
    void monthTab();
    void elementPicture();
    void relationSettings();
    void pdfPage();
    void printDialog();
    void commandLineGivesTheWindowsChart();
    void commandLinePdfAndReadingYear();
    void commandLineBatch();
};

void TestChartWindow::openTypeChooseFollowAndCopy() {
    ChartFixture t;
    t.enter(QStringLiteral("1984 5 12"));
    ChartWindow* c = t.openChart();
    QVERIFY(c != nullptr);
    QCOMPARE(c->windowTitle(), QStringLiteral("命式"));
    QVERIFY(!c->isModal());
    QCOMPARE(ChartFixture::pillar(c, chart::DayCol), QStringLiteral("丙午"));
    QCOMPARE(ChartFixture::pillar(c, chart::MonthCol), QStringLiteral("己巳"));
    QCOMPARE(ChartFixture::pillar(c, chart::YearCol), QStringLiteral("甲子"));
    QCOMPARE(ChartFixture::pillar(c, chart::HourCol), QString()); // no time yet
    QCOMPARE(ChartFixture::cell(c, "Grid", 0, chart::DayCol), QStringLiteral("日主"));
    QCOMPARE(ChartFixture::label(c, "LLuck"), QStringLiteral("大運 性別の指定なし"));
    QCOMPARE(ChartFixture::label(c, "LVoid"),
             QStringLiteral("空亡 日 寅卯・年 戌亥　日干 丙 (陽)"));

    // A time gives the hour pillar (夜子時: 23:30 takes the next day's stem).
    ChartFixture::typeTime(c, QStringLiteral("23:30"));
    QCOMPARE(ChartFixture::pillar(c, chart::HourCol), QStringLiteral("庚子"));
    QCOMPARE(ChartFixture::cell(c, "Grid", 3, chart::HourCol), QStringLiteral("壬"));

    // 女 in a yang year counts backward; each luck cell shows its calendar years.
    ChartFixture::choose(c, "Sex2");
    QVERIFY(ChartFixture::find<QAbstractButton>(c, "Sex2")->isChecked());
    QVERIFY(ChartFixture::label(c, "LLuck").startsWith(QStringLiteral("大運 逆行 立運 ")));
    QCOMPARE(ChartFixture::cell(c, "LuckTable", 2, 0), QStringLiteral("戊辰"));
    QCOMPARE(ChartFixture::cell(c, "LuckTable", 2, 9), QStringLiteral("己未"));
    const int firstAge = ChartFixture::cell(c, "LuckTable", 0, 0).chopped(1).toInt();
    QCOMPARE(ChartFixture::cell(c, "LuckTable", 1, 0),
             QStringLiteral("%1–%2").arg(1984 + firstAge).arg(1984 + firstAge + 9));

    // コピー puts the chart's text on the clipboard.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(ChartFixture::find<QPushButton>(c, "BCopy"), Qt::LeftButton);
    const QString expected = qs(chart::chartText(
        chart::makeChart(birthAt(1984, 5, 12, 23, 30, chart::Sex::Female), chart::Settings{}),
        c->readingDay()));
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QVERIFY(expected.contains(QStringLiteral("\n天干\t")));
    QCOMPARE(ChartFixture::label(c, "LChartMsg"),
             QStringLiteral("命式をクリップボードにコピーしました"));

    // A half-typed time keeps the chart and says what the box takes.
    ChartFixture::typeTime(c, QStringLiteral("25:00"));
    QVERIFY(ChartFixture::label(c, "LChartMsg").startsWith(QStringLiteral("時刻は HH:MM")));
    QVERIFY(c->chart().has_value());
    // Emptying the box takes the hour pillar away.
    ChartFixture::find<QLineEdit>(c, "TTime")->clear();
    QCOMPARE(ChartFixture::pillar(c, chart::HourCol), QString());

    // 閉じる hides the window; F9 brings it back as it was.
    QTest::mouseClick(ChartFixture::find<QPushButton>(c, "BClose"), Qt::LeftButton);
    QVERIFY(c->isHidden());
    QCOMPARE(t.openChart(), c);
    QVERIFY(ChartFixture::find<QAbstractButton>(c, "Sex2")->isChecked());
}

void TestChartWindow::onePersonAtATime() {
    ChartFixture t;
    t.enter(QStringLiteral("1985 2 1"));
    ChartWindow* c = t.openChart();
    ChartFixture::typeTime(c, QStringLiteral("12:00"));
    ChartFixture::choose(c, "Sex2");
    QVERIFY(c->chart()->birth.sex == chart::Sex::Female);

    // The same date calculated again (F6, the year's 節入り rule) is the same person.
    t.mainKey(Qt::Key_F6);
    QCOMPARE(ChartFixture::find<QLineEdit>(c, "TTime")->text(), QStringLiteral("12:00"));
    QVERIFY(c->chart()->birth.sex == chart::Sex::Female);

    // A new date is a new person: the time and sex of the last one are gone, and it says so.
    t.enter(QStringLiteral("1990 8 20"));
    QCOMPARE(c->chart()->birth.year, 1990);
    QVERIFY(ChartFixture::find<QLineEdit>(c, "TTime")->text().isEmpty());
    QVERIFY(!c->chart()->birth.hour.has_value());
    QVERIFY(ChartFixture::find<QAbstractButton>(c, "Sex0")->isChecked());
    QVERIFY(!c->chart()->hasLuck);
    QCOMPARE(ChartFixture::pillar(c, chart::HourCol), QString());
    QCOMPARE(ChartFixture::label(c, "LChartMsg"),
             QStringLiteral("新しい日付です。時刻と性別を入れ直してください"));
    QVERIFY(ChartFixture::label(c, "LHeader").contains(QStringLiteral("時刻なし 性別なし")));
    // Typing the new person's data takes the message away.
    ChartFixture::typeTime(c, QStringLiteral("06:15"));
    QVERIFY(ChartFixture::label(c, "LChartMsg").isEmpty());
}

void TestChartWindow::boundaryNotes() {
    ChartFixture t;
    t.enter(QStringLiteral("2024 11 7"));
    ChartWindow* c = t.openChart();
    auto* notes = ChartFixture::find<QLabel>(c, "LNotes");
    ChartFixture::typeTime(c, QStringLiteral("07:19"));
    ChartFixture::choose(c, "Sex2");
    QVERIFY(notes->isVisible());
    QVERIFY2(notes->text().contains(QStringLiteral("立冬 2024-11-07 07:19:59　節入りまで 0分")),
             qPrintable(notes->text()));
    QVERIFY(notes->text().contains(QStringLiteral("節入り後なら 月柱 乙亥　大運 逆行 立運 ")));
    ChartFixture::typeTime(c, QStringLiteral("07:25"));
    QVERIFY(notes->text().contains(QStringLiteral("節入りから 5分")));
    QVERIFY(notes->text().contains(QStringLiteral("節入り前なら 月柱 甲戌")));
    ChartFixture::typeTime(c, QStringLiteral("09:00"));
    QVERIFY(notes->isHidden());

    // No time on the 節入り day: both months.
    t.enter(QStringLiteral("1984 5 5"));
    QVERIFY(notes->isVisible());
    QVERIFY(notes->text().contains(QStringLiteral("月柱は生まれた時刻で変わります")));
    QVERIFY(notes->text().contains(QStringLiteral("16:50 より前 月柱 戊辰")));
    QVERIFY(notes->text().contains(QStringLiteral("16:50 以後 月柱 己巳")));
    QVERIFY(c->chartText().contains(notes->text()));

    const QByteArray shot = qgetenv("RUVO_CHART_SCREENSHOT_BOUNDARY");
    if (!shot.isEmpty()) {
        t.enter(QStringLiteral("2024 2 4"));
        ChartFixture::typeTime(c, QStringLiteral("17:20"));
        ChartFixture::choose(c, "Sex1");
        QVERIFY(ChartFixture::shoot(c, shot));
    }
}

void TestChartWindow::summerClockReading() {
    ChartFixture t;
    t.enter(QStringLiteral("1948 9 12"));
    ChartWindow* c = t.openChart();
    auto* other = ChartFixture::find<QCheckBox>(c, "OtherReading");
    ChartFixture::typeTime(c, QStringLiteral("00:30"));
    // Without the summer-time fix the clock is read as it stands; nothing to toggle.
    QVERIFY(ChartFixture::label(c, "LNotes").contains(QStringLiteral("時計の時刻をそのまま")));
    QVERIFY(other->isHidden());
    ChartFixture::find<QAction>(c, "summerFix")->trigger();
    QVERIFY(other->isVisible());
    QVERIFY(ChartFixture::label(c, "LNotes").contains(QStringLiteral("読み: 標準時")));
    QVERIFY(!ChartFixture::label(c, "LHeader").contains(QStringLiteral("補正後の時刻")));
    // The other reading: the first pass of the repeated hour, summer time, an hour earlier.
    QTest::mouseClick(other, Qt::LeftButton);
    QVERIFY(other->isChecked());
    QVERIFY(ChartFixture::label(c, "LNotes").contains(QStringLiteral("読み: 夏時刻")));
    QVERIFY(ChartFixture::label(c, "LHeader")
                .contains(QStringLiteral("補正後の時刻 1948-09-11 23:30")));
    // The hour skipped when summer time began reads as standard time too, and the other way.
    t.enter(QStringLiteral("1948 5 2"));
    ChartFixture::typeTime(c, QStringLiteral("00:30"));
    QVERIFY(ChartFixture::label(c, "LNotes").contains(QStringLiteral("飛ばした時刻")));
    QVERIFY(ChartFixture::label(c, "LNotes").contains(QStringLiteral("読み: 標準時")));
    QCOMPARE(ChartFixture::pillar(c, chart::DayCol).size(), 2);
    const QString standardDay = ChartFixture::pillar(c, chart::DayCol);
    QVERIFY(!other->isChecked()); // a new date starts from the first reading
    QTest::mouseClick(other, Qt::LeftButton);
    QVERIFY(ChartFixture::label(c, "LHeader")
                .contains(QStringLiteral("補正後の時刻 1948-05-01 23:30")));
    QVERIFY(ChartFixture::pillar(c, chart::DayCol) != standardDay); // the day before
    // An ordinary hour has no toggle.
    ChartFixture::typeTime(c, QStringLiteral("03:00"));
    QVERIFY(other->isHidden());
    QVERIFY(ChartFixture::label(c, "LNotes").isEmpty());
}

void TestChartWindow::mainWindowReading() {
    ChartFixture t;
    // Enter alone: the main window's year is 甲子 on 1984-01-15; the chart's (before 立春) 癸亥.
    t.enter(QStringLiteral("1984 1 15"));
    ChartWindow* c = t.openChart();
    auto* line = ChartFixture::find<QLabel>(c, "LMainReading");
    QVERIFY(line->isVisible());
    QVERIFY2(line->text().contains(QStringLiteral("年柱 癸亥 (メインウィンドウ 甲子)")),
             qPrintable(line->text()));
    // F6 applies the year's 節入り rule in the main window: the year agrees now.
    t.mainKey(Qt::Key_F6);
    QVERIFY(!line->text().contains(QStringLiteral("年柱")));
    // A mid-month date agrees in both pillars: no line.
    t.enter(QStringLiteral("1984 5 20"));
    QVERIFY(line->isHidden());
}

void TestChartWindow::readingYear() {
    ChartFixture t;
    t.enter(QStringLiteral("1984 5 12"));
    ChartWindow* c = t.openChart();
    auto* year = ChartFixture::find<QSpinBox>(c, "ReadingYear");
    QCOMPARE(year->value(), ChartWindow::today().year);
    ChartFixture::choose(c, "Sex1");
    // Typed in the box: the yearly table and the marks follow the year 2000.
    year->setFocus();
    year->selectAll();
    QTest::keyClicks(year, QStringLiteral("2000"));
    QCOMPARE(year->value(), 2000);
    auto* years = ChartFixture::find<QTableWidget>(c, "YearTable");
    int marked = -1;
    for (int r = 0; r < years->rowCount(); ++r) {
        if (years->item(r, 0)->font().bold()) marked = r;
    }
    QVERIFY(marked >= 0);
    QCOMPARE(years->item(marked, 0)->text(), QStringLiteral("2000"));
    QCOMPARE(years->item(marked, 1)->text(), QStringLiteral("16歳"));
    QVERIFY(c->chartText().contains(QStringLiteral("\n▶\t2000\t16\t")));
    // The luck pillar marked is the one running at 16.
    auto* luck = ChartFixture::find<QTableWidget>(c, "LuckTable");
    for (int k = 0; k < 10; ++k) {
        const int age = luck->item(0, k)->text().chopped(1).toInt();
        QCOMPARE(luck->item(0, k)->font().bold(), age <= 16 && age + 10 > 16);
    }
    // A birth before 1900 is read for the year the person turned 30.
    t.enter(QStringLiteral("1590 3 3"));
    QCOMPARE(year->value(), 1620);
    QVERIFY(c->chartText().contains(QStringLiteral("\n▶\t1620\t30\t")));
}

void TestChartWindow::beforeAnyCalculation() {
    ChartFixture t;
    ChartWindow* c = t.openChart();
    QVERIFY(c != nullptr);
    QVERIFY(!c->chart().has_value());
    QVERIFY(ChartFixture::label(c, "LChartMsg")
                .startsWith(QStringLiteral("メインウィンドウで日付を計算")));
    t.enter(QStringLiteral("2000 1 1"));
    QCOMPARE(ChartFixture::pillar(c, chart::DayCol), QStringLiteral("戊午"));
}

void TestChartWindow::settingsMenuIsStored() {
    ChartFixture t;
    t.enter(QStringLiteral("2000 1 1"));
    ChartWindow* c = t.openChart();
    ChartFixture::typeTime(c, QStringLiteral("23:30"));
    QCOMPARE(ChartFixture::pillar(c, chart::DayCol), QStringLiteral("戊午"));
    ChartFixture::find<QAction>(c, "lateRat1")->trigger(); // 23時で日替わり
    QCOMPARE(ChartFixture::pillar(c, chart::DayCol), QStringLiteral("己未"));
    QVERIFY(ChartFixture::label(c, "LHeader").contains(QStringLiteral("子の刻: 23時で日替わり")));
    ChartFixture::find<QAction>(c, "ageRounding2")->trigger(); // 切り上げ
    ChartFixture::find<QAction>(c, "summerFix")->trigger();

    // Stored in the user's configuration, read back by the next window; RUVO.INI untouched.
    const chart::Settings stored = loadChartSettings();
    QCOMPARE(stored.lateRat, chart::LateRat::DayAt23);
    QCOMPARE(stored.ageRounding, chart::AgeRounding::Up);
    QVERIFY(stored.summerTimeFix);
    QVERIFY(!QFile::exists(t.iniPath()));
    ChartWindow again;
    again.setDate(2000, 1, 1);
    QVERIFY(ChartFixture::find<QAction>(&again, "lateRat1")->isChecked());
    QVERIFY(ChartFixture::find<QAction>(&again, "summerFix")->isChecked());

    // The longitude box works with the clock fix only.
    auto* lon = ChartFixture::find<QWidget>(c, "Longitude");
    QVERIFY(!lon->isEnabled());
    ChartFixture::find<QAction>(c, "clockFix1")->trigger();
    QVERIFY(lon->isEnabled());
}

void TestChartWindow::whatCannotBeCharted() {
    ChartFixture t;
    ChartWindow* c = t.openChart();
    t.enter(QStringLiteral("1984 2 30"));
    QVERIFY(!c->chart().has_value());
    QCOMPARE(ChartFixture::label(c, "LChartMsg"), QStringLiteral("命式: 暦にない日付です"));
    QCOMPARE(ChartFixture::pillar(c, chart::DayCol), QString());
    QVERIFY(c->chartText().isEmpty());
    QVERIFY(c->exportPdf(t.path(QStringLiteral("none.pdf"))).has_value());
    QVERIFY(!QFile::exists(t.path(QStringLiteral("none.pdf"))));
    t.enter(QStringLiteral("1200 5 5"));
    QVERIFY(ChartFixture::label(c, "LChartMsg").startsWith(QStringLiteral("命式は1583年")));
    t.enter(QStringLiteral("1984 5 12"));
    QVERIFY(c->chart().has_value());
    QVERIFY(ChartFixture::label(c, "LChartMsg").isEmpty());
}

void TestChartWindow::summerTimeIsNoted() {
    // Japan kept summer time in 1948–51; the program's own table holds its periods.
    QVERIFY(inJapanSummerTime(1949, 7, 1, 12, 0));
    QVERIFY(inJapanSummerTime(1948, 9, 11, 23, 30));
    QVERIFY(!inJapanSummerTime(1948, 9, 12, 0, 30)); // the hour repeated counts as standard
    QVERIFY(!inJapanSummerTime(1948, 5, 1, 23, 30));
    QVERIFY(inJapanSummerTime(1951, 9, 8, std::nullopt, std::nullopt));
    QVERIFY(!inJapanSummerTime(1952, 7, 1, 12, 0));

    ChartFixture t;
    t.enter(QStringLiteral("1949 7 1"));
    ChartWindow* c = t.openChart();
    QVERIFY(ChartFixture::label(c, "LHeader").contains(QStringLiteral("夏時刻の期間です")));
    t.enter(QStringLiteral("1953 7 1"));
    QVERIFY(!ChartFixture::label(c, "LHeader").contains(QStringLiteral("夏時刻")));

    // For the user's guide: the window as it looks, when asked for.
    const QByteArray shot = qgetenv("RUVO_CHART_SCREENSHOT");
    if (!shot.isEmpty()) {
        t.enter(QStringLiteral("1984 5 12"));
        ChartFixture::typeTime(c, QStringLiteral("23:30"));
        ChartFixture::choose(c, "Sex1");
        QVERIFY(ChartFixture::shoot(c, shot));
    }
}

void TestChartWindow::keysAndFocus() {
    ChartFixture t;
    t.enter(QStringLiteral("1984 5 12"));
    ChartWindow* c = t.openChart();
    ChartFixture::choose(c, "Sex1");

    // Tab reaches every table.
    ChartFixture::find<QLineEdit>(c, "TTime")->setFocus();
    QSet<QString> reached;
    for (int k = 0; k < 30; ++k) {
        ChartFixture::key(c, Qt::Key_Tab);
        if (QWidget* f = c->focusWidget()) reached.insert(f->objectName());
    }
    for (const char* table : {"Grid", "YearTable", "LuckTable"})
        QVERIFY2(reached.contains(QString::fromLatin1(table)), table);
    // In the yearly table the keys reach its last row.
    auto* years = ChartFixture::find<QTableWidget>(c, "YearTable");
    years->setFocus();
    ChartFixture::key(c, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(years->currentRow(), years->rowCount() - 1);

    // Ctrl+C copies the chart (from a table), Ctrl+W and Esc close the window.
    QGuiApplication::clipboard()->clear();
    ChartFixture::key(c, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), c->chartText());
    ChartFixture::key(c, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(c->isHidden());
    QCOMPARE(t.openChart(), c);
    ChartFixture::find<QTableWidget>(c, "Grid")->setFocus();
    ChartFixture::key(c, Qt::Key_Escape);
    QVERIFY(c->isHidden());
}

void TestChartWindow::darkPaletteHighlight() {
    ChartFixture t;
    t.enter(QStringLiteral("1984 5 12"));
    ChartWindow* c = t.openChart();
    ChartFixture::choose(c, "Sex1");
    ChartFixture::find<QTableWidget>(c, "LuckTable")->setCurrentCell(2, 1);
    const QString chosen = ChartFixture::label(c, "LSelectedRelations");
    QVERIFY(chosen.startsWith(QStringLiteral("大運 辛未 と四柱")));
    const QPalette dark = darkPalette();
    c->setPalette(dark);
    // The relations of the cell chosen stay.
    QCOMPARE(ChartFixture::label(c, "LSelectedRelations"), chosen);
    for (const char* name : {"YearTable", "LuckTable"}) {
        auto* table = ChartFixture::find<QTableWidget>(c, name);
        const QTableWidgetItem* mark = nullptr;
        for (int r = 0; r < table->rowCount() && mark == nullptr; ++r) {
            for (int k = 0; k < table->columnCount(); ++k) {
                const QTableWidgetItem* i = table->item(r, k);
                if (i != nullptr && i->font().bold()) {
                    mark = i;
                    break;
                }
            }
        }
        QVERIFY2(mark != nullptr, name);
        QCOMPARE(mark->background().color(), dark.color(QPalette::Highlight));
        QCOMPARE(mark->foreground().color(), dark.color(QPalette::HighlightedText));
        QVERIFY(contrast(mark->background().color(), mark->foreground().color()) >= 3);
    }
    const QByteArray shot = qgetenv("RUVO_CHART_SCREENSHOT_DARK");
    if (!shot.isEmpty()) QVERIFY(ChartFixture::shoot(c, shot));
}

void TestChartWindow::fitsSmallScreens() {
    ChartFixture t;
    t.enter(QStringLiteral("1948 9 12"));
    ChartWindow* c = t.openChart();
    ChartFixture::typeTime(c, QStringLiteral("00:30"));
    ChartFixture::choose(c, "Sex2");
    // Every setting away from its default: the settings line is at its longest.
    for (const char* action : {"lateRat1", "clockFix2", "hiddenCount1", "ageRounding1"})
        ChartFixture::find<QAction>(c, action)->trigger();
    ChartFixture::find<QAction>(c, "summerFix")->trigger();
    QVERIFY(ChartFixture::label(c, "LHeader").contains(QStringLiteral("立運の端数")));
    // A 1280×900 screen at scale 2 is 640×450 device-independent pixels; the window's least
    // size fits it with room for the frame (scales 1 and 1.5 give more room).
    const QSize least = c->minimumSizeHint().expandedTo(c->minimumSize());
    QVERIFY2(least.width() <= 620 && least.height() <= 420,
             qPrintable(QStringLiteral("%1×%2").arg(least.width()).arg(least.height())));
    c->resize(620, 420);
    QTest::qWait(50);
    // The buttons stay in the window; the chart scrolls instead.
    for (const char* name : {"BCopy", "BClose"}) {
        auto* b = ChartFixture::find<QPushButton>(c, name);
        const QRect r(b->mapTo(c, QPoint(0, 0)), b->size());
        QVERIFY2(c->rect().contains(r), name);
    }
    auto* scroll = ChartFixture::find<QScrollArea>(c, "ChartScroll");
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    // The settings line wraps within the window's width.
    auto* header = ChartFixture::find<QLabel>(c, "LHeader");
    QVERIFY(header->wordWrap());
    QVERIFY(header->width() <= scroll->viewport()->width());
    const QByteArray shot = qgetenv("RUVO_CHART_SCREENSHOT_SMALL");
    if (!shot.isEmpty()) QVERIFY(ChartFixture::shoot(c, shot));
}

void TestChartWindow::aidsOnTheFirstScreen() {
    ChartFixture t;
    t.enter(QStringLiteral("1984 5 12"));
    ChartWindow* c = t.openChart();
    ChartFixture::typeTime(c, QStringLiteral("23:30"));
    ChartFixture::choose(c, "Sex1");
    auto* scroll = ChartFixture::find<QScrollArea>(c, "ChartScroll");
    // The window as it opens at scale 1, and at scale 2 on a 1280×900 screen (640×450
    // device-independent pixels, the window 95% of them): the grid and the 五行 picture lie
    // in the scroll area's first screen.
    for (const QSize& size : {QSize(720, 560), QSize(608, 427)}) {
        c->resize(size);
        QTest::qWait(50);
        scroll->verticalScrollBar()->setValue(0);
        const QRect view = scroll->viewport()->rect();
        for (const char* name : {"Grid", "ElementBars"}) {
            auto* w = ChartFixture::find<QWidget>(c, name);
            const QRect r(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
            QVERIFY2(view.contains(r), qPrintable(QStringLiteral("%1 at %2×%3: %4,%5 %6×%7")
                                                      .arg(QString::fromLatin1(name))
                                                      .arg(size.width())
                                                      .arg(size.height())
                                                      .arg(r.x())
                                                      .arg(r.y())
                                                      .arg(r.width())
                                                      .arg(r.height())));
        }
    }
}

void TestChartWindow::gridVoidMarks() {
    ChartFixture t;
    // 辛卯年 壬辰月 甲午日 己巳時: the day's 空亡 is 辰巳 (the month and hour branches), the
    // year's 午未 (the day branch).
    t.enter(QStringLiteral("1951 4 24"));
    ChartWindow* c = t.openChart();
    ChartFixture::typeTime(c, QStringLiteral("09:30"));
    QCOMPARE(ChartFixture::pillar(c, chart::HourCol) + ChartFixture::pillar(c, chart::DayCol) +
                 ChartFixture::pillar(c, chart::MonthCol) + ChartFixture::pillar(c, chart::YearCol),
             QStringLiteral("己巳甲午壬辰辛卯"));
    auto* grid = ChartFixture::find<QTableWidget>(c, "Grid");
    const int row = grid->rowCount() - 1;
    QCOMPARE(grid->verticalHeaderItem(row)->text(), QStringLiteral("空亡"));
    const QStringList marks{QStringLiteral("空亡"), QStringLiteral("年の空亡"),
                            QStringLiteral("空亡"), QString()};
    QStringList shown;
    for (int col = 0; col < 4; ++col)
        shown << ChartFixture::cell(c, "Grid", row, col);
    QCOMPARE(shown, marks);
    // The copied text has the marks as a row of their own under the grid, four cells like
    // every grid row, the branches left alone.
    const QStringList lines = c->chartText().split(QLatin1Char('\n'));
    const qsizetype branches = lines.indexOf(QStringLiteral("地支\t巳\t午\t辰\t卯"));
    QVERIFY(branches > 0);
    QCOMPARE(lines.at(branches + 5), QStringLiteral("空亡\t") + marks.join(QLatin1Char('\t')));
    // The printed page carries the row too.
    const QString pdf = t.path(QStringLiteral("空亡.pdf"));
    QVERIFY(!c->exportPdf(pdf).has_value());
    QVERIFY(pdfText(pdf).contains(QStringLiteral("年の空亡")));
    // Without a time the hour column is empty; a birth with no branch in either pair has an
    // empty row.
    ChartFixture::find<QLineEdit>(c, "TTime")->clear();
    QCOMPARE(ChartFixture::cell(c, "Grid", row, chart::HourCol), QString());
    QCOMPARE(ChartFixture::cell(c, "Grid", row, chart::MonthCol), QStringLiteral("空亡"));
    t.enter(QStringLiteral("1984 5 12"));
    for (int col = 0; col < 4; ++col)
        QCOMPARE(ChartFixture::cell(c, "Grid", row, col), QString());

    // For the user's guide: the aids of this birth with a luck pillar chosen, when asked for,
    // in the desktop's colours and in dark ones.
    const QByteArray shot = qgetenv("RUVO_CHART_SCREENSHOT_AIDS");
    const QByteArray darkShot = qgetenv("RUVO_CHART_SCREENSHOT_AIDS_DARK");
    if (!shot.isEmpty() || !darkShot.isEmpty()) {
        t.enter(QStringLiteral("1951 4 24"));
        ChartFixture::typeTime(c, QStringLiteral("09:30"));
        ChartFixture::choose(c, "Sex1");
        ChartFixture::find<QTableWidget>(c, "LuckTable")->setCurrentCell(2, 1);
        if (!shot.isEmpty()) QVERIFY(ChartFixture::shoot(c, shot));
        c->setPalette(darkPalette());
        if (!darkShot.isEmpty()) QVERIFY(ChartFixture::shoot(c, darkShot));
    }
    // The same with the pentagon, in the window and on the page.
    const QByteArray pentagonShot = qgetenv("RUVO_CHART_SCREENSHOT_PENTAGON");
    if (!pentagonShot.isEmpty()) {
        ChartFixture::find<QAction>(c, "elementPentagon")->trigger();
        QVERIFY(ChartFixture::shoot(c, pentagonShot));
        const QString page =
            QString::fromLocal8Bit(pentagonShot).chopped(4) + QStringLiteral("_pdf");
        QVERIFY(!c->exportPdf(page + QStringLiteral(".pdf")).has_value());
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), page + QStringLiteral(".pdf"), page});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        QFile::remove(page + QStringLiteral(".pdf"));
    }
}

void TestChartWindow::selectedCellRelations() {
    ChartFixture t;
    t.enter(QStringLiteral("1984 5 12"));
    ChartWindow* c = t.openChart();
    ChartFixture::typeTime(c, QStringLiteral("23:30"));
    ChartFixture::choose(c, "Sex1"); // 甲子年の男: forward from 己巳, 庚午 辛未 ...
    const chart::Chart& ch = *c->chart();
    // What the engine finds between one pillar and the chart's four, as the label lists it.
    auto expected = [&](const char16_t* name, int32_t pillar) {
        const chart::Place one{name, pillar};
        const auto places = chart::chartPlaces(ch);
        std::vector<chart::Place> all{one};
        all.insert(all.end(), places.begin(), places.end());
        QStringList lines;
        for (const auto& r : chart::relationsAcross(std::span(&one, 1), places,
                                                    chart::relationOptions(ch.settings)))
            lines << QStringLiteral("　") + qs(chart::relationText(r, all));
        return lines;
    };
    auto clickCell = [&](const char* name, int row, int column) {
        auto* table = ChartFixture::find<QTableWidget>(c, name);
        table->scrollToItem(table->item(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualItemRect(table->item(row, column)).center());
        return ChartFixture::label(c, "LSelectedRelations").split(QLatin1Char('\n'));
    };

    // The second luck pillar, 辛未: 丙辛 joins the stems, 午未 the day branch, 巳午未 the
    // month and day branches into 方合, and 子未 harms both 子.
    QCOMPARE(ChartFixture::cell(c, "LuckTable", 2, 1), QStringLiteral("辛未"));
    QStringList shown = clickCell("LuckTable", 2, 1);
    QCOMPARE(shown.first(), QStringLiteral("大運 辛未 と四柱"));
    QCOMPARE(shown.mid(1), expected(u"大運", ch.luck[1].pillar));
    for (const QString& r :
         {QStringLiteral("　干合 大運干・日干 (辛丙 水)"),
          QStringLiteral("　支合 大運支・日支 (未午)"),
          QStringLiteral("　方合 大運支・月支・日支 (未巳午 火)"),
          QStringLiteral("　害 大運支・年支 (未子)"), QStringLiteral("　害 大運支・時支 (未子)")})
        QVERIFY2(shown.contains(r),
                 qPrintable(shown.join(QLatin1Char('|')) + QStringLiteral(" / ") + r));

    // The yearly row of 2000, 庚辰: 申子辰 lacks 申, so 子辰 is a 半会 with each 子; 庚 meets
    // 甲 only behind the 天干の冲 setting.
    auto* years = ChartFixture::find<QTableWidget>(c, "YearTable");
    auto* year = ChartFixture::find<QSpinBox>(c, "ReadingYear");
    year->setValue(2000);
    int row = -1;
    for (int r = 0; r < years->rowCount(); ++r) {
        if (years->item(r, 0)->text() == QStringLiteral("2000")) row = r;
    }
    QVERIFY(row >= 0);
    shown = clickCell("YearTable", row, 2);
    QCOMPARE(shown.first(), QStringLiteral("年運 庚辰 と四柱"));
    QCOMPARE(shown.mid(1), expected(u"年運", yearIndex(2000)));
    QVERIFY2(shown.contains(QStringLiteral("　半会 年運支・年支 (辰子)")),
             qPrintable(shown.join(QLatin1Char('|'))));
    // Another row replaces what was shown.
    shown = clickCell("YearTable", row + 1, 0);
    QCOMPARE(shown.first(), QStringLiteral("年運 辛巳 と四柱"));
}

void TestChartWindow::monthTab() {
    ChartFixture t;
    t.enter(QStringLiteral("1984 5 12")); // day 丙午: 空亡 寅卯
    ChartWindow* c = t.openChart();
    ChartFixture::find<QSpinBox>(c, "ReadingYear")->setValue(2000);
    auto* months = ChartFixture::find<QTableWidget>(c, "MonthTable");
    QCOMPARE(months->rowCount(), 12);
    // 庚辰年: the 寅 month is 戊寅 (乙庚→戊寅), from 立春 on the evening of 4 February.
    const QString branches = QStringLiteral("寅卯辰巳午未申酉戌亥子丑");
    const QStringList pillars =
        QStringLiteral("戊寅 己卯 庚辰 辛巳 壬午 癸未 甲申 乙酉 丙戌 丁亥 戊子 己丑")
            .split(QLatin1Char(' '));
    QVERIFY2(ChartFixture::cell(c, "MonthTable", 0, 1).startsWith(QStringLiteral("2000-02-04 ")),
             qPrintable(ChartFixture::cell(c, "MonthTable", 0, 1)));
    QVERIFY(ChartFixture::cell(c, "MonthTable", 11, 1).startsWith(QStringLiteral("2001-01-")));
    const chart::Today day = c->readingDay();
    const QString today = QStringLiteral("%1-%2-%3")
                              .arg(day.year)
                              .arg(day.month, 2, 10, QLatin1Char('0'))
                              .arg(day.day, 2, 10, QLatin1Char('0'));
    int current = -1; // the last month begun by the reading day (none before 立春)
    for (int k = 0; k < 12; ++k) {
        QCOMPARE(ChartFixture::cell(c, "MonthTable", k, 0),
                 branches.mid(k, 1) + QStringLiteral("月"));
        QCOMPARE(ChartFixture::cell(c, "MonthTable", k, 2), pillars[k]);
        QCOMPARE(ChartFixture::cell(c, "MonthTable", k, 5),
                 k < 2 ? QStringLiteral("空亡") : QString());
        if (ChartFixture::cell(c, "MonthTable", k, 1).left(10) <= today) current = k;
    }
    for (int k = 0; k < 12; ++k)
        QCOMPARE(months->item(k, 0)->font().bold(), k == current);
    // The copied text has the same twelve rows.
    QVERIFY(c->chartText().contains(QStringLiteral("月運 (2000)\n")));
    QVERIFY(c->chartText().contains(QStringLiteral("\t寅月\t") +
                                    ChartFixture::cell(c, "MonthTable", 0, 1) +
                                    QStringLiteral("\t戊寅\t")));
}

void TestChartWindow::elementPicture() {
    ChartFixture t;
    t.enter(QStringLiteral("1984 5 12"));
    ChartWindow* c = t.openChart();
    ChartFixture::typeTime(c, QStringLiteral("23:30"));
    auto* picture = ChartFixture::find<QWidget>(c, "ElementBars");
    // 甲 己 丙 庚 and 子 巳 午 子.
    QCOMPARE(picture->accessibleDescription(),
             QStringLiteral("木 1、火 3、土 1、金 1、水 2 (8字、日主 火)"));
    // Counted by the chosen 蔵干 壬 庚 丙 壬 instead of the branches.
    ChartFixture::find<QAction>(c, "elementCounting1")->trigger();
    QCOMPARE(picture->accessibleDescription(),
             QStringLiteral("木 1、火 2、土 1、金 2、水 2 (8字、日主 火)"));
    QVERIFY(ChartFixture::label(c, "LAids").contains(QStringLiteral("五行 木1 火2 土1 金2 水2")));
    // The pentagon instead of the bars, from the picture's context menu: 木 (green) at the top
    // in the middle, where the bars have none of it; the counts stay.
    auto greenAtTopMiddle = [&] {
        const QImage image = picture->grab().toImage();
        for (int y = 0; y < image.height() / 3; ++y) {
            for (int x = image.width() * 2 / 5; x < image.width() * 3 / 5; ++x) {
                if (image.pixelColor(x, y) == QColor(0x3f, 0x9f, 0x4f)) return true;
            }
        }
        return false;
    };
    QVERIFY(!greenAtTopMiddle());
    const int barsHeight = picture->height();
    ChartFixture::find<QAction>(c, "elementPentagon")->trigger();
    QVERIFY(greenAtTopMiddle());
    QVERIFY(picture->height() > barsHeight);
    QCOMPARE(picture->accessibleDescription(),
             QStringLiteral("木 1、火 2、土 1、金 2、水 2 (8字、日主 火)"));
    ChartFixture::find<QAction>(c, "elementBarsChart")->trigger();
    QVERIFY(!greenAtTopMiddle());
    // Without a time, six characters.
    ChartFixture::find<QLineEdit>(c, "TTime")->clear();
    QVERIFY(picture->accessibleDescription().endsWith(QStringLiteral("(6字、日主 火)")));
    // A date that cannot be charted leaves no counts behind.
    t.enter(QStringLiteral("1984 2 30"));
    QVERIFY(picture->accessibleDescription().isEmpty());
}

void TestChartWindow::relationSettings() {
    ChartFixture t;
    // 辛卯年 壬辰月 甲午日 己巳時: 卯午 is a 破, 甲 and 庚 meet in no pillar.
    t.enter(QStringLiteral("1951 4 24"));
    ChartWindow* c = t.openChart();
    ChartFixture::typeTime(c, QStringLiteral("09:30"));
    const QString breaking = QStringLiteral("破 年支・日支 (卯午)");
    QVERIFY(!ChartFixture::label(c, "LAids").contains(breaking));
    QVERIFY(ChartFixture::label(c, "LAids").contains(QStringLiteral("害 年支・月支 (卯辰)")));
    ChartFixture::find<QAction>(c, "showBreak")->trigger();
    QVERIFY2(ChartFixture::label(c, "LAids").contains(breaking),
             qPrintable(ChartFixture::label(c, "LAids")));
    QVERIFY(c->chartText().contains(breaking));
    QVERIFY(!ChartFixture::label(c, "LAids").contains(QStringLiteral("天干の冲")));
    // 甲子年 … 庚子時: 甲庚 is a 天干の冲 once the setting is on.
    t.enter(QStringLiteral("1984 5 12"));
    ChartFixture::typeTime(c, QStringLiteral("23:30"));
    const QString clash = QStringLiteral("天干の冲 年干・時干 (甲庚)");
    QVERIFY(!ChartFixture::label(c, "LAids").contains(clash));
    ChartFixture::find<QAction>(c, "showStemClash")->trigger();
    QVERIFY2(ChartFixture::label(c, "LAids").contains(clash),
             qPrintable(ChartFixture::label(c, "LAids")));
    ChartFixture::find<QAction>(c, "showStemClash")->trigger();
    QVERIFY(!ChartFixture::label(c, "LAids").contains(clash));
}

void TestChartWindow::pdfPage() {
    ChartFixture t;
    t.enter(QStringLiteral("2024 11 7"));
    ChartWindow* c = t.openChart();
    ChartFixture::typeTime(c, QStringLiteral("07:25"));
    ChartFixture::choose(c, "Sex2");
    const QString pdf = t.path(QStringLiteral("命式.pdf"));
    const std::optional<QString> error = c->exportPdf(pdf);
    QVERIFY2(!error, error ? qPrintable(*error) : "");
    const QString text = pdfText(pdf);
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    // Every section: the birth, the boundary note, the settings, the grid, 空亡, 大運, 年運 and
    // the footer.
    for (const QString& part :
         {QStringLiteral("命式"), QStringLiteral("生年月日 2024年11月7日 07:25 (JST) 女"),
          QStringLiteral("節入りから 5分"), QStringLiteral("節入り前なら 月柱 甲戌"),
          QStringLiteral("設定: 子の刻 夜子時"), QStringLiteral("蔵干の通変星"),
          QStringLiteral("時柱"), QStringLiteral("納音"), QStringLiteral("空亡 日"),
          QStringLiteral("大運 逆行 立運"), QStringLiteral("年運 (鑑定年"),
          ChartFixture::cell(c, "LuckTable", 1, 9),
          QStringLiteral("RUVO " RUVO_EXPECTED_VERSION)}) {
        QVERIFY2(text.contains(part), qPrintable(part));
    }
    // One A4 portrait page (at 50 dpi, 413×585 pixels) with nothing in a 10 mm band along the
    // edges, so no text is cut at a printer's margins.
    const QImage page = pdfImage(pdf, t.dir.path());
    QVERIFY(!page.isNull());
    QVERIFY2(qAbs(page.width() - 413) <= 1 && qAbs(page.height() - 585) <= 1,
             qPrintable(QStringLiteral("%1×%2").arg(page.width()).arg(page.height())));
    QVERIFY(marginsBlank(page, 50 * 10 / 25));
    const QByteArray shot = qgetenv("RUVO_CHART_SCREENSHOT_PDF");
    if (!shot.isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), pdf, QString::fromLocal8Bit(shot).chopped(4)});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
    }

    // The print path paints the same page on a printer (here one that prints to a PDF file).
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = t.path(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    QVERIFY(printChartPage(printer, *c->chart(), {c->readingDay(), QString()}));
    QCOMPARE(pdfText(printed), text);

    // A folder, or a folder that is not there, is no place for the file: a message, no file.
    QVERIFY(c->exportPdf(t.dir.path()).has_value());
    const QString missing = t.path(QStringLiteral("no/such/命式.pdf"));
    const std::optional<QString> failed = c->exportPdf(missing);
    QVERIFY(failed.has_value());
    QVERIFY(failed->contains(QStringLiteral("PDF を保存できませんでした")));
    QVERIFY(!QFile::exists(missing));

    // A write that fails part way (the file may not grow past 4 KB): a message, and the PDF
    // written before is still whole.
    const QByteArray whole = readAll(pdf);
    QVERIFY(whole.size() > 4096);
    std::optional<QString> cut;
    {
        FileSizeLimit limit(4096);
        QVERIFY(limit.ok());
        cut = c->exportPdf(pdf);
    }
    QVERIFY(cut.has_value());
    QVERIFY2(cut->contains(QStringLiteral("PDF を保存できませんでした")), qPrintable(*cut));
    QCOMPARE(readAll(pdf), whole);
}

void TestChartWindow::printDialog() {
    ChartFixture t;
    t.enter(QStringLiteral("1984 5 12"));
    ChartWindow* c = t.openChart();
    const QString before = ChartFixture::label(c, "LChartMsg");
    // Ctrl+P opens the print dialog; giving up on it prints nothing and says nothing.
    ModalAnswer answer([](QWidget* dialog) { closeModal(dialog); });
    ChartFixture::key(c, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(answer.seen);
    QVERIFY(!answer.stuck);
    QVERIFY2(answer.className.contains(QStringLiteral("PrintDialog")),
             qPrintable(answer.className));
    QCOMPARE(ChartFixture::label(c, "LChartMsg"), before);
}

void TestChartWindow::commandLineGivesTheWindowsChart() {
    ChartFixture t;
    t.enter(QStringLiteral("1984 5 12"));
    ChartWindow* c = t.openChart();
    QTest::keyClicks(ChartFixture::find<QLineEdit>(c, "TTime"), QStringLiteral("23:30"));
    QTest::mouseClick(ChartFixture::find<QAbstractButton>(c, "Sex1"), Qt::LeftButton);
    QTest::mouseClick(ChartFixture::find<QPushButton>(c, "BCopy"), Qt::LeftButton);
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
                                    "setsuiri next_setsuiri gogyou groups relations")
                         .split(QLatin1Char(' ')));
    const QStringList row = lines[1].split(QLatin1Char('\t'));
    QCOMPARE(row.size(), header.size());
    const std::array<int, 4> order{chart::YearCol, chart::MonthCol, chart::DayCol, chart::HourCol};
    QStringList pillars, hidden, hiddenStars, stages, nayin, stars;
    for (int col : order) {
        pillars << ChartFixture::pillar(c, col);
        if (col != chart::DayCol) stars << ChartFixture::cell(c, "Grid", 0, col);
        hidden << ChartFixture::cell(c, "Grid", 3, col);
        hiddenStars << ChartFixture::cell(c, "Grid", 4, col);
        stages << ChartFixture::cell(c, "Grid", 5, col);
        nayin << ChartFixture::cell(c, "Grid", 6, col);
    }
    QCOMPARE(row.mid(0, 4), pillars);
    QCOMPARE(row[4], stars.join(QLatin1Char('/')));
    QCOMPARE(row[5], hidden.join(QString()));
    QCOMPARE(row[6], hiddenStars.join(QLatin1Char('/')));
    QCOMPARE(row[7], stages.join(QLatin1Char('/')));
    QCOMPARE(row[8], nayin.join(QLatin1Char('/')));
    QVERIFY(
        ChartFixture::label(c, "LVoid")
            .startsWith(QStringLiteral("空亡 日 ") + row[9] + QStringLiteral("・年 ") + row[10]));
    QVERIFY(ChartFixture::label(c, "LLuck")
                .startsWith(QStringLiteral("大運 ") + row[11] + QStringLiteral(" 立運 ") + row[13] +
                            QStringLiteral("歳")));
    QStringList luck;
    for (int k = 0; k < 10; ++k)
        luck << ChartFixture::cell(c, "LuckTable", 2, k);
    QCOMPARE(row[14], luck.join(QLatin1Char(' ')));
    QVERIFY(ChartFixture::label(c, "LHeader").contains(QStringLiteral("立夏 ") + row[15].left(16)));
    QVERIFY(ChartFixture::label(c, "LHeader").contains(QStringLiteral("芒種 ") + row[16].left(16)));
    QCOMPARE(row[12], QString::number(c->chart()->startDays, 'f', 4));

    // A setting named on the command line: 23時で日替わり moves the day as the menu does.
    ChartFixture::find<QAction>(c, "lateRat1")->trigger();
    const Run at23 = runProgram({QStringLiteral("--chart"), QStringLiteral("1984 5 12 23:30"),
                                 QStringLiteral("--sex"), QStringLiteral("m"),
                                 QStringLiteral("--late-rat"), QStringLiteral("day23")});
    QCOMPARE(at23.out, c->chartText().toUtf8());
}

void TestChartWindow::commandLinePdfAndReadingYear() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    // Headless: no display at all.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const Run r =
        runProgram({QStringLiteral("--chart"), QStringLiteral("1984 5 5"), QStringLiteral("--sex"),
                    QStringLiteral("m"), QStringLiteral("--reading-year"), QStringLiteral("2000"),
                    QStringLiteral("--pdf"), pdf},
                   {}, env);
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.isEmpty());
    const QString text = pdfText(pdf);
    for (const QString& part :
         {QStringLiteral("生年月日 1984年5月5日 時刻なし 男"),
          QStringLiteral("月柱は生まれた時刻で変わります"), QStringLiteral("年運 (鑑定年 2000)"),
          QStringLiteral("蔵干の通変星"), QStringLiteral("RUVO " RUVO_EXPECTED_VERSION)}) {
        QVERIFY2(text.contains(part), qPrintable(part));
    }
    // The reading year in the text form: 2000 marked, at 16.
    const Run year =
        runProgram({QStringLiteral("--chart"), QStringLiteral("1984 5 12"), QStringLiteral("--sex"),
                    QStringLiteral("m"), QStringLiteral("--reading-year"), QStringLiteral("2000")});
    QCOMPARE(year.status, 0);
    QVERIFY(year.out.contains("\n▶\t2000\t16\t"));
    // A PDF that cannot be written: a message on standard error and a failure status.
    const Run bad = runProgram({QStringLiteral("--chart"), QStringLiteral("1984 5 12"),
                                QStringLiteral("--pdf"), dir.path()});
    QVERIFY(bad.status != 0);
    QVERIFY(bad.err.contains("PDF"));
    for (const QStringList& args :
         {QStringList{QStringLiteral("--chart"), QStringLiteral("1984 5 12"),
                      QStringLiteral("--reading-year"), QStringLiteral("x")},
          QStringList{QStringLiteral("--batch"), QStringLiteral("--chart"), QStringLiteral("--pdf"),
                      pdf},
          QStringList{QStringLiteral("--record"), QStringLiteral("1984 5 12"),
                      QStringLiteral("--pdf"), pdf}}) {
        QCOMPARE(runProgram(args).status, 2);
    }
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
