// The window 「相性」 offscreen: two people from the list side by side with what joins them, the
// copy, the PDF page read back by pdftotext, the keys, a birth that cannot be charted, and the
// 名簿's 「相性…」 with two rows chosen.
#include "compat_window.h"
#include "people_window.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace ruvo;

namespace {

template <typename T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (c == nullptr) qFatal("no %s", name);
    return c;
}

Person person(const QString& name, QDate date, std::optional<QTime> time, PersonSex sex) {
    Person p;
    p.name = name;
    p.birthDate = date;
    p.birthTime = time;
    p.sex = sex;
    return p;
}

// A: 1984-05-12 12:00, 甲子 己巳 丙午 甲午. B: 1984-06-06 (after 芒種), 甲子 庚午 辛未, no time.
// By the tables: 丙 and 辛 combine (水); 午未 combine, 午 and 子 clash; 辛 is 正財 to 丙, 丙 is
// 正官 to 辛.
const Person kA =
    person(QStringLiteral("山田 太郎"), QDate(1984, 5, 12), QTime(12, 0), PersonSex::Male);
const Person kB =
    person(QStringLiteral("鈴木 花子"), QDate(1984, 6, 6), std::nullopt, PersonSex::Female);
const QStringList kFacts{
    QStringLiteral("通変星 Aから見たB: 正財 / Bから見たA: 正官"),
    QStringLiteral("干合 A日干・B日干 (丙辛 水)"), QStringLiteral("干合 A月干・B年干 (己甲 土)"),
    QStringLiteral("支合 A日支・B日支 (午未)"), QStringLiteral("冲 A日支・B年支 (午子)")};

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestCompatWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The stored chart settings of this test, not the user's.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(config_.path()));
        QCoreApplication::setApplicationName(QStringLiteral("RUVO"));
    }

    void showsBothPeopleAndWhatJoinsThem() {
        CompatWindow w;
        QVERIFY(w.setPeople(kA, kB));
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(child<QLabel>(&w, "LNameA")->text(), QStringLiteral("A 山田 太郎"));
        QCOMPARE(child<QLabel>(&w, "LNameB")->text(), QStringLiteral("B 鈴木 花子"));
        QCOMPARE(child<QLabel>(&w, "LBirthB")->text(),
                 QStringLiteral("生年月日 1984年6月6日 時刻なし 女"));
        // The grids: 天干 and 地支 of the day column, and B's empty hour column.
        auto* gridA = child<QTableWidget>(&w, "GridA");
        auto* gridB = child<QTableWidget>(&w, "GridB");
        QCOMPARE(gridA->item(1, 1)->text() + gridA->item(2, 1)->text(), QStringLiteral("丙午"));
        QCOMPARE(gridB->item(1, 1)->text() + gridB->item(2, 1)->text(), QStringLiteral("辛未"));
        QVERIFY(gridB->item(1, 0)->text().isEmpty());
        QVERIFY(child<QLabel>(&w, "LCountsB")->text().contains(QStringLiteral("(6字, 日主 金)")));
        const QStringList facts = child<QLabel>(&w, "LFacts")->text().split(QLatin1Char('\n'));
        for (const QString& f : kFacts)
            QVERIFY2(facts.contains(f), qPrintable(f));

        // Ctrl+C: both people and the facts, as text; Esc closes.
        QApplication::clipboard()->clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QVERIFY(copied.startsWith(QStringLiteral(
            "A 山田 太郎　生年月日 1984年5月12日 12:00 (JST) 男\nA 四柱 甲子 己巳 丙午 甲午\n")));
        for (const QString& f : kFacts)
            QVERIFY2(copied.contains(f + QLatin1Char('\n')), qPrintable(f));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    void pdfHoldsBothPeopleAndTheFacts() {
        CompatWindow w;
        QVERIFY(w.setPeople(kA, kB));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("相性.pdf"));
        const std::optional<QString> error = w.exportPdf(pdf);
        QVERIFY2(!error, error ? qPrintable(*error) : "");
        const QString text = pdfText(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        QCOMPARE(text.count(QLatin1Char('\f')), 1); // one page
        for (const QString& part :
             QStringList{QStringLiteral("相性"), QStringLiteral("A 山田 太郎"),
                         QStringLiteral("B 鈴木 花子"), QStringLiteral("蔵干の通変星")} +
                 kFacts)
            QVERIFY2(text.contains(part), qPrintable(part));

        // A folder in the file's place is refused, and nothing is written there.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
        QVERIFY(w.exportPdf(dir.filePath(QStringLiteral("folder.pdf"))).has_value());
    }

    // A birth the chart cannot take: the window says whose, and shows no pair.
    void birthThatCannotBeChartedIsReported() {
        CompatWindow w;
        QVERIFY(w.setPeople(kA, kB));
        const Person early =
            person(QStringLiteral("古い人"), QDate(1000, 1, 1), std::nullopt, PersonSex::None);
        QVERIFY(!w.setPeople(kA, early));
        QVERIFY2(w.message().startsWith(QStringLiteral("古い人 の命式を作れません: ")),
                 qPrintable(w.message()));
        QVERIFY(w.compatText().isEmpty());
        QVERIFY(child<QLabel>(&w, "LFacts")->text().isEmpty());
        QVERIFY(w.exportPdf(QStringLiteral("/nonexistent/x.pdf")).has_value());
    }

    // In the 名簿: 相性… needs exactly two rows; it opens the window on them (upper row as A).
    void listComparesTwoChosenRows() {
        const QString path = config_.filePath(QStringLiteral("compat-people.db"));
        {
            PeopleDb db(path);
            db.add(kA);
            db.add(kB);
        }
        PeopleWindow people(path);
        people.show();
        QVERIFY(QTest::qWaitForWindowExposed(&people));
        auto* table = child<QTableView>(&people, "PeopleTable");
        auto* compat = child<QPushButton>(&people, "BPeopleCompat");
        QCOMPARE(table->model()->rowCount(), 2);
        table->selectRow(0);
        QVERIFY(!compat->isEnabled());
        table->selectionModel()->select(table->model()->index(1, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(compat->isEnabled());
        // With two chosen, the buttons that act on one person wait.
        QVERIFY(!child<QPushButton>(&people, "BPeopleOpen")->isEnabled());
        QVERIFY(!child<QPushButton>(&people, "BPeopleRemove")->isEnabled());
        bool asked = false;
        people.setConfirmer([&](const QString&) { return asked = true; });
        QTest::keyClick(table, Qt::Key_Delete);
        QVERIFY(!asked);
        QCOMPARE(people.list()->count(), 2);
        compat->click();
        auto* w = people.findChild<CompatWindow*>();
        QVERIFY(w != nullptr && w->isVisible());
        const QString nameA = child<QLabel>(w, "LNameA")->text();
        const QString nameB = child<QLabel>(w, "LNameB")->text();
        QCOMPARE(
            QStringList({nameA, nameB}),
            QStringList({QStringLiteral("A ") + table->model()->index(0, 0).data().toString(),
                         QStringLiteral("B ") + table->model()->index(1, 0).data().toString()}));
        QVERIFY(!child<QLabel>(w, "LFacts")->text().isEmpty());
    }

    // Four 甲子 against four 己丑: every stem pair combines and every branch pair the rules
    // compare combines, the longest list two charts give; the page still holds it all inside
    // its margins.
    void longestListStaysOnThePage() {
        auto same = [](int32_t pillar) {
            chart::Chart c;
            for (auto& col : c.columns) {
                col.present = true;
                col.pillar = pillar;
            }
            c.birth = {1984, 2, 4, 12, 0};
            return c;
        };
        const chart::Chart a = same(1), b = same(26); // 甲子, 己丑
        CompatWindow w;
        w.setCharts(QStringLiteral("甲"), a, QStringLiteral("己"), b);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
        QVERIFY(!w.exportPdf(pdf));
        const QString text = pdfText(pdf);
        QCOMPARE(text.count(QStringLiteral("干合 A")), 16);
        QVERIFY(text.contains(QStringLiteral("五行 合計 木4 火0 土8 金0 水4 (16字)")));
        QProcess shot;
        shot.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"),
                    QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
        QVERIFY(shot.waitForFinished(30000) && shot.exitCode() == 0);
        const QImage page(dir.filePath(QStringLiteral("page.pgm")));
        QVERIFY(!page.isNull());
        QVERIFY(qAbs(page.width() - 413) <= 1 && qAbs(page.height() - 585) <= 1); // A4, 50 dpi
        // Nothing in the bottom 10 mm (20 pixels) but the footer's line above it.
        for (int y = page.height() - 20; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                QVERIFY2(qGray(page.pixel(x, y)) >= 200,
                         qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
    }

private:
    QTemporaryDir config_;
};

QTEST_MAIN(TestCompatWindow)
#include "test_compat_window.moc"
