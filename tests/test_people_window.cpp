// The window 「名簿」 with the real widgets offscreen: opened by Ctrl+L (and not before), adding
// through the dialog, search as you type, opening a person into the main window and the 命式,
// edit, delete with confirmation, the chart's 「名簿に追加」, backup, CSV export and import, and a
// list that cannot be opened.
#include "chart_window.h"
#include "fixtures.h"
#include "people_window.h"

#include "file_io.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <sys/stat.h>

using namespace ruvo;
using namespace ruvo::test;

namespace {

// Drives the people-list window through its real widgets offscreen, and most slots reach the list
// by pressing Ctrl+L on a fresh main-window fixture. The helpers find named children and stop the
// run if one is missing, fill the person dialog from a modal answerer, type text key by key and
// read table cells. initTestCase points the data and config folders at a temporary directory so
// that the list file lands at a known path. init deletes that file and its -wal and -shm
// companions before each slot, so each slot starts without a list. The delete confirmer and the
// backup, export and import choosers are replaced with lambdas so that no native dialog blocks,
// and only the last slot answers a real file dialog.
QString listPath(const QTemporaryDir& data) {
    return data.filePath(QStringLiteral("RUVO/people.db"));
}

// Looks a child up by object name; qFatal ends the whole run, so a renamed widget shows up at once
// instead of being dereferenced as null.
template <typename T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (c == nullptr) qFatal("no %s", name);
    return c;
}

// Fills the person dialog and saves.
std::function<void(QWidget*)> fill(const QString& name, const QString& date, const QString& time,
                                   int sex, const QString& place, const QString& note) {
    // Any modal that is not a PersonDialog, such as a message box, is closed instead of filled, so
    // the test cannot hang on it; sex is a combo index, and index 2 is what later reads back as
    // female.
    return [=](QWidget* modal) {
        auto* d = qobject_cast<PersonDialog*>(modal);
        if (d == nullptr) return closeModal(modal);
        d->name_->setText(name);
        d->date_->setText(date);
        d->time_->setText(time);
        d->sex_->setCurrentIndex(sex);
        d->place_->setCurrentText(place);
        d->note_->setPlainText(note);
        d->accept();
    };
}

// Types text key by key, as an input method commits it (QTest::keyClicks takes Latin-1 only).
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // Key code 0 with only text carries no key, so the line edit inserts the event's text as
        // committed input; the matching release keeps each stroke a full press and release pair.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Reads the display data of a model cell; the tests use column 0 for the name, 2 for date and
// time, 3 for sex and 5 for last opened.
QString cell(const QTableView* table, int row, int column) {
    return table->model()->index(row, column).data().toString();
}

// The names in the table, as it shows them.
QStringList shownNames(PeopleWindow* p) {
    const auto* table = child<QTableView>(p, "PeopleTable");
    QStringList out;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        out << cell(table, row, 0);
    return out;
}

} // namespace

// Qt Test runs the private slots in declaration order and calls init() before each one; data_
// lives as long as the object, so the redirected folders stay valid for the whole run.
class TestPeopleWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void startDoesNotOpenTheListCtrlLDoes();
    void addSearchOpenEditDelete();
    void openingReplacesEverythingOfThePreviousPerson();
    void chartAddsItsBirthToTheList();
    void dialogRefusesBadFields();
    void listThatCannotBeOpenedGivesAMessage();
    void backupWritesTheChosenFile();
    void exportThenImportGivesBackEveryone();
    void badRowsAreShownAndNothingImportedUnlessChosen();
    void exportOrImportThatFailsGivesAMessage();
    void exportDialogChoosesEncodingAndSuffix();

private:
    PeopleWindow* openList(Window& win);
    // Temporary folder that stands in for both the data and the config home; it is removed when
    // the test object is destroyed.
    QTemporaryDir data_;
};

void TestPeopleWindow::initTestCase() {
    // The list's file goes to a folder of this test, not the user's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
    // The chart window's saved settings are redirected as well, so a longitude or time left by a
    // real user cannot leak into the comparisons.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(data_.path()));  // the 命式's settings too
    // The application name picks the folder under the data home, which is why listPath adds that
    // folder before people.db.
    QCoreApplication::setApplicationName(QStringLiteral("RUVO")); // as the program names itself
    // Checks the redirection before any slot writes, so a wrong default path fails here instead of
    // touching a real list.
    QCOMPARE(QFileInfo(PeopleDb::defaultPath()).absolutePath(),
             QFileInfo(listPath(data_)).absolutePath());
}

void TestPeopleWindow::init() {
    // Removing all three files gives each slot an empty list; QFile::remove on a missing file only
    // returns false, so the first run needs no special case.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(listPath(data_) + QLatin1String(suffix));
}

// Sends Ctrl+L to the main window, which is what creates and shows the list window; peopleWindow()
// stays null until then.
PeopleWindow* TestPeopleWindow::openList(Window& win) {
    QTest::keyClick(win.w.get(), Qt::Key_L, Qt::ControlModifier);
    PeopleWindow* p = win.w->peopleWindow();
    if (p == nullptr || !p->isVisible()) qFatal("Ctrl+L did not show the list");
    return p;
}

// Entering a date alone must neither create the window nor the file; only Ctrl+L opens the list,
// and an empty message means it opened without error.
void TestPeopleWindow::startDoesNotOpenTheListCtrlLDoes() {
    Window win;
    win.enter(QStringLiteral("1984 5 12"));
    QVERIFY(win.w->peopleWindow() == nullptr);
    QVERIFY(!QFileInfo::exists(listPath(data_)));
    PeopleWindow* p = openList(win);
    QVERIFY(QFileInfo::exists(listPath(data_)));
    QVERIFY(p->list() != nullptr);
    QCOMPARE(p->message(), QString());
}

void TestPeopleWindow::addSearchOpenEditDelete() {
    Window win;
    PeopleWindow* p = openList(win);
    // The leading and trailing spaces, the quotes, the comma and the newline are there to prove
    // that the stored note is not trimmed or reformatted.
    const QString note = QStringLiteral("初回 2026-12-01\n  \"転職\", 引越し  \n");
    {
        ModalAnswer a(fill(QStringLiteral("山田 花子"), QStringLiteral("1984-05-12"),
                           QStringLiteral("23:30"), 2, QStringLiteral("大阪府"), note));
        QTest::mouseClick(child<QPushButton>(p, "BPeopleAdd"), Qt::LeftButton);
        // The answerer must have seen the dialog and must not report stuck, which would mean the
        // modal stayed open after the lambda ran.
        QVERIFY(a.seen && !a.stuck);
    }
    {
        ModalAnswer a(fill(QStringLiteral("佐藤 一郎"), QStringLiteral("1970-01-01"), QString(), 1,
                           QString(), QString()));
        QTest::mouseClick(child<QPushButton>(p, "BPeopleAdd"), Qt::LeftButton);
        QVERIFY(a.seen && !a.stuck);
    }
    // Both adds went through the dialog, so the table already shows two rows without any search.
    QCOMPARE(shownNames(p).size(), 2);
    QCOMPARE(p->list()->search(QStringLiteral("山田"), 1).at(0).note, note); // verbatim
    // QTRY_VERIFY keeps processing events until the index reports ready, failing only on timeout.
    QTRY_VERIFY(p->searchIndexReady()); // the searches below run in memory

    // Search as you type, key by key.
    auto* search = child<QLineEdit>(p, "PeopleSearch");
    // Non-Latin text goes through typeText because keyClicks takes Latin-1 only; each character
    // filters the table as it arrives.
    typeText(search, QStringLiteral("佐藤"));
    QCOMPARE(shownNames(p), QStringList{QStringLiteral("佐藤 一郎")});
    search->clear();
    // Plain ASCII works with keyClicks; the month and day match only the first person's birth
    // date, so exactly one row is left.
    QTest::keyClicks(search, QStringLiteral("05-12"));
    QCOMPARE(shownNames(p), QStringList{QStringLiteral("山田 花子")});
    auto* table = child<QTableView>(p, "PeopleTable");
    // Column 2 joins the stored date and time with one space.
    QCOMPARE(cell(table, 0, 2), QStringLiteral("1984-05-12 23:30"));
    QCOMPARE(cell(table, 0, 3), QStringLiteral("女"));
    // Column 5 stays empty until the person is opened at least once.
    QCOMPARE(cell(table, 0, 5), QString()); // never opened

    // Enter in the search box opens the one found.
    QTest::keyClick(search, Qt::Key_Return);
    // Opening fills the main window's date box in its own form, with spaces and no leading zeros.
    QCOMPARE(win.dateBox()->text(), QStringLiteral("1984 5 12"));
    ChartWindow* chart = win.w->chartWindow();
    QVERIFY(chart != nullptr && chart->isVisible());
    QVERIFY(chart->chart().has_value());
    const chart::Birth& b = chart->chart()->birth;
    QCOMPARE(std::tuple(b.year, b.month, b.day), std::tuple(1984, 5, 12));
    QCOMPARE(b.hour, 23);
    QCOMPARE(b.minute, 30);
    QCOMPARE(b.sex, chart::Sex::Female);
    QCOMPARE(chart->chart()->settings.longitude, 135.52); // 大阪府 from the built-in table
    // Opening stamps the person, and the stamp is stored as well as shown.
    QVERIFY(!cell(table, 0, 5).isEmpty());                // last opened
    QVERIFY(p->list()->search(QStringLiteral("山田"), 1).at(0).lastOpened.isValid());

    // Edit: the selected person, fields kept unless changed.
    table->selectRow(0);
    {
        // Only the kana is changed; the checks that follow show that the dialog came pre-filled
        // from the selected row, so the note and time survive the edit.
        ModalAnswer a([](QWidget* m) {
            auto* d = qobject_cast<PersonDialog*>(m);
            if (d == nullptr) return closeModal(m);
            d->kana_->setText(QStringLiteral("やまだ はなこ"));
            d->accept();
        });
        QTest::mouseClick(child<QPushButton>(p, "BPeopleEdit"), Qt::LeftButton);
        QVERIFY(a.seen && !a.stuck);
    }
    const Person edited = p->list()->search(QStringLiteral("山田"), 1).at(0);
    QCOMPARE(edited.kana, QStringLiteral("やまだ はなこ"));
    QCOMPARE(edited.note, note);
    QCOMPARE(edited.birthTime, QTime(23, 30));

    // Delete asks first; No keeps the person.
    QStringList asked;
    bool answer = false;
    // The lambda captures both variables by reference, so setting answer to true later changes the
    // next reply without installing a new confirmer.
    p->setConfirmer([&](const QString& text) {
        asked << text;
        return answer;
    });
    table->selectRow(0);
    QTest::mouseClick(child<QPushButton>(p, "BPeopleRemove"), Qt::LeftButton);
    // Answering No leaves both people in place, and the question names the person who would be
    // removed.
    QCOMPARE(p->list()->count(), 2);
    QVERIFY(asked.value(0).contains(QStringLiteral("山田 花子")));
    answer = true;
    table->selectRow(0);
    // The Delete key on the table takes the same confirmed path as the button, so the confirmer is
    // asked twice in all.
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(p->list()->count(), 1);
    QCOMPARE(asked.size(), 2);
}

void TestPeopleWindow::openingReplacesEverythingOfThePreviousPerson() {
    {
        // The database is scoped to this block so it is closed before the window opens the same
        // file.
        PeopleDb db(listPath(data_));
        Person a;
        a.name = QStringLiteral("A");
        a.kana = QStringLiteral("あ");
        a.birthDate = QDate(1984, 5, 12);
        a.birthTime = QTime(6, 15);
        a.sex = PersonSex::Male;
        a.longitude = 141.35;
        db.add(a);
        Person b;
        b.name = QStringLiteral("B");
        b.kana = QStringLiteral("い");
        b.birthDate = QDate(1990, 2, 3);
        // The second person has no time, sex or longitude, so opening them must clear everything
        // the first one set.
        db.add(b);
    }
    Window win;
    PeopleWindow* p = openList(win);
    QTRY_VERIFY(p->searchIndexReady()); // made once the list is open, with no change
    auto* table = child<QTableView>(p, "PeopleTable");
    QCOMPARE(shownNames(p), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    table->selectRow(0);
    QTest::mouseClick(child<QPushButton>(p, "BPeopleOpen"), Qt::LeftButton);
    ChartWindow* chart = win.w->chartWindow();
    // The first person's hour and stored longitude reach the chart.
    QCOMPARE(chart->chart()->birth.hour, 6);
    QCOMPARE(chart->chart()->settings.longitude, 141.35);

    table->selectRow(1);
    QTest::mouseClick(child<QPushButton>(p, "BPeopleOpen"), Qt::LeftButton);
    const chart::Chart& c = *chart->chart();
    QCOMPARE(std::tuple(c.birth.year, c.birth.month, c.birth.day), std::tuple(1990, 2, 3));
    QCOMPARE(c.birth.hour, std::nullopt);
    // With no time or sex stored, the hour is empty and the sex is None, the luck section is not
    // computed, and the longitude returns to 135.0 instead of keeping the previous person's value.
    QCOMPARE(c.birth.sex, chart::Sex::None);
    QVERIFY(!c.hasLuck);
    QCOMPARE(c.settings.longitude, 135.0);
    // The chart's time box is emptied too, not just the computed chart.
    QCOMPARE(chart->findChild<QLineEdit*>(QStringLiteral("TTime"))->text(), QString());
    QCOMPARE(win.dateBox()->text(), QStringLiteral("1990 2 3"));
}

void TestPeopleWindow::chartAddsItsBirthToTheList() {
    Window win;
    win.enter(QStringLiteral("1984 5 12"));
    // F9 opens the chart window for the date entered above.
    QTest::keyClick(win.w.get(), Qt::Key_F9);
    ChartWindow* chart = win.w->chartWindow();
    QVERIFY(chart != nullptr);
    QTest::keyClicks(chart->findChild<QLineEdit*>(QStringLiteral("TTime")),
                     QStringLiteral("07:45"));
    // The third radio button is taken to be female; value() gives null when there are fewer
    // buttons, which the next check catches.
    auto* female = chart->findChildren<QRadioButton*>().value(2);
    QVERIFY(female != nullptr);
    female->click();
    QVERIFY(chart->chart().has_value());
    QString date, time;
    int sex = -1;
    {
        // Records what the dialog was pre-filled with before naming the person and accepting.
        ModalAnswer a([&](QWidget* m) {
            auto* d = qobject_cast<PersonDialog*>(m);
            if (d == nullptr) return closeModal(m);
            date = d->date_->text();
            time = d->time_->text();
            sex = d->sex_->currentIndex();
            d->name_->setText(QStringLiteral("来談者"));
            d->accept();
        });
        QTest::mouseClick(child<QPushButton>(chart, "BAddPerson"), Qt::LeftButton);
        QVERIFY(a.seen && !a.stuck);
    }
    // The chart hands over its date in ISO form, its typed time and the female index 2.
    QCOMPARE(date, QStringLiteral("1984-05-12"));
    QCOMPARE(time, QStringLiteral("07:45"));
    QCOMPARE(sex, 2);
    // Adding from the chart creates the list window if it was not opened yet, and the new person
    // is its only row.
    QVERIFY(win.w->peopleWindow() != nullptr);
    QCOMPARE(shownNames(win.w->peopleWindow()), QStringList{QStringLiteral("来談者")});
}

void TestPeopleWindow::dialogRefusesBadFields() {
    Person base;
    base.name = QStringLiteral("x");
    base.birthDate = QDate(2000, 1, 1);
    // Built once with valid fields and used after the loop to show that a good longitude is
    // accepted.
    PersonDialog d(base, QStringLiteral("t"));
    const struct {
        const char* field;
        QString value;
        QString problem;
    } cases[] = {
        {"name", QStringLiteral("  "), QStringLiteral("名前")},
        {"date", QStringLiteral("2001-02-29"), QStringLiteral("生年月日")},
        {"date", QStringLiteral("12/05/1984"), QStringLiteral("生年月日")},
        {"time", QStringLiteral("25:00"), QStringLiteral("時刻")},
        {"longitude", QStringLiteral("east"), QStringLiteral("経度")},
        {"longitude", QStringLiteral("181"), QStringLiteral("経度")},
    };
    // A fresh dialog per case leaves exactly one field bad, so problem() must name that one field.
    for (const auto& c : cases) {
        PersonDialog dialog(base, QStringLiteral("t"));
        // Comparing through string_view compares the text, not the pointers of the literals.
        QLineEdit* box = c.field == std::string_view("name")   ? dialog.name_
                         : c.field == std::string_view("date") ? dialog.date_
                         : c.field == std::string_view("time") ? dialog.time_
                                                               : dialog.longitude_;
        box->setText(c.value);
        // While any field is bad, person() yields nothing and problem() names the field, e.g.
        // 25:00 is refused as a time and 181 as beyond the longitude range.
        QVERIFY(!dialog.person());
        QVERIFY2(dialog.problem().contains(c.problem), qPrintable(dialog.problem()));
    }
    d.longitude_->setText(QStringLiteral("139.7"));
    // QCOMPARE on doubles uses a fuzzy compare, so the parsed 139.7 matches the literal.
    QCOMPARE(d.person()->longitude, 139.7);
}

void TestPeopleWindow::listThatCannotBeOpenedGivesAMessage() {
    QTemporaryDir d;
    const QString fifo = d.filePath(QStringLiteral("people.db"));
    // mkfifo returns 0 on success, so a failure to create the pipe fails the slot here.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    PeopleWindow p(fifo);
    p.show(); // returns: the FIFO is never opened
    QVERIFY(p.list() == nullptr);
    QVERIFY2(p.message().contains(QStringLiteral("普通のファイルではありません")),
             qPrintable(p.message()));
    // Without an open list, the add and backup buttons are disabled instead of failing on use.
    QVERIFY(!child<QPushButton>(&p, "BPeopleAdd")->isEnabled());
    QVERIFY(!child<QPushButton>(&p, "BPeopleBackup")->isEnabled());
}

void TestPeopleWindow::backupWritesTheChosenFile() {
    Window win;
    PeopleWindow* p = openList(win);
    Person a;
    a.name = QStringLiteral("A");
    a.birthDate = QDate(1984, 5, 12);
    p->list()->add(a);
    QTemporaryDir d;
    const QString target = d.filePath(QStringLiteral("backup.db"));
    // The chooser replaces the save dialog and returns a fixed path inside the temporary folder.
    p->setBackupTargetChooser([&] { return target; });
    QTest::mouseClick(child<QPushButton>(p, "BPeopleBackup"), Qt::LeftButton);
    QVERIFY2(p->message().contains(QStringLiteral("バックアップしました")),
             qPrintable(p->message()));
    // Opening the backup as a list of its own shows that it holds the one person added.
    QCOMPARE(PeopleDb(target).count(), 1);
    // A target that cannot be written: the message says so.
    p->setBackupTargetChooser([&] { return d.filePath(QStringLiteral("no/folder/b.db")); });
    QTest::mouseClick(child<QPushButton>(p, "BPeopleBackup"), Qt::LeftButton);
    QVERIFY2(p->message().contains(QStringLiteral("書けません")), qPrintable(p->message()));
}

// Everyone in the list as it is kept, without what the list itself gives them.
static std::vector<Person> everyone(PeopleDb& db) {
    // The ids are zeroed because the list assigns new ones on import, and the comparison is about
    // the people, not their keys.
    std::vector<Person> out = db.all();
    for (Person& p : out)
        p.id = 0;
    return out;
}

void TestPeopleWindow::exportThenImportGivesBackEveryone() {
    Window win;
    PeopleWindow* p = openList(win);
    Person a;
    a.name = QStringLiteral("山田 花子");
    a.kana = QStringLiteral("やまだ はなこ");
    a.birthDate = QDate(1984, 5, 12);
    a.birthTime = QTime(23, 30);
    a.sex = PersonSex::Female;
    a.birthplace = QStringLiteral("大阪府");
    // Quotes, commas, a CRLF, a leading = and a trailing space all have to come back unchanged
    // through the CSV.
    a.note = QStringLiteral("初回 \"転職\", 引越し\n2 行目,\r\n=1+1 ");
    Person b;
    // A name starting with -, a negative longitude and a note starting with @ are further text
    // that the CSV must keep as it is.
    b.name = QStringLiteral("-ハイフン");
    b.birthDate = QDate(1901, 1, 1);
    b.longitude = -0.5;
    b.note = QStringLiteral("@x");
    b.lastOpened = QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC);
    p->list()->addMany({a, b});
    const std::vector<Person> before = everyone(*p->list());
    b.lastOpened = {}; // the CSV does not carry it
    // The first stored person is taken as the list kept them, so anything the list filled in on
    // adding is also expected back after import.
    const std::vector<Person> expected = {before[0], b};

    QTemporaryDir d;
    // The same file is written in each encoding in turn, and each pass exports, empties the list
    // and imports again.
    for (const CsvEncoding encoding : {CsvEncoding::Utf8, CsvEncoding::Cp932}) {
        const QString file = d.filePath(QStringLiteral("名簿.csv"));
        p->setExportTargetChooser([&] { return PeopleWindow::ExportTarget{file, encoding}; });
        QTest::mouseClick(child<QPushButton>(p, "BPeopleExport"), Qt::LeftButton);
        QVERIFY2(p->message().contains(QStringLiteral("2 人を書き出しました")),
                 qPrintable(p->message()));
        // The second argument is 1 << 20, which is 1048576.
        const QByteArray bytes = readWholeFile(file, 1 << 20);
        // The file must hold the encoded bytes of the first name in the chosen encoding, not in
        // the other one.
        QVERIFY(bytes.contains(encoding == CsvEncoding::Utf8 ? QStringLiteral("山田").toUtf8()
                                                             : QByteArray("\x8E\x52\x93\x63")));

        // all() returns a vector that the loop keeps alive, so removing people while iterating
        // over it does not touch the loop's own data.
        for (const Person& q : p->list()->all())
            p->list()->remove(q.id);
        p->setImportFileChooser([&] { return file; });
        QTest::mouseClick(child<QPushButton>(p, "BPeopleImport"), Qt::LeftButton);
        // Import runs in the background: right after the click it is still running and Add is
        // disabled, and QTRY waits for it to finish.
        QVERIFY(p->importing());
        QVERIFY(!child<QPushButton>(p, "BPeopleAdd")->isEnabled());
        QTRY_VERIFY(!p->importing());
        QVERIFY2(p->message().contains(QStringLiteral("2 人を名簿に加えました")),
                 qPrintable(p->message()));
        QCOMPARE(everyone(*p->list()), expected);
        QVERIFY(child<QPushButton>(p, "BPeopleAdd")->isEnabled());
        // The table shows the people imported, and the search finds them.
        QCOMPARE(shownNames(p), (QStringList{QStringLiteral("-ハイフン"), a.name}));
        child<QLineEdit>(p, "PeopleSearch")->setText(QStringLiteral("花子"));
        QCOMPARE(shownNames(p), QStringList{a.name});
        child<QLineEdit>(p, "PeopleSearch")->clear();
    }
}

void TestPeopleWindow::badRowsAreShownAndNothingImportedUnlessChosen() {
    Window win;
    PeopleWindow* p = openList(win);
    QTemporaryDir d;
    const QString file = d.filePath(QStringLiteral("bad.csv"));
    // The quoted note spans two lines, so problem rows are counted by file line: the header is 1,
    // the bad month is on 4, and the empty name is on 6.
    writeWholeFile(file, "name,birth_date,note\r\n"
                         "good 1,1984-05-12,\"a\nb\"\r\n" // lines 2 and 3
                         "bad 1,1984-13-01,\r\n"          // line 4
                         "good 2,1990-01-01,\r\n"
                         ",1990-01-01,\r\n"); // line 6
    p->setImportFileChooser([&] { return file; });

    // The first pass refuses the file and must leave the list empty; the second pass keeps the two
    // good rows.
    for (const bool takeGood : {false, true}) {
        QString rows, summary;
        ModalAnswer answer([&](QWidget* m) {
            // Only the problems dialog, known by its object name, is answered; any other modal is
            // closed.
            if (m->objectName() != u"ImportProblemsDialog") return closeModal(m);
            rows = child<QPlainTextEdit>(m, "ImportProblemRows")->toPlainText();
            summary = child<QLabel>(m, "ImportProblemSummary")->text();
            child<QPushButton>(m, takeGood ? "BImportGoodRows" : "BImportNothing")->click();
        });
        QTest::mouseClick(child<QPushButton>(p, "BPeopleImport"), Qt::LeftButton);
        QTRY_VERIFY(answer.seen && !p->importing());
        QVERIFY(!answer.stuck);
        QVERIFY2(rows.contains(QStringLiteral("4 行目: birth_date")), qPrintable(rows));
        QVERIFY2(rows.contains(QStringLiteral("6 行目: name")), qPrintable(rows));
        // Only the two bad rows are listed, and the summary counts the two good ones.
        QCOMPARE(rows.count(u'\n'), 2);
        QVERIFY2(summary.contains(QStringLiteral("2 人")), qPrintable(summary));
        if (!takeGood) {
            QCOMPARE(p->list()->count(), 0);
            QVERIFY2(p->message().contains(QStringLiteral("何も取り込んでいません")),
                     qPrintable(p->message()));
        }
    }
    // After the second pass the good rows are in, and the quoted note keeps its embedded newline.
    QCOMPARE(shownNames(p), (QStringList{QStringLiteral("good 1"), QStringLiteral("good 2")}));
    QCOMPARE(p->list()->search(QStringLiteral("good 1"), 1).at(0).note, QStringLiteral("a\nb"));
    QVERIFY2(p->message().contains(QStringLiteral("正しくない 2 行を除く")),
             qPrintable(p->message()));

    // A header it cannot use: only closing is offered.
    writeWholeFile(file, "name,born\r\nx,1984-05-12\r\n");
    bool offered = true;
    ModalAnswer answer([&](QWidget* m) {
        offered = m->findChild<QPushButton*>(QStringLiteral("BImportGoodRows")) != nullptr;
        closeModal(m);
    });
    QTest::mouseClick(child<QPushButton>(p, "BPeopleImport"), Qt::LeftButton);
    QTRY_VERIFY(answer.seen && !p->importing());
    QVERIFY(!offered);
    // Closing that dialog imports nothing, and the two people from before remain.
    QCOMPARE(p->list()->count(), 2);
}

void TestPeopleWindow::exportOrImportThatFailsGivesAMessage() {
    Window win;
    PeopleWindow* p = openList(win);
    Person a;
    a.name = QStringLiteral("A");
    a.birthDate = QDate(1984, 5, 12);
    p->list()->add(a);
    QTemporaryDir d;
    const QString fifo = d.filePath(QStringLiteral("fifo.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = d.filePath(QStringLiteral("folder.csv"));
    QVERIFY(QDir().mkdir(folder));
    // A missing folder, a FIFO and a directory are each refused as export targets.
    for (const QString& target : {d.filePath(QStringLiteral("no/folder/x.csv")), fifo, folder}) {
        // Only the path is given, so the encoding takes the struct's default.
        p->setExportTargetChooser([&] { return PeopleWindow::ExportTarget{target}; });
        QTest::mouseClick(child<QPushButton>(p, "BPeopleExport"), Qt::LeftButton);
        // The message starts with the refusal and the path in native separators.
        QVERIFY2(p->message().startsWith(QStringLiteral("エクスポートできません: ") +
                                         QDir::toNativeSeparators(target)),
                 qPrintable(p->message()));
    }
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    // Failed exports leave the FIFO a FIFO and the folder a folder instead of replacing them with
    // a file.
    QVERIFY(S_ISFIFO(st.st_mode)); // left as it was
    QVERIFY(QFileInfo(folder).isDir());
    // A name CP932 has no character for: the message names the person, no file is left.
    Person b;
    b.name = QStringLiteral("🙂");
    b.birthDate = QDate(1990, 1, 1);
    p->list()->add(b);
    const QString cp932 = d.filePath(QStringLiteral("cp932.csv"));
    // exportList returns false when a name has no CP932 character; the message names that person
    // and no partial file is left behind.
    QVERIFY(!p->exportList(cp932, CsvEncoding::Cp932));
    QVERIFY2(p->message().contains(QStringLiteral("🙂")), qPrintable(p->message()));
    QVERIFY(!QFileInfo::exists(cp932));

    // Files that cannot be imported: nothing changes, no dialog.
    for (const QString& source : {d.filePath(QStringLiteral("missing.csv")), fifo, folder}) {
        p->importList(source);
        QTRY_VERIFY(!p->importing());
        QVERIFY2(p->message().startsWith(QStringLiteral("インポートできません: ") +
                                         QDir::toNativeSeparators(source)),
                 qPrintable(p->message()));
    }
    QCOMPARE(p->list()->count(), 2);
}

// The window's own file dialog: the file type chooses the encoding, and .csv is added.
void TestPeopleWindow::exportDialogChoosesEncodingAndSuffix() {
    Window win;
    PeopleWindow* p = openList(win);
    Person a;
    a.name = QStringLiteral("山田");
    a.birthDate = QDate(1984, 5, 12);
    p->list()->add(a);
    QTemporaryDir d;
    ModalAnswer answer([&](QWidget* m) {
        auto* dialog = qobject_cast<QFileDialog*>(m);
        if (dialog == nullptr) return closeModal(m);
        // The second name filter is the CP932 one, and choosing it decides the file's encoding.
        dialog->selectNameFilter(dialog->nameFilters().value(1)); // CP932
        // Typed into the name box, as a user does (selectFile waits for the folder to load
        // and can come after the answer).
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) return closeModal(m);
        // The name has no suffix, and the export is expected to add .csv.
        name->setText(d.filePath(QStringLiteral("list")));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, as the Save button
    });
    QTest::mouseClick(child<QPushButton>(p, "BPeopleExport"), Qt::LeftButton);
    // The dialog is modal and finishes inside the click, so no polling is needed before checking
    // the answer.
    QVERIFY(answer.seen && !answer.stuck);
    QVERIFY2(QFileInfo::exists(d.filePath(QStringLiteral("list.csv"))), qPrintable(p->message()));
    // The exact bytes show a CRLF after the header and after the row, and empty fields for every
    // value not given.
    QCOMPARE(readWholeFile(d.filePath(QStringLiteral("list.csv")), 1 << 20),
             QByteArray("name,kana,birth_date,birth_time,sex,birthplace,longitude,note\r\n"
                        "\x8E\x52\x93\x63,,1984-05-12,,,,,\r\n"));
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPeopleWindow)
#include "test_people_window.moc"
