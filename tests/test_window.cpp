// The real window driven offscreen by key and mouse events, each test in its own program folder.
#include "app_icon.h"
#include "chart_window.h"
#include "dark_palette.h"
#include "event_label.h"
#include "fixtures.h"
#include "operations.h"
#include "ruvo_window.h"
#include "solar_term_moments.h"

#include <QAccessible>
#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <vector>

using namespace ruvo;
using namespace ruvo::test;

class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void startUpState();
    void layoutAndNames();
    void menusAsShown();
    void enterShowsTheWholeResult();
    void rightClickOnSurfaceFollowsFocusNo();
    void clicksOnLabelsAndSurfaceChangeNothing();
    void solarTermCommands_data();
    void solarTermCommands();
    void solarTermTooltip();
    void yearCommandFlags();
    void monthCommandUsesLastCalculatedYearAndMonth();
    void handEntryBox();
    void chartFollowsOncePerAction();
    void hiddenShortcutsAreInert_data();
    void hiddenShortcutsAreInert();
    void hiddenMenuAccessKeysAreInert_data();
    void hiddenMenuAccessKeysAreInert();
    void shownMenuAccessKeysOpenTheirMenus_data();
    void shownMenuAccessKeysOpenTheirMenus();
    void altAloneEntersTheMenuBar();
    void ctrlAltShiftEndsAtOnce();
    void quitFromButtonAndMenu();
    void iconAtEachSize_data();
    void iconAtEachSize();
    void blackOnGreyUnderADarkTheme();
    void accessibleNamesAndLabels();
    void scrollAreaOnlyWhenLargerThanTheScreen();
    void stockDialogsInJapanese();
};

namespace {

// Every control of the window whose widget is a label.
QList<QLabel*> labels(const RUVO& w) {
    QList<QLabel*> out;
    for (const ControlName& c : Controls) {
        if (auto* l = qobject_cast<QLabel*>(w.control(c.ctl))) out << l;
    }
    return out;
}

// The colours of every label, box and button, and the pixels of every label that shows text:
// black (or anti-aliased grey) on the light grey, nothing lighter than the grey.
void checkBlackOnGrey(const RUVO& w) {
    const QColor grey(224, 224, 224);
    const QList<QLabel*> all = labels(w);
    QCOMPARE(all.size(), 26);
    for (QLabel* l : all) {
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            QVERIFY2(l->palette().color(g, l->foregroundRole()) == Qt::black,
                     qPrintable(l->objectName()));
            QVERIFY2(l->palette().color(g, l->backgroundRole()) == grey,
                     qPrintable(l->objectName()));
        }
        if (l->isHidden() || l->text().trimmed().isEmpty()) continue;
        const QImage image = l->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int v = qGray(image.pixel(x, y));
                QVERIFY2(v <= qGray(grey.rgb()), qPrintable(l->objectName()));
                if (v < 80) ++dark;
            }
        }
        QVERIFY2(dark > 0, qPrintable(l->objectName())); // the text is drawn, in black
        QCOMPARE(image.pixel(0, image.height() - 1), grey.rgb());
    }
    for (const Ctl c : {Ctl::TYMD, Ctl::TSTIRFx}) {
        const QPalette p = w.control(c)->palette();
        QCOMPARE(p.color(QPalette::Active, QPalette::Base), QColor(Qt::white));
        QCOMPARE(p.color(QPalette::Active, QPalette::Text), QColor(Qt::black));
    }
    QCOMPARE(w.control(Ctl::BEnd)->palette().color(QPalette::Active, QPalette::ButtonText),
             QColor(Qt::black));
}

} // namespace

void TestWindow::startUpState() {
    Window t;
    QCOMPARE(t.w->windowTitle(), QStringLiteral("四柱推命"));
    QCOMPARE(t.text(Ctl::TSTIRFx), QStringLiteral("0"));
    QVERIFY(t.w->control(Ctl::TSTIRFx)->isHidden());
    QVERIFY(t.w->control(Ctl::LSTIRFx)->isHidden());
    QCOMPARE(t.w->state().STIRFxDay, int16_t(0));
    QCOMPARE(t.w->state().FocusNo, int16_t(1));
    QCOMPARE(t.text(Ctl::L5), QStringLiteral(" "));
    QCOMPARE(t.text(Ctl::LM1), QStringLiteral("1234 56 78"));
    QCOMPARE(t.text(Ctl::LLYMD), QStringLiteral("生年月日"));
    QCOMPARE(t.text(Ctl::LSTIRFx), QStringLiteral(" 指定節入日　1"));
    QCOMPARE(t.text(Ctl::L1Y), qs(eraTable()));
    QVERIFY(t.text(Ctl::L1Y).startsWith(
        QStringLiteral("　\r\n\r\n明治１年 ＝ 慶応  ４年 ＝ １８６８年\r\n")));
    QVERIFY(t.text(Ctl::L1Y).endsWith(QStringLiteral("令和１年 ＝ 平成３１年 ＝ ２０１９年")));
    // No settings file in the program folder.
    QCOMPARE(t.text(Ctl::LMsg), QStringLiteral("RUVO.INI がない"));
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::TYMD));
    QVERIFY(!t.box(Ctl::TYMD)->testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(t.w->control(Ctl::TYMD)->toolTip(), QStringLiteral(" Enter  or  フォーム右クリック "));
    QCOMPARE(t.w->control(Ctl::LM1)->toolTip(),
             QStringLiteral(" 左クリック ,  左ダブルクリック ,  Alt + 左クリック ,  右クリック "));
    QVERIFY(!t.w->windowIcon().isNull());
    // The Windows fonts fall back to the installed Japanese ones: proportional for the window,
    // fixed-width for the date box.
    const QFontInfo labelFont(t.w->control(Ctl::L4)->font());
    QCOMPARE(labelFont.family(), QStringLiteral("IPAPGothic"));
    QCOMPARE(labelFont.pointSizeF(), 11.25);
    const QFontInfo boxFont(t.w->control(Ctl::TYMD)->font());
    QCOMPARE(boxFont.family(), QStringLiteral("IPAGothic"));
    const QFontMetrics boxMetrics(t.w->control(Ctl::TYMD)->font());
    QCOMPARE(boxMetrics.horizontalAdvance(QLatin1Char('i')),
             boxMetrics.horizontalAdvance(QLatin1Char('W')));
}

void TestWindow::layoutAndNames() {
    Window t;
    QCOMPARE(t.surface()->size(), QSize(922, 374));
    struct Geo {
        Ctl c;
        const char* name;
        QRect r;
    };
    const Geo geos[] = {
        {Ctl::TYMD, "TYMD", {82, 4, 100, 24}},     {Ctl::LLYMD, "LLYMD", {3, 6, 67, 19}},
        {Ctl::Lbl0, "Lbl0", {186, 8, 173, 17}},    {Ctl::TSTIRFx, "TSTIRFx", {650, 4, 39, 25}},
        {Ctl::BEnd, "BEnd", {748, 4, 52, 25}},     {Ctl::LSTIR, "LSTIR", {72, 36, 494, 19}},
        {Ctl::L1Y, "L1Y", {524, 82, 395, 149}},    {Ctl::L4, "L4", {4, 132, 515, 19}},
        {Ctl::LBsYMD, "LBsYMD", {4, 284, 96, 16}}, {Ctl::LM10, "LM10", {406, 328, 94, 16}},
        {Ctl::LM6, "LM6", {4, 328, 96, 16}},       {Ctl::LMsg, "LMsg", {4, 350, 543, 16}},
    };
    for (const Geo& g : geos) {
        QCOMPARE(t.w->control(g.c)->geometry(), g.r);
        QCOMPARE(t.w->control(g.c)->objectName(), QString::fromLatin1(g.name));
    }
    // Only the date box, the button and the solar-term-day box take the focus.
    QCOMPARE(t.w->control(Ctl::L4)->focusPolicy(), Qt::NoFocus);
    QCOMPARE(t.box(Ctl::TYMD)->nextInFocusChain(), t.w->control(Ctl::BEnd));
}

void TestWindow::menusAsShown() {
    Window t;
    QStringList shown;
    for (QAction* a : t.w->menuBar()->actions()) {
        if (a->isVisible()) shown << a->text();
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("ファイル (&F)"), QStringLiteral("節入り (&S)"),
                                 QStringLiteral("命式 (&C)")}));
    const std::pair<const char*, const char*> captions[] = {
        {"FRc", "データ保存  (&S)"},
        {"FPsRc", "データ追加保存  (&A)"},
        {"FPrnt", "印刷  (&P)"},
        {"INIFEdt", "NIファイルの編集 (&E)"},
        {"INIFNew", "INIファイルで初期化 (&I)"},
        {"INIFRc", "INIファイルに記録 (&R)"},
        {"PgEnd", "終了  (&X)"},
        {"Mmry1MvP", "1メモリ移動 ＋ (&P)"},
        {"Mmry1MvM", "1メモリ移動 － (&M)"},
        {"STIRN", "節入なし  (&N)"},
        {"STIRM", "月節入り  (&M)"},
        {"STIRY", "年節入り  (&Y)"},
        {"STIRD", "節入日  (&D)"},
        {"STIRFx", "節入日指定  (&F)"},
        {"ChartShow", "命式を表示  (&C)"},
        {"BsKNSTr", "基準生日干支  (&B)"},
        {"ToKNS", "相対干支  (&K)"},
        {"TtlMmry", "メモリ (&M)"},
        {"TtlSTKNS", "相対干支 (&K)"},
    };
    for (const auto& [name, caption] : captions) {
        QAction* a = t.w->action(QString::fromLatin1(name));
        QVERIFY2(a != nullptr, name);
        QCOMPARE(a->text(), QString::fromUtf8(caption));
    }
    QVERIFY(!t.w->action("FPrnt")->isVisible());
    QVERIFY(!t.w->action("INIFRc")->isVisible());
    QVERIFY(!t.w->action("TtlMmry")->isVisible() && !t.w->action("TtlMmry")->isEnabled());
    QVERIFY(!t.w->action("TtlSTKNS")->isVisible() && !t.w->action("TtlSTKNS")->isEnabled());
    QCOMPARE(t.w->action("STIRM")->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(t.w->action("ChartShow")->shortcut(), QKeySequence(Qt::Key_F9));
    QCOMPARE(t.w->action("INIFNew")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
}

void TestWindow::enterShowsTheWholeResult() {
    Window t;
    t.enter(QStringLiteral("1984 5 12"));
    QCOMPARE(t.text(Ctl::LMsg), QString());
    QCOMPARE(t.text(Ctl::Lbl0), QStringLiteral("1984年 5月 12日"));
    QCOMPARE(t.text(Ctl::LWk), QStringLiteral("土曜日"));
    QCOMPARE(t.text(Ctl::L1), QStringLiteral("日数") + QString(12, ' ') + QStringLiteral("724775"));
    QCOMPARE(t.text(Ctl::L2),
             QStringLiteral("ユリウス日") + QString(4, ' ') + QStringLiteral("2445833"));
    QCOMPARE(t.text(Ctl::L4), QStringLiteral("干支") + QString(10, ' ') +
                                  QStringLiteral("甲子 (年)    己巳 (月)    丙午 (日)   1  6  43"));
    QCOMPARE(t.text(Ctl::L5),
             QStringLiteral("生日干") + QString(7, ' ') + QStringLiteral("陽干(兄姉)"));
    QCOMPARE(t.text(Ctl::L6),
             QStringLiteral("宿命星") + QString(7, ' ') + QStringLiteral("偏印 (年)    傷官 (月)"));
    QCOMPARE(t.text(Ctl::L7), QStringLiteral("十二運星") + QString(7, ' ') +
                                  QStringLiteral("胎 (年)    建祿 (月)    帝旺 (日)"));
    QCOMPARE(t.text(Ctl::L8),
             QStringLiteral("空亡") + QString(42, ' ') + QStringLiteral("寅卯 (日)"));
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::TYMD));
    // The date box keeps its text, and Enter again recalculates the same text.
    QCOMPARE(t.text(Ctl::TYMD), QStringLiteral("1984 5 12"));
    t.w->state().DKNS = 0;
    QTest::keyClick(t.box(Ctl::TYMD), Qt::Key_Enter);
    QCOMPARE(t.w->state().DKNS, 43);
}

void TestWindow::rightClickOnSurfaceFollowsFocusNo() {
    Window t;
    t.type(QStringLiteral("2000 2 29"));
    t.rightClickSurface();
    QCOMPARE(t.text(Ctl::LWk), QStringLiteral("火曜日"));
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::TYMD));

    // Once the solar-term-day box had the focus, a right click does nothing.
    t.key(Qt::Key_F8);
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::TSTIRFx));
    QCOMPARE(t.w->state().FocusNo, int16_t(2));
    t.box(Ctl::TYMD)->setText(QStringLiteral("1984 5 12"));
    t.rightClickSurface();
    QCOMPARE(t.text(Ctl::LWk), QStringLiteral("火曜日"));
    // Back in the date box, the right click calculates again.
    QTest::mouseClick(t.box(Ctl::TYMD), Qt::LeftButton);
    QCOMPARE(t.w->state().FocusNo, int16_t(1));
    t.rightClickSurface();
    QCOMPARE(t.text(Ctl::LWk), QStringLiteral("土曜日"));
}

void TestWindow::clicksOnLabelsAndSurfaceChangeNothing() {
    Window t;
    t.type(QStringLiteral("1984 5 12"));
    // A right click on a label goes to the label, not to the window surface.
    for (Ctl c : {Ctl::L4, Ctl::Lbl0, Ctl::LWk, Ctl::L1, Ctl::L1Y, Ctl::LMsg}) {
        QTest::mouseClick(t.w->control(c), Qt::RightButton);
        QTest::mouseClick(t.w->control(c), Qt::LeftButton);
    }
    QTest::mouseClick(t.surface(), Qt::LeftButton, Qt::ShiftModifier, QPoint(900, 300));
    QCOMPARE(t.w->state().ShiftOn, Variant(true)); // a left press only updates ShiftOn
    QTest::mouseDClick(t.surface(), Qt::LeftButton, {}, QPoint(900, 300));
    QCOMPARE(t.text(Ctl::L4), QString());
    QCOMPARE(t.text(Ctl::LWk), QString());
}

void TestWindow::solarTermCommands_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("lstir");

    QTest::newRow("2000 5 3 F7 shows the row")
        << "2000 5 3" << int(Qt::Key_F7) << 17 << 18 << "645455777877　　5　　1583年～2199年 ";
    QTest::newRow("2000 5 3 F5 moves the month") << "2000 5 3" << int(Qt::Key_F5) << 17 << 17 << "";
    QTest::newRow("2000 5 5 F5 on the day") << "2000 5 5" << int(Qt::Key_F5) << 17 << 18 << "";
    QTest::newRow("2000 1 10 F6 moves the year")
        << "2000 1 10" << int(Qt::Key_F6) << 16 << 14 << "";
    QTest::newRow("2000 2 3 F6 February before") << "2000 2 3" << int(Qt::Key_F6) << 16 << 14 << "";
    QTest::newRow("2000 2 4 F6 February on") << "2000 2 4" << int(Qt::Key_F6) << 17 << 15 << "";
    QTest::newRow("2003 12 5 F5 wraps to 60") << "2003 12 5" << int(Qt::Key_F5) << 20 << 60 << "";
    QTest::newRow("1984 1 10 F6 wraps to 60") << "1984 1 10" << int(Qt::Key_F6) << 60 << 2 << "";
    // Years around the table: the computed 節 days.
    QTest::newRow("1600 5 5 F5 on the computed 5th")
        << "1600 5 5" << int(Qt::Key_F5) << 37 << 18 << "";
    QTest::newRow("1600 5 4 F5 before the computed 5th")
        << "1600 5 4" << int(Qt::Key_F5) << 37 << 17 << "";
    QTest::newRow("1600 2 4 F6 on the computed 4th")
        << "1600 2 4" << int(Qt::Key_F6) << 37 << 15 << "";
    QTest::newRow("1600 1 20 F6 January") << "1600 1 20" << int(Qt::Key_F6) << 36 << 14 << "";
    QTest::newRow("1600 5 5 F7 computed row")
        << "1600 5 5" << int(Qt::Key_F7) << 37 << 18 << "645456777877　　5　　1583年～2199年 ";
    QTest::newRow("1850 3 5 F5 before the computed 6th")
        << "1850 3 5" << int(Qt::Key_F5) << 47 << 15 << "";
    QTest::newRow("1850 2 5 F6 after the computed 4th")
        << "1850 2 5" << int(Qt::Key_F6) << 47 << 15 << "";
    QTest::newRow("1850 2 3 F6 before the computed 4th")
        << "1850 2 3" << int(Qt::Key_F6) << 46 << 14 << "";
    QTest::newRow("1850 2 5 F7 computed row")
        << "1850 2 5" << int(Qt::Key_F7) << 47 << 15 << "546566788987　　4　　1583年～2199年 ";
    QTest::newRow("2150 3 5 F5 before the computed 6th")
        << "2150 3 5" << int(Qt::Key_F5) << 47 << 15 << "";
    QTest::newRow("2150 3 6 F5 on the computed 6th")
        << "2150 3 6" << int(Qt::Key_F5) << 47 << 16 << "";
    QTest::newRow("2150 2 4 F6 on the computed 4th")
        << "2150 2 4" << int(Qt::Key_F6) << 47 << 15 << "";
    QTest::newRow("2150 1 5 F7 computed row")
        << "2150 1 5" << int(Qt::Key_F7) << 47 << 14 << "546555777877　　5　　1583年～2199年 ";
    QTest::newRow("2026 3 4 F5 extended table") << "2026 3 4" << int(Qt::Key_F5) << 43 << 27 << "";
    QTest::newRow("2101 5 3 F7 computed row")
        << "2101 5 3" << int(Qt::Key_F7) << 58 << 30 << "546566778877　　6　　1583年～2199年 ";
    QTest::newRow("2200 5 3 F7 outside the computed years")
        << "2200 5 3" << int(Qt::Key_F7) << 37 << 18 << "N　　9　　1583年～2199年 ";
    QTest::newRow("2200 5 8 F5 day 9 outside") << "2200 5 8" << int(Qt::Key_F5) << 37 << 17 << "";
    QTest::newRow("2000 5 3 F4 no correction") << "2000 5 3" << int(Qt::Key_F4) << 17 << 18 << "";
}

void TestWindow::solarTermCommands() {
    QFETCH(QString, date);
    QFETCH(int, key);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, lstir);
    Window t;
    t.enter(date);
    t.key(static_cast<Qt::Key>(key));
    QCOMPARE(t.w->state().YKNS, year);
    QCOMPARE(t.w->state().MKNS, month);
    QCOMPARE(t.text(Ctl::L4).left(24),
             QStringLiteral("干支") + QString(10, ' ') + qs(std::u16string(sexagenaryName(year))) +
                 QStringLiteral(" (年)    ") + qs(std::u16string(sexagenaryName(month))));
    QCOMPARE(t.text(Ctl::LSTIR), lstir);
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::TYMD));
}

void TestWindow::solarTermTooltip() {
    Window t;
    QWidget* line = t.w->control(Ctl::LSTIR);
    t.enter(QStringLiteral("2150 1 5"));
    QCOMPARE(line->toolTip(), QString());
    t.key(Qt::Key_F7);
    QCOMPARE(line->toolTip(), qs(sectionalTermList(2150)));
    QVERIFY(line->toolTip().startsWith(QStringLiteral("小寒　1月5日 19:46\n立春　2月4日 07:12\n")));
    QCOMPARE(line->toolTip().split(QLatin1Char('\n')).size(), 12);
    // Enter takes the list away with the line; F7 on a table year shows that year's list.
    QTest::keyClick(t.box(Ctl::TYMD), Qt::Key_Return);
    QCOMPARE(line->toolTip(), QString());
    t.enter(QStringLiteral("2021 2 3"));
    t.key(Qt::Key_F7);
    QVERIFY(line->toolTip().contains(QStringLiteral("\n立春　2月3日 23:59\n")));
    // A click on the line clears it and its list; a year without a row has no list.
    QTest::mouseClick(line, Qt::LeftButton);
    QCOMPARE(t.text(Ctl::LSTIR), QString());
    QCOMPARE(line->toolTip(), QString());
    t.enter(QStringLiteral("1582 1 5"));
    t.key(Qt::Key_F7);
    QCOMPARE(t.text(Ctl::LSTIR), QStringLiteral("N　　9　　1583年～2199年 "));
    QCOMPARE(line->toolTip(), QString());
}

void TestWindow::yearCommandFlags() {
    Window t;
    t.enter(QStringLiteral("2000 1 10"));
    t.key(Qt::Key_F6);
    QCOMPARE(t.w->state().YKNS, 16);
    QCOMPARE(t.w->state().STIRYFlg, int16_t(1));
    // A second 年節入り changes nothing.
    t.key(Qt::Key_F6);
    QCOMPARE(t.w->state().YKNS, 16);
    // 月節入り after 年節入り recalculates and corrects the month only.
    t.key(Qt::Key_F5);
    QCOMPARE(t.w->state().YKNS, 17);
    QCOMPARE(t.w->state().MKNS, 14);
    QCOMPARE(t.w->state().STIRYFlg, int16_t(0));
    // Enter ends any correction.
    t.key(Qt::Key_F6);
    QTest::keyClick(t.box(Ctl::TYMD), Qt::Key_Return);
    QCOMPARE(t.w->state().YKNS, 17);
}

void TestWindow::monthCommandUsesLastCalculatedYearAndMonth() {
    Window t;
    t.enter(QStringLiteral("2000 5 3")); // May 2000: solar term on the 5th
    t.type(QStringLiteral("2000 7 6"));  // July 2000: solar term on the 7th, not calculated
    t.key(Qt::Key_F5);
    // The May day (5) applies to the typed 7/6: no move back, although 6 < 7 in July.
    QCOMPARE(t.w->state().Mn, 7);
    QCOMPARE(t.w->state().MKNS, 20);
    // 節入日 reads the new year and month first.
    t.key(Qt::Key_F7);
    QCOMPARE(t.text(Ctl::LSTIR), QStringLiteral("645455777877　　7　　1583年～2199年 "));
}

void TestWindow::handEntryBox() {
    Window t;
    t.enter(QStringLiteral("2000 5 9"));
    t.key(Qt::Key_F8);
    QVERIFY(t.w->control(Ctl::TSTIRFx)->isVisible());
    QVERIFY(t.w->control(Ctl::LSTIRFx)->isVisible());
    QCOMPARE(t.w->state().STIRFxDay, int16_t(0)); // "0" reads 0 until the text changes
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::TSTIRFx));

    // The whole text stays selected, so each key typed replaces it.
    QTest::keyClicks(t.box(Ctl::TSTIRFx), QStringLiteral("B"));
    QCOMPARE(t.text(Ctl::TSTIRFx), QStringLiteral("B"));
    QCOMPARE(t.w->state().STIRFxDay, int16_t(11));
    QCOMPARE(t.text(Ctl::LSTIRFx), QStringLiteral(" 指定節入日　11"));
    QTest::keyClicks(t.box(Ctl::TSTIRFx), QStringLiteral("b"));
    QCOMPARE(t.text(Ctl::TSTIRFx), QStringLiteral("b"));
    QCOMPARE(t.w->state().STIRFxDay, int16_t(1));
    QTest::keyClicks(t.box(Ctl::TSTIRFx), QStringLiteral("D"));
    QCOMPARE(t.w->state().STIRFxDay, int16_t(13));

    // The month command compares the day with the hand-entered day (13), not the table's 5.
    t.key(Qt::Key_F5);
    QCOMPARE(t.w->state().MKNS, 17);

    // Clicking the label shows the hint; hiding the box forgets the day without recalculating.
    QTest::mouseClick(t.w->control(Ctl::LSTIRFx), Qt::LeftButton);
    QCOMPARE(t.text(Ctl::LSTIRFx), QStringLiteral(" 1～9, A～E "));
    QTest::mouseClick(t.w->control(Ctl::LSTIR), Qt::LeftButton);
    t.key(Qt::Key_F8);
    QVERIFY(t.w->control(Ctl::TSTIRFx)->isHidden());
    QCOMPARE(t.w->state().STIRFxDay, int16_t(0));
    QCOMPARE(t.w->state().MKNS, 17);
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::TYMD));
    // Showing it again while it holds D: letters are not read there.
    t.key(Qt::Key_F8);
    QCOMPARE(t.w->state().STIRFxDay, int16_t(0));
    QCOMPARE(t.text(Ctl::TSTIRFx), QStringLiteral("D"));
}

void TestWindow::hiddenShortcutsAreInert_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier);
    QTest::newRow("F11") << int(Qt::Key_F11) << 0;
    QTest::newRow("F12") << int(Qt::Key_F12) << 0;
    QTest::newRow("F2") << int(Qt::Key_F2) << 0;
    QTest::newRow("F3") << int(Qt::Key_F3) << 0;
}

void TestWindow::hiddenShortcutsAreInert() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Window t;
    t.w->state().Mmry[1] = u"2000 1 1";
    t.w->state().Mmry[2] = u"2001 1 1";
    t.enter(QStringLiteral("1984 5 12"));
    t.box(Ctl::TYMD)->setText(QStringLiteral("2000 1 1"));
    t.w->setText(Ctl::LBsYMD, u"1990 1 1");
    t.key(static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(t.text(Ctl::TYMD), QStringLiteral("2000 1 1"));
    QCOMPARE(t.w->state().DKNS, 43);
    QCOMPARE(t.w->state().BsDKNS, 0);
    QVERIFY(t.w->state().Mmry[1] == u"2000 1 1");
    QCOMPARE(t.text(Ctl::LM1), QStringLiteral("1234 56 78"));
    QVERIFY(!QFile::exists(t.dir.filePath("RUVO.INI")));
    QCOMPARE(t.text(Ctl::LMsg), QString());
}

void TestWindow::hiddenMenuAccessKeysAreInert_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    const std::pair<const char*, Ctl> controls[] = {
        {"TYMD", Ctl::TYMD}, {"BEnd", Ctl::BEnd}, {"TSTIRFx", Ctl::TSTIRFx}};
    for (const auto& [name, c] : controls) {
        QTest::addRow("Alt+M in %s", name) << int(c) << int(Qt::Key_M);
        QTest::addRow("Alt+K in %s", name) << int(c) << int(Qt::Key_K);
    }
}

// The access keys of the hidden menus メモリ (&M) and 相対干支 (&K) leave the focus where it is and
// swallow nothing that follows: the next keys still reach the date box.
void TestWindow::hiddenMenuAccessKeysAreInert() {
    QFETCH(int, from);
    QFETCH(int, key);
    const auto c = static_cast<Ctl>(from);
    Window t;
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1984 5 1"));
    if (c == Ctl::BEnd) t.key(Qt::Key_Tab);
    if (c == Ctl::TSTIRFx) t.key(Qt::Key_F8);
    QCOMPARE(QApplication::focusWidget(), t.w->control(c));

    t.key(static_cast<Qt::Key>(key), Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), t.w->control(c));
    QVERIFY(!t.w->menuBar()->hasFocus());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(t.text(Ctl::TYMD), QStringLiteral("1984 5 1"));

    if (c == Ctl::TSTIRFx) {
        t.key(Qt::Key_3);
        QCOMPARE(t.text(Ctl::TSTIRFx), QStringLiteral("3"));
        t.key(Qt::Key_Tab); // wraps round to the date box
    }
    if (c == Ctl::BEnd) t.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::TYMD));
    t.key(Qt::Key_End); // the date box selects its whole text when tabbed into
    t.key(Qt::Key_2);
    t.key(Qt::Key_Return);
    QCOMPARE(t.text(Ctl::TYMD), QStringLiteral("1984 5 12"));
    QCOMPARE(t.w->state().DKNS, 43);
    QCOMPARE(t.text(Ctl::LWk), QStringLiteral("土曜日"));
    QVERIFY(!t.ended && t.w->isVisible());
}

void TestWindow::shownMenuAccessKeysOpenTheirMenus_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::newRow("Alt+F") << int(Qt::Key_F) << QStringLiteral("TtlFile");
    QTest::newRow("Alt+S") << int(Qt::Key_S) << QStringLiteral("TtlSTIR");
}

void TestWindow::shownMenuAccessKeysOpenTheirMenus() {
    QFETCH(int, key);
    QFETCH(QString, menu);
    Window t;
    t.key(static_cast<Qt::Key>(key), Qt::AltModifier);
    QWidget* popup = QApplication::activePopupWidget();
    QVERIFY(popup != nullptr);
    QCOMPARE(popup->objectName(), menu);
    QTest::keyClick(popup, Qt::Key_Escape);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

// Tapping Alt alone still moves into the menu bar, and Escape gives the focus back.
void TestWindow::altAloneEntersTheMenuBar() {
    Window t;
    t.key(Qt::Key_Alt, Qt::AltModifier);
    QVERIFY(t.w->menuBar()->hasFocus());
    QCOMPARE(t.w->menuBar()->activeAction(), t.w->action("TtlFile"));
    t.key(Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::TYMD));
}

void TestWindow::ctrlAltShiftEndsAtOnce() {
    Window t;
    t.mayEnd = true;
    QTest::keyPress(t.box(Ctl::TYMD), Qt::Key_Control, Qt::ControlModifier);
    QTest::keyPress(t.box(Ctl::TYMD), Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(!t.ended);
    QCOMPARE(t.w->state().CtrlOn, Variant(true));
    QCOMPARE(t.w->state().ShiftOn, Variant(false));
    QTest::keyPress(t.box(Ctl::TYMD), Qt::Key_Shift, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(t.ended);
}

void TestWindow::quitFromButtonAndMenu() {
    {
        Window t;
        QTest::mouseClick(t.w->control(Ctl::BEnd), Qt::LeftButton);
        QVERIFY(!t.w->isVisible());
        QVERIFY(!t.ended);
    }
    {
        Window t;
        t.w->action("PgEnd")->trigger();
        QVERIFY(!t.w->isVisible());
    }
}

void TestWindow::iconAtEachSize_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("band"); // width of a pane's frame
    QTest::newRow("32") << 32 << 2;
    QTest::newRow("48") << 48 << 3;
    QTest::newRow("256") << 256 << 16;
}

// The picture scales with the size: a line through the upper panes crosses four blue frames of
// the same width, with transparency inside the panes, between them and around them.
void TestWindow::iconAtEachSize() {
    QFETCH(int, size);
    QFETCH(int, band);
    const QImage image = ruvoIconImage(size);
    QCOMPARE(image.size(), QSize(size, size));
    const int y = size / 4;
    int blue = 0;
    for (int x = 0; x < size; ++x) {
        const QRgb px = image.pixel(x, y);
        if (qAlpha(px) == 0) continue;
        QCOMPARE(px, qRgba(0, 0, 255, 255));
        ++blue;
    }
    QCOMPARE(blue, 4 * band);
    const auto at = [size](double units) { return int(units * size / 32); };
    for (const QPoint p : {QPoint(0, 0), QPoint(at(8.5), at(8.5)), QPoint(at(15.5), y),
                           QPoint(at(31), at(31)), QPoint(at(23), at(23))}) {
        QCOMPARE(qAlpha(image.pixel(p)), 0);
    }
    QCOMPARE(image.pixel(at(8.5), at(2.5)), qRgba(0, 0, 255, 255));
    const QList<QSize> windowSizes = Window().w->windowIcon().availableSizes();
    QVERIFY(windowSizes.contains(QSize(size, size)));
}

void TestWindow::chartFollowsOncePerAction() {
    // The chart window takes the date of the last results once per key or click, however often
    // the command recalculates inside it, and not at all while it is closed.
    Window t;
    const auto activate = [&t] {
        QApplication::setActiveWindow(t.w.get());
        QVERIFY(QTest::qWaitForWindowActive(t.w.get()));
        t.dateBox()->setFocus();
    };
    t.enter(QStringLiteral("1984 5 12"));
    QTest::keyClick(t.dateBox(), Qt::Key_F9);
    ChartWindow* c = t.w->chartWindow();
    QVERIFY(c != nullptr && c->isVisible());
    QCOMPARE(t.w->chartUpdates(), 1); // opened on the results already shown
    QCOMPARE(c->chart()->birth.year, 1984);

    struct Step {
        const char* what;
        std::function<void()> act;
        int updates; // chart updates the step makes
    };
    const std::vector<Step> steps{
        {"Enter", [&] { t.enter(QStringLiteral("1985 2 1")); }, 1},
        {"F5 (recalculates, then corrects)", [&] { t.key(Qt::Key_F5); }, 1},
        {"F6 (recalculates, corrects twice)", [&] { t.key(Qt::Key_F6); }, 1},
        {"store in slot 1 (no results)",
         [&] { QTest::mouseClick(t.label(1), Qt::LeftButton, Qt::AltModifier); }, 0},
        {"right click on slot 1 (base date, slot date, relative)",
         [&] { QTest::mouseClick(t.label(1), Qt::RightButton); }, 1},
    };
    for (const Step& step : steps) {
        activate();
        const int before = t.w->chartUpdates();
        step.act();
        QVERIFY2(t.w->chartUpdates() - before == step.updates, step.what);
    }
    QCOMPARE(c->chart()->birth.year, 1985);

    // Closed: calculations leave it alone; opened again, it shows the last results.
    c->close();
    const int closedAt = t.w->chartUpdates();
    activate();
    t.enter(QStringLiteral("1990 1 1"));
    t.key(Qt::Key_F6);
    QCOMPARE(t.w->chartUpdates(), closedAt);
    QTest::keyClick(t.dateBox(), Qt::Key_F9);
    QCOMPARE(t.w->chartUpdates(), closedAt + 1);
    QCOMPARE(c->chart()->birth.year, 1990);
    QCOMPARE(c->chart()->columns[chart::YearCol].pillar, t.w->state().YKNS);
}

// The window keeps its light grey with black text under a dark theme: made under one, and when the
// theme turns dark while it is open.
void TestWindow::blackOnGreyUnderADarkTheme() {
    const QPalette original = QApplication::palette();
    {
        QApplication::setPalette(darkPalette());
        Window t;
        t.enter(QStringLiteral("1984 5 12"));
        checkBlackOnGrey(*t.w);
    }
    QApplication::setPalette(original);
    {
        Window t;
        t.enter(QStringLiteral("1984 5 12"));
        QApplication::setPalette(darkPalette());
        QCoreApplication::processEvents();
        checkBlackOnGrey(*t.w);
    }
    QApplication::setPalette(original);
}

// What a screen reader finds: every control named and described in Japanese, a label's name
// followed by what it shows, the captions tied to their boxes.
void TestWindow::accessibleNamesAndLabels() {
    Window t;
    t.enter(QStringLiteral("1984 5 12"));
    QSet<QString> names;
    for (const ControlName& c : Controls) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(t.w->control(c.ctl));
        QVERIFY2(a != nullptr, c.name.data());
        const QString name = a->text(QAccessible::Name);
        const QString description = a->text(QAccessible::Description);
        QVERIFY2(!name.isEmpty() && !description.isEmpty(), c.name.data());
        // Japanese: a kana or kanji in each.
        const auto japanese = [](const QString& s) {
            return std::any_of(s.begin(), s.end(), [](QChar ch) { return ch.unicode() >= 0x3040; });
        };
        QVERIFY2(japanese(name) && japanese(description), c.name.data());
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
    }
    const auto nameOf = [&t](Ctl c) {
        return QAccessible::queryAccessibleInterface(t.w->control(c))->text(QAccessible::Name);
    };
    QCOMPARE(nameOf(Ctl::TYMD), QStringLiteral("生年月日"));
    QCOMPARE(nameOf(Ctl::BEnd), QStringLiteral("終了"));
    QCOMPARE(QAccessible::queryAccessibleInterface(t.dateBox())->text(QAccessible::Value),
             QStringLiteral("1984 5 12"));
    QCOMPARE(nameOf(Ctl::LWk), QStringLiteral("曜日： 土曜日"));
    QVERIFY(nameOf(Ctl::L4).startsWith(QStringLiteral("干支： ")));
    QVERIFY(nameOf(Ctl::L4).contains(QStringLiteral("丙午")));
    // A new result renames the label.
    t.enter(QStringLiteral("1985 2 3"));
    QCOMPARE(nameOf(Ctl::LWk), QStringLiteral("曜日： 日曜日"));

    // The captions label their boxes.
    const std::pair<Ctl, Ctl> buddies[] = {{Ctl::LLYMD, Ctl::TYMD}, {Ctl::LSTIRFx, Ctl::TSTIRFx}};
    for (const auto& [label, box] : buddies) {
        QCOMPARE(qobject_cast<QLabel*>(t.w->control(label))->buddy(), t.w->control(box));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(t.w->control(box));
        const auto relations = a->relations(QAccessible::Label);
        QVERIFY(std::any_of(relations.begin(), relations.end(), [&](const auto& r) {
            return r.first->object() == t.w->control(label);
        }));
    }
}

// On a screen smaller than the window the surface sits in a scroll area, the window within the
// screen and every control reachable by scrolling; on a screen it fits, the window stays as made.
void TestWindow::scrollAreaOnlyWhenLargerThanTheScreen() {
    Window t;
    t.w->fitInto(QRect(0, 0, 1280, 800)); // a common desktop, whatever screen the test runs on
    QCOMPARE(t.w->scrollArea(), nullptr);
    QCOMPARE(t.w->centralWidget(), t.surface());
    const QSize asMade = t.w->size();

    const QRect small(0, 0, 640, 300);
    t.w->fitInto(small);
    QScrollArea* scroll = t.w->scrollArea();
    QVERIFY(scroll != nullptr);
    QCOMPARE(t.w->centralWidget(), scroll);
    QCOMPARE(scroll->widget(), t.surface());
    QCoreApplication::processEvents();
    QVERIFY(small.contains(t.w->geometry()));
    QCOMPARE(t.surface()->size(), QSize(922, 374));
    QVERIFY(scroll->horizontalScrollBar()->maximum() > 0);
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    for (const ControlName& c : Controls) {
        QWidget* w = t.w->control(c.ctl);
        if (w->isHidden()) continue;
        scroll->ensureWidgetVisible(w, 0, 0);
        const QRect inViewport(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        QVERIFY2(scroll->viewport()->rect().contains(inViewport), c.name.data());
    }
    // The window still calculates, and a click on the surface leaves the focus in the date box.
    t.enter(QStringLiteral("1984 5 12"));
    QCOMPARE(t.text(Ctl::LWk), QStringLiteral("土曜日"));
    QWidget* spare = t.w->control(Ctl::L9);
    scroll->ensureWidgetVisible(spare, 0, 0);
    QTest::mouseClick(spare, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(QApplication::focusWidget(), t.dateBox());

    t.w->fitInto(QRect(0, 0, 1280, 800));
    QCOMPARE(t.w->scrollArea(), nullptr);
    QCOMPARE(t.w->centralWidget(), t.surface());
    QCOMPARE(t.w->size(), asMade);
    t.enter(QStringLiteral("1985 2 3"));
    QCOMPARE(t.text(Ctl::LWk), QStringLiteral("日曜日"));
}

// Qt's own buttons in Japanese once the translations are loaded (qt6-translations-l10n).
void TestWindow::stockDialogsInJapanese() {
    if (!installQtTranslations(*QCoreApplication::instance())) {
        if (qgetenv("CI") == "true")
            QFAIL("Qt's Japanese translations (qtbase_ja) are not installed");
        QSKIP(
            "Qt's Japanese translations (qtbase_ja, Debian: qt6-translations-l10n) not installed");
    }
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    const QString cancel = box.button(QDialogButtonBox::Cancel)->text();
    const QString save = box.button(QDialogButtonBox::Save)->text();
    for (QTranslator* tr : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(tr);
        delete tr;
    }
    QCOMPARE(cancel, QStringLiteral("キャンセル"));
    QVERIFY2(save.contains(QStringLiteral("保存")), qPrintable(save));
}

QTEST_MAIN(TestWindow)
#include "test_window.moc"
