// The real window with its files: the settings file read at start and by Ctrl+N and Ctrl+I, the
// memory-slot labels under real mouse presses, the save dialog answered from a timer, and the
// printed page read back from a PDF. Each test runs in its own program folder.
#include "errors.h"
#include "event_label.h"
#include "fixtures.h"
#include "operations.h"
#include "result_export.h"
#include "ruvo_window.h"
#include "settings_file.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace ruvo;
using namespace ruvo::test;

namespace {

// The nine record lines of 1984 5 12 as a result file holds them, each ending in CR LF.
QString recordBlock1984May12() {
    return record1984May12().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// What the save dialog offered, and how the test answers it.
struct SaveDialog {
    enum Answer { ChooseAndAccept, AcceptAsOffered, ChooseAndCancel };
    QStringList filters;
    QString folder;
    QString offeredName;
};

// Runs a file command from its menu action and answers the save dialog.
bool runFileCommand(Window& t, const char* actionName, SaveDialog::Answer answer,
                    const QString& chosen, SaveDialog* seenDialog) {
    ModalAnswer modal([&](QWidget* m) {
        auto* d = qobject_cast<QFileDialog*>(m);
        if (d == nullptr) return;
        // The file types as the dialog shows them to the user.
        seenDialog->filters.clear();
        if (auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            for (int i = 0; i < types->count(); ++i)
                seenDialog->filters << types->itemText(i);
        }
        seenDialog->folder = d->directory().absolutePath();
        const QStringList offered = d->selectedFiles();
        seenDialog->offeredName = offered.isEmpty() ? QString() : QFileInfo(offered[0]).fileName();
        // The user types the path into the name box (selectFile leaves a box that has the focus
        // alone while the dialog is open).
        if (answer != SaveDialog::AcceptAsOffered) {
            auto* nameBox = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (nameBox != nullptr) nameBox->setText(chosen);
        }
        if (answer == SaveDialog::ChooseAndCancel)
            d->reject();
        else
            static_cast<QDialog*>(d)->accept(); // QFileDialog::accept, reached through QDialog
    });
    t.w->action(QString::fromLatin1(actionName))->trigger();
    if (!modal.seen) qWarning("no modal dialog showed up");
    if (modal.stuck) qWarning("the dialog stayed open after its answer");
    if (modal.className != QStringLiteral("QFileDialog"))
        qWarning("the modal dialog was a %s", qPrintable(modal.className));
    return modal.seen && !modal.stuck && modal.className == QStringLiteral("QFileDialog");
}

// Points PATH at one folder for the life of the object.
class PathOverride {
public:
    explicit PathOverride(const QString& folder) : old_(qgetenv("PATH")) {
        qputenv("PATH", QFile::encodeName(folder));
    }
    ~PathOverride() { qputenv("PATH", old_); }
    PathOverride(const PathOverride&) = delete;
    PathOverride& operator=(const PathOverride&) = delete;

private:
    QByteArray old_;
};

} // namespace

class TestWindowFiles : public QObject {
    Q_OBJECT
    // The home of the test run, with a documents folder: a save dialog without a data folder
    // opens there, never in the real home.
    QTemporaryDir home_;

    QString documents() const { return home_.filePath(QStringLiteral("Documents")); }

private slots:
    void initTestCase();
    void settingsAtStart_data();
    void settingsAtStart();
    void leftPressRecallsWithoutCalculating();
    void doubleClickRecallsAndCalculates();
    void altPressStoresTheDateBox_data();
    void altPressStoresTheDateBox();
    void rightPressShowsTheRelativeView();
    void middlePressOnlyUpdatesAltOn();
    void ctrlNReloadsTheFile();
    void ctrlNWithTheFileGone();
    void ctrlIOpensTheFileInTheEditor();
    void saveDialogSettings();
    void saveWritesTheRecordLines();
    void cancelledSaveWritesNothing();
    void saveAfterRecallWritesTheLastCalculation();
    void twoAppendsToANewFile();
    void printSendsTheLinesToThePage();
    void cancelledPrintPrintsNothing();
    void pastedLineBreaksBecomeBlanks();
    void emptyNameAcceptedShowsError53();
    void emptyDataFolderOpensTheDocumentsFolder();
    void completionListClosesWithTheDialog();
    void unexpectedDialogIsClosedAndReported();
};

void TestWindowFiles::initTestCase() {
    QVERIFY2(QStringEncoder("CP932").isValid(), "the CP932 encoder is not available");
    QVERIFY(QDir().mkpath(documents()));
    qputenv("HOME", QFile::encodeName(home_.path()));
    qunsetenv("XDG_CONFIG_HOME");
}

void TestWindowFiles::settingsAtStart_data() {
    QTest::addColumn<QString>("ini"); // null: no file
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("slot0");
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QString>("message");

    QStringList designCaptions(11);
    designCaptions[1] = QStringLiteral("1234 56 78");

    QStringList all = designCaptions;
    all[0] = QStringLiteral("1984 5 30");
    all[2] = QStringLiteral("2000 2 29");
    all[4] = QStringLiteral("1990 1 1 祖母");
    all[10] = QStringLiteral("1999 12 31");
    QTest::newRow("CR LF file with DtDr, M0, M2, M4, M10")
        << QStringLiteral("DtDr=%D/data\r\nM0=1984 5 30\r\nM2=2000 2 29\r\nM4=1990 1 1 祖母\r\n"
                          "M10=1999 12 31\r\n")
        << all << QStringLiteral("1984 5 30") << QStringLiteral("%D/data") << QString();

    QStringList onlyM3 = designCaptions;
    onlyM3[3] = QStringLiteral("2000 1 1");
    QTest::newRow("only M3") << QStringLiteral("M3=2000 1 1\r\n") << onlyM3
                             << QStringLiteral("0 1 1") << QStringLiteral("%D") << QString();

    QStringList lfOnly = designCaptions;
    lfOnly[0] = QStringLiteral("1 2 3");
    lfOnly[1] = QStringLiteral("2001 2 3");
    QTest::newRow("LF line ends") << QStringLiteral("DtDr=/srv/ruvo\nM1=2001 2 3\nM0=1 2 3\n")
                                  << lfOnly << QStringLiteral("1 2 3")
                                  << QStringLiteral("/srv/ruvo") << QString();

    QTest::newRow("no file") << QString() << designCaptions << QStringLiteral("0 1 1")
                             << QStringLiteral("%D") << QStringLiteral("RUVO.INI がない");
}

void TestWindowFiles::settingsAtStart() {
    QFETCH(QString, ini);
    QFETCH(QStringList, labels);
    QFETCH(QString, slot0);
    QFETCH(QString, dataFolder);
    QFETCH(QString, message);
    Window t(ini);
    for (int n = 0; n <= 10; ++n) {
        QCOMPARE(t.text(slotLabel(n)), labels[n]);
        // A slot holds its label's text; slot 1 stays empty while LM1 keeps its design caption.
        const bool designCaption = n == 1 && labels[1] == QStringLiteral("1234 56 78");
        if (n > 0) QCOMPARE(t.slotText(n), designCaption ? QString() : labels[n]);
    }
    QCOMPARE(t.slotText(0), slot0);
    QCOMPARE(qs(t.w->state().DtDr),
             QString(dataFolder).replace(QStringLiteral("%D"), t.dir.path()));
    QCOMPARE(t.text(Ctl::LMsg), message);
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::TYMD));
}

void TestWindowFiles::leftPressRecallsWithoutCalculating() {
    Window t(QStringLiteral("M2=2000 2 29\r\nM0=1984 5 30\r\n"));
    t.enter(QStringLiteral("1984 5 12"));
    t.focusButton();

    QTest::mouseClick(t.label(2), Qt::LeftButton);
    QCOMPARE(t.text(Ctl::TYMD), QStringLiteral("2000 2 29"));
    for (Ctl c : kResultLabels)
        QCOMPARE(t.text(c), QString());
    QCOMPARE(t.text(Ctl::Lbl0), QStringLiteral("1984年 5月 12日"));
    QCOMPARE(t.w->state().DKNS, 43); // nothing recalculated
    QCOMPARE(t.w->state().AltOn, Variant(false));
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::BEnd));

    // The slot, not the label, is recalled: M1 is not in the file, so the box empties although
    // LM1 shows its design caption.
    QTest::mouseClick(t.label(1), Qt::LeftButton);
    QCOMPARE(t.text(Ctl::TYMD), QString());
    QCOMPARE(t.text(Ctl::LM1), QStringLiteral("1234 56 78"));
    QTest::mouseClick(t.label(0), Qt::LeftButton);
    QCOMPARE(t.text(Ctl::TYMD), QStringLiteral("1984 5 30"));
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::BEnd));
}

void TestWindowFiles::doubleClickRecallsAndCalculates() {
    Window t(QStringLiteral("M7=2000 2 29\r\n"));
    t.enter(QStringLiteral("1984 5 12"));
    t.focusButton();

    QTest::mouseDClick(t.label(7), Qt::LeftButton);
    QCOMPARE(t.text(Ctl::TYMD), QStringLiteral("2000 2 29"));
    QCOMPARE(t.text(Ctl::Lbl0), QStringLiteral("2000年 2月 29日"));
    QCOMPARE(t.text(Ctl::LWk), QStringLiteral("火曜日"));
    QVERIFY(t.text(Ctl::L4).startsWith(QStringLiteral("干支") + blanks(10) +
                                       QStringLiteral("庚辰 (年)")));
    QCOMPARE(t.w->state().Yr, 2000);
    QCOMPARE(t.text(Ctl::LMsg), QString());
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::BEnd));
}

void TestWindowFiles::altPressStoresTheDateBox_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("box");
    QTest::newRow("slot 5, 1990 1 1") << 5 << QStringLiteral("1990 1 1");
    QTest::newRow("slot 2, empty box empties it") << 2 << QString();
    QTest::newRow("slot 0, base date") << 0 << QStringLiteral("1984 5 12");
}

void TestWindowFiles::altPressStoresTheDateBox() {
    QFETCH(int, slot);
    QFETCH(QString, box);
    Window t(QStringLiteral("M0=2001 1 1\r\nM2=2000 2 29\r\nM5=1999 9 9\r\n"));
    t.enter(QStringLiteral("1984 5 12"));
    t.type(box);
    t.focusButton();

    QTest::mouseClick(t.label(slot), Qt::LeftButton, Qt::AltModifier);
    QCOMPARE(t.slotText(slot), box);
    QCOMPARE(t.text(slotLabel(slot)), box);
    QCOMPARE(t.text(Ctl::TYMD), box);
    for (Ctl c : kResultLabels)
        QCOMPARE(t.text(c), QString());
    QCOMPARE(t.text(Ctl::Lbl0), QStringLiteral("1984年 5月 12日"));
    QCOMPARE(t.w->state().AltOn, Variant(true));
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::BEnd));
    // The other slots keep their texts.
    for (int n : {0, 2, 5}) {
        if (n != slot) QVERIFY(!t.slotText(n).isEmpty() && t.slotText(n) == t.text(slotLabel(n)));
    }
}

void TestWindowFiles::rightPressShowsTheRelativeView() {
    Window t(QStringLiteral("M0=1984 5 30\r\nM3=2060 5 20\r\n"));
    // A base day of 甲子 (1), and a slot date whose indices are 17, 18 and 30 (庚辰, 辛巳, 癸巳).
    t.enter(QStringLiteral("1984 5 30"));
    QCOMPARE(t.w->state().DKNS, 1);
    t.enter(QStringLiteral("2060 5 20"));
    QCOMPARE(t.w->state().YKNS, 17);
    QCOMPARE(t.w->state().MKNS, 18);
    QCOMPARE(t.w->state().DKNS, 30);
    t.enter(QStringLiteral("1984 5 12"));
    t.focusButton();

    QTest::mouseClick(t.label(3), Qt::RightButton);
    QCOMPARE(t.text(Ctl::TYMD), QStringLiteral("2060 5 20"));
    QCOMPARE(t.text(Ctl::Lbl0), QStringLiteral("2060年 5月 20日"));
    QCOMPARE(t.text(Ctl::L4),
             QStringLiteral("干支") + blanks(10) +
                 QStringLiteral("庚辰 (年)    辛巳 (月)    甲子 (日)   17  18  1") +
                 QStringLiteral("    [相対]"));
    QCOMPARE(t.text(Ctl::L5), QStringLiteral("生日干") + blanks(7) + QStringLiteral("陽干(兄姉)"));
    QCOMPARE(t.text(Ctl::L6),
             QStringLiteral("宿命星") + blanks(7) + QStringLiteral("偏官 (年)    正官 (月)"));
    QCOMPARE(t.text(Ctl::L7),
             QStringLiteral("十二運星") + blanks(4) + blanks(3) + QStringLiteral("衰 (年)    ") +
                 blanks(3) + QStringLiteral("病 (月)    ") + blanks(3) + QStringLiteral("病 (日)"));
    QCOMPARE(t.text(Ctl::L8), QStringLiteral("空亡") + blanks(42) + QStringLiteral("戌亥 (日)"));
    QCOMPARE(t.w->state().BsDKNS, 1);
    QCOMPARE(t.w->state().DKNS, 1);
    QCOMPARE(t.w->state().AltOn, Variant(false));
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::BEnd));

    // Slot 0 read against itself: the plain result of the base date, marked.
    t.enter(QStringLiteral("1984 5 30"));
    const QString plainL4 = t.text(Ctl::L4);
    const QString plainL7 = t.text(Ctl::L7);
    t.type(QString());
    QTest::mouseClick(t.label(0), Qt::RightButton);
    QCOMPARE(t.text(Ctl::L4), plainL4 + QStringLiteral("    [相対]"));
    QCOMPARE(t.text(Ctl::L7), plainL7);

    // The base is the label's caption: storing the date box into LBsYMD (Alt + left) moves the
    // base at once; Alt with the right button still gives the relative view.
    t.type(QStringLiteral("1984 5 12"));
    QTest::mouseClick(t.label(0), Qt::LeftButton, Qt::AltModifier);
    QTest::mouseClick(t.label(3), Qt::RightButton, Qt::AltModifier);
    QCOMPARE(t.w->state().BsDKNS, 43);
    QVERIFY2(t.text(Ctl::L4).endsWith(QStringLiteral("丙午 (日)   17  18  43    [相対]")),
             qPrintable(t.text(Ctl::L4)));
    QCOMPARE(t.w->state().AltOn, Variant(true));
}

void TestWindowFiles::middlePressOnlyUpdatesAltOn() {
    Window t(QStringLiteral("M2=2000 2 29\r\n"));
    t.enter(QStringLiteral("1984 5 12"));
    const QString l4 = t.text(Ctl::L4);
    t.type(QStringLiteral("1990 1 1"));

    QTest::mouseClick(t.label(2), Qt::MiddleButton, Qt::AltModifier);
    QCOMPARE(t.w->state().AltOn, Variant(true));
    QTest::mouseClick(t.label(2), Qt::MiddleButton);
    QCOMPARE(t.w->state().AltOn, Variant(false));
    QCOMPARE(t.text(Ctl::TYMD), QStringLiteral("1990 1 1"));
    QCOMPARE(t.slotText(2), QStringLiteral("2000 2 29"));
    QCOMPARE(t.text(Ctl::LM2), QStringLiteral("2000 2 29"));
    QCOMPARE(t.text(Ctl::L4), l4);
    QCOMPARE(t.text(Ctl::LWk), QStringLiteral("土曜日"));
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::TYMD));
}

void TestWindowFiles::ctrlNReloadsTheFile() {
    Window t(QStringLiteral("M0=1984 5 30\r\nM2=2000 2 29\r\nDtDr=%D\r\n"));
    t.type(QStringLiteral("1 2 3"));
    QTest::mouseClick(t.label(7), Qt::LeftButton, Qt::AltModifier); // slot 7 not in the file
    QCOMPARE(t.slotText(7), QStringLiteral("1 2 3"));

    // The edited file: M2 changed, M0 gone, DtDr elsewhere.
    t.writeIni(QStringLiteral("M2=1999 12 31\r\nDtDr=/srv/results\r\n"));
    t.key(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(t.text(Ctl::LMsg), QStringLiteral("INIファイルで初期化"));
    QCOMPARE(t.slotText(2), QStringLiteral("1999 12 31"));
    QCOMPARE(t.text(Ctl::LM2), QStringLiteral("1999 12 31"));
    QCOMPARE(qs(t.w->state().DtDr), QStringLiteral("/srv/results"));
    // Slot 0 is reset while its label keeps the old caption; slot 7 is not cleared.
    QCOMPARE(t.slotText(0), QStringLiteral("0 1 1"));
    QCOMPARE(t.text(Ctl::LBsYMD), QStringLiteral("1984 5 30"));
    QCOMPARE(t.slotText(7), QStringLiteral("1 2 3"));
    QCOMPARE(t.text(Ctl::LM7), QStringLiteral("1 2 3"));
    QCOMPARE(QApplication::focusWidget(), t.w->control(Ctl::TYMD));
}

void TestWindowFiles::ctrlNWithTheFileGone() {
    Window t(QStringLiteral("M0=1984 5 30\r\nM2=2000 2 29\r\nDtDr=/srv/results\r\n"));
    QCOMPARE(qs(t.w->state().DtDr), QStringLiteral("/srv/results"));
    QVERIFY(QFile::remove(t.iniPath()));
    t.key(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(t.text(Ctl::LMsg), QStringLiteral("RUVO.INI がない"));
    QCOMPARE(qs(t.w->state().DtDr), t.dir.path());
    QCOMPARE(t.slotText(0), QStringLiteral("0 1 1"));
    QCOMPARE(t.slotText(2), QStringLiteral("2000 2 29"));
    QCOMPARE(t.text(Ctl::LBsYMD), QStringLiteral("1984 5 30"));
    QVERIFY(!QFile::exists(t.iniPath()));
}

void TestWindowFiles::ctrlIOpensTheFileInTheEditor() {
    // A stand-in for the desktop's opener in a folder of its own (PATH holds only that folder,
    // so it uses shell built-ins): it writes down its arguments, count first and then one a line,
    // and then leaves a marker that the note is complete.
    QTemporaryDir bin;
    const QString note = bin.filePath(QStringLiteral("args"));
    const QString script = bin.filePath(QStringLiteral("xdg-open"));
    const QString body = QStringLiteral("#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do "
                                        "printf '%s\\n' \"$a\"; done; } > '%1' && : > '%1.done'\n");
    QVERIFY(writeAll(script, body.arg(note).toUtf8()));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    PathOverride path(bin.path());

    Window t;
    QCOMPARE(t.text(Ctl::LMsg), QStringLiteral("RUVO.INI がない"));
    t.w->setText(Ctl::LMsg, u"");
    t.key(Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(t.text(Ctl::LMsg), QStringLiteral("RUVO.INI がない"));
    QVERIFY(std::holds_alternative<std::monostate>(t.w->state().ErrVal));
    QTest::qWait(300);
    QVERIFY2(!QFile::exists(note + QStringLiteral(".done")),
             "the editor was started without a settings file");

    t.writeIni(QStringLiteral("M1=2000 1 1\r\n"));
    t.w->setText(Ctl::LMsg, u"");
    t.key(Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(t.text(Ctl::LMsg), QString());
    QVERIFY(std::holds_alternative<double>(t.w->state().ErrVal));
    QVERIFY(std::get<double>(t.w->state().ErrVal) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(note + QStringLiteral(".done")), 5000);
    QCOMPARE(QString::fromUtf8(readAll(note)), QStringLiteral("1\n") + t.iniPath() + "\n");
    // Opening the file applies nothing.
    QCOMPARE(t.text(Ctl::LM1), QStringLiteral("1234 56 78"));
}

void TestWindowFiles::saveDialogSettings() {
    Window t(QStringLiteral("DtDr=%D/data\r\n"));
    QVERIFY(QDir(t.dir.path()).mkdir(QStringLiteral("data")));
    SaveDialog dialog;
    for (const char* command : {"FRc", "FPsRc"}) {
        QVERIFY2(runFileCommand(t, command, SaveDialog::ChooseAndCancel,
                                t.path(QStringLiteral("data/x.txt")), &dialog),
                 command);
        QCOMPARE(dialog.folder, t.path(QStringLiteral("data")));
        QCOMPARE(dialog.filters, QStringList{QStringLiteral("Txt  ( *.txt )")});
    }
}

void TestWindowFiles::saveWritesTheRecordLines() {
    Window t(QStringLiteral("DtDr=%D/data\r\n"));
    QVERIFY(QDir(t.dir.path()).mkdir(QStringLiteral("data")));
    const QString file = t.path(QStringLiteral("data/first.txt"));
    t.enter(QStringLiteral("1984 5 12"));
    t.focusButton();

    SaveDialog dialog;
    QVERIFY(runFileCommand(t, "FRc", SaveDialog::ChooseAndAccept, file, &dialog));
    QCOMPARE(dialog.folder, t.path(QStringLiteral("data")));
    QCOMPARE(readAll(file), cp932(recordBlock1984May12()));
    QCOMPARE(t.text(Ctl::LMsg), QString());
    QCOMPARE(t.w->focusWidget(), t.w->control(Ctl::TYMD));

    // The second save offers the name chosen the first time; taking it replaces the file.
    t.enter(QStringLiteral("2000 2 29"));
    t.focusButton();
    QVERIFY(runFileCommand(t, "FRc", SaveDialog::AcceptAsOffered, QString(), &dialog));
    QCOMPARE(dialog.offeredName, QStringLiteral("first.txt"));
    QCOMPARE(dialog.folder, t.path(QStringLiteral("data")));
    const QByteArray second = readAll(file);
    QVERIFY2(second.startsWith(cp932(QStringLiteral("2000年2月29日\r\n火曜日\r\n"))),
             second.constData());
    QCOMPARE(second.count("\r\n"), 9);
    QVERIFY(!second.contains("1984"));
    QCOMPARE(t.w->focusWidget(), t.w->control(Ctl::TYMD));
    QCOMPARE(QDir(t.path(QStringLiteral("data"))).entryList(QDir::Files),
             QStringList{QStringLiteral("first.txt")});
}

void TestWindowFiles::cancelledSaveWritesNothing() {
    Window t; // no settings file: the message line shows it until the save starts
    QCOMPARE(t.text(Ctl::LMsg), QStringLiteral("RUVO.INI がない"));
    const QString keep = t.path(QStringLiteral("keep.txt"));
    QVERIFY(writeAll(keep, "old\r\n"));
    t.focusButton();

    for (const char* command : {"FRc", "FPsRc"}) {
        SaveDialog dialog;
        QVERIFY2(runFileCommand(t, command, SaveDialog::ChooseAndCancel, keep, &dialog), command);
        QCOMPARE(dialog.folder, documents()); // not the program's folder, which DtDr holds
        QCOMPARE(readAll(keep), QByteArray("old\r\n"));
        QCOMPARE(t.text(Ctl::LMsg), QString());
        QCOMPARE(t.w->state().ErrVal, Variant(int32_t(32755)));
        QCOMPARE(t.w->focusWidget(), t.w->control(Ctl::TYMD));
        t.focusButton();
    }
    QCOMPARE(QDir(t.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
}

void TestWindowFiles::saveAfterRecallWritesTheLastCalculation() {
    Window t(QStringLiteral("M2=2000 2 29\r\n"));
    t.enter(QStringLiteral("1984 5 12"));
    QTest::mouseClick(t.label(2), Qt::LeftButton);
    QCOMPARE(t.text(Ctl::TYMD), QStringLiteral("2000 2 29"));
    QCOMPARE(t.text(Ctl::L4), QString());

    const QString file = t.path(QStringLiteral("recall.txt"));
    SaveDialog dialog;
    QVERIFY(runFileCommand(t, "FRc", SaveDialog::ChooseAndAccept, file, &dialog));
    QCOMPARE(readAll(file), cp932(recordBlock1984May12()));
    QCOMPARE(t.text(Ctl::TYMD), QStringLiteral("2000 2 29"));
}

void TestWindowFiles::twoAppendsToANewFile() {
    Window t(QStringLiteral("DtDr=%D/data\r\n"));
    QVERIFY(QDir().mkdir(t.path(QStringLiteral("data"))));
    t.enter(QStringLiteral("1984 5 12"));
    const QString file = t.path(QStringLiteral("data/append.txt"));
    SaveDialog dialog;
    QVERIFY(runFileCommand(t, "FPsRc", SaveDialog::ChooseAndAccept, file, &dialog));
    QCOMPARE(readAll(file), cp932(QStringLiteral("\r\n") + recordBlock1984May12()));
    QVERIFY(runFileCommand(t, "FPsRc", SaveDialog::AcceptAsOffered, QString(), &dialog));
    QCOMPARE(dialog.offeredName, QStringLiteral("append.txt"));
    QCOMPARE(readAll(file), cp932(QStringLiteral("\r\n") + recordBlock1984May12() +
                                  QStringLiteral("\r\n") + recordBlock1984May12()));
    QCOMPARE(t.text(Ctl::LMsg), QString());
}

void TestWindowFiles::printSendsTheLinesToThePage() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    Window t;
    t.enter(QStringLiteral("1984 5 12"));
    const QString pdf = t.path(QStringLiteral("out.pdf"));
    t.w->setPrintOutputFile(pdf);
    t.focusButton();

    ModalAnswer modal([](QWidget* m) {
        if (auto* d = qobject_cast<QDialog*>(m))
            d->accept();
        else
            m->close();
    });
    FPrnt_Click(t.w->state(), *t.w);
    QVERIFY2(modal.seen, "no printer dialog showed up");
    QVERIFY2(!modal.stuck, "the printer dialog stayed open after its answer");
    QCOMPARE(modal.className, QStringLiteral("QPrintDialog"));
    QCOMPARE(t.text(Ctl::LMsg), QString());
    QVERIFY(QFile::exists(pdf));
    // Printing does not move the focus.
    QCOMPARE(t.w->focusWidget(), t.w->control(Ctl::BEnd));

    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QString page = QString::fromUtf8(p.readAllStandardOutput());
    // The nine lines in their order: date, weekday, day count, Julian day, pillars, day stem,
    // Ten-God stars, Twelve-stage stars, void branches.
    const QStringList keys{
        QStringLiteral("1984年5月12日"),
        QStringLiteral("土曜日"),
        QStringLiteral("日数"),
        QStringLiteral("724775"),
        QStringLiteral("ユリウス日"),
        QStringLiteral("2445833"),
        QStringLiteral("甲子"),
        QStringLiteral("己巳"),
        QStringLiteral("丙午"),
        QStringLiteral("陽干(兄姉)"),
        QStringLiteral("偏印"),
        QStringLiteral("傷官"),
        QStringLiteral("胎"),
        QStringLiteral("建祿"),
        QStringLiteral("帝旺"),
        QStringLiteral("空亡"),
        QStringLiteral("寅卯"),
    };
    qsizetype from = 0;
    for (const QString& key : keys) {
        const qsizetype at = page.indexOf(key, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 missing after position %2 in:\n%3")
                                         .arg(key)
                                         .arg(from)
                                         .arg(page)));
        from = at + key.size();
    }
    QCOMPARE(page.trimmed().split(u'\n', Qt::SkipEmptyParts).size(), 9);
}

void TestWindowFiles::cancelledPrintPrintsNothing() {
    Window t;
    t.enter(QStringLiteral("1984 5 12"));
    t.w->setText(Ctl::LMsg, u"x");
    const QString pdf = t.path(QStringLiteral("out.pdf"));
    t.w->setPrintOutputFile(pdf);
    ModalAnswer modal([](QWidget* m) {
        if (auto* d = qobject_cast<QDialog*>(m))
            d->reject();
        else
            m->close();
    });
    FPrnt_Click(t.w->state(), *t.w);
    QVERIFY2(modal.seen, "no printer dialog showed up");
    QVERIFY2(!modal.stuck, "the printer dialog stayed open after its answer");
    QCOMPARE(modal.className, QStringLiteral("QPrintDialog"));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(t.text(Ctl::LMsg), QString());
    QCOMPARE(t.w->state().ErrVal, Variant(int32_t(32755)));
}

void TestWindowFiles::pastedLineBreaksBecomeBlanks() {
    Window t(QStringLiteral("M3=2000 1 1\r\n"));
    t.dateBox()->clear();
    QApplication::clipboard()->setText(QStringLiteral("1984\r\n5\n12"));
    QTest::keyClick(t.dateBox(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(t.text(Ctl::TYMD), QStringLiteral("1984 5 12"));

    // Stored in a slot, the date writes as one line of the settings file.
    t.focusButton();
    QTest::mouseClick(t.label(3), Qt::LeftButton, Qt::AltModifier);
    QCOMPARE(t.slotText(3), QStringLiteral("1984 5 12"));
    INIFRc_Click(t.w->state(), *t.w);
    QCOMPARE(t.text(Ctl::LMsg), QStringLiteral("INIファイルに記録 "));
    QVERIFY(readAll(t.iniPath()).contains("\r\nM3=1984 5 12\r\nM4=\r\n"));

    t.dateBox()->setFocus();
    QTest::keyClick(t.dateBox(), Qt::Key_Return);
    QCOMPARE(t.text(Ctl::Lbl0), QStringLiteral("1984年 5月 12日"));
}

void TestWindowFiles::emptyNameAcceptedShowsError53() {
    Window t;
    t.enter(QStringLiteral("1984 5 12"));
    for (const char* command : {"FRc", "FPsRc"}) {
        ModalAnswer modal([](QWidget* m) {
            auto* d = qobject_cast<QFileDialog*>(m);
            if (d == nullptr) return;
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->clear();
            static_cast<QDialog*>(d)->done(QDialog::Accepted);
        });
        t.w->action(QString::fromLatin1(command))->trigger();
        QVERIFY2(modal.seen && !modal.stuck, command);
        QCOMPARE(t.text(Ctl::LMsg), QStringLiteral("ファイル 未選択  ErrNm=53"));
        QCOMPARE(t.w->state().ErrVal, Variant(int32_t(53)));
        QCOMPARE(t.w->focusWidget(), t.w->control(Ctl::TYMD));
    }
    QCOMPARE(QDir(t.dir.path()).entryList(QDir::Files), QStringList());
}

void TestWindowFiles::emptyDataFolderOpensTheDocumentsFolder() {
    Window t(QStringLiteral("DtDr=\r\n"));
    QCOMPARE(t.w->state().DtDr, std::u16string());
    t.enter(QStringLiteral("1984 5 12"));
    SaveDialog dialog;
    QVERIFY(
        runFileCommand(t, "FRc", SaveDialog::ChooseAndAccept, QStringLiteral("bare.txt"), &dialog));
    QCOMPARE(dialog.folder, documents());
    QCOMPARE(readAll(documents() + QStringLiteral("/bare.txt")), cp932(recordBlock1984May12()));
    QVERIFY(!QFile::exists(t.path(QStringLiteral("bare.txt"))));
    QCOMPARE(t.text(Ctl::LMsg), QString());
}

void TestWindowFiles::completionListClosesWithTheDialog() {
    Window t;
    t.enter(QStringLiteral("1984 5 12"));
    const QString file = t.path(QStringLiteral("result.txt"));
    SaveDialog dialog;
    QVERIFY(runFileCommand(t, "FRc", SaveDialog::ChooseAndAccept, file, &dialog));

    // The append: the same path typed key by key, so the name box offers it in its list.
    bool listShown = false;
    ModalAnswer modal([&](QWidget* m) {
        auto* d = qobject_cast<QFileDialog*>(m);
        if (d == nullptr) return;
        auto* nameBox = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        nameBox->clear();
        QTest::keyClicks(nameBox, file);
        QTest::qWait(50);
        listShown = nameBox->completer() != nullptr && nameBox->completer()->popup() != nullptr &&
                    nameBox->completer()->popup()->isVisible();
        QWidget* target = QApplication::activePopupWidget();
        QTest::keyClick(target != nullptr ? target : nameBox, Qt::Key_Return);
        if (d->isVisible()) QTest::keyClick(nameBox, Qt::Key_Return);
    });
    t.w->action(QStringLiteral("FPsRc"))->trigger();
    QVERIFY(modal.seen && !modal.stuck);
    QVERIFY2(listShown, "the name box showed no completion list");
    QCOMPARE(readAll(file),
             cp932(recordBlock1984May12() + QStringLiteral("\r\n") + recordBlock1984May12()));

    // No list left on screen: the next keys reach the date box.
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QVERIFY(QTest::qWaitForWindowActive(t.w.get()));
    t.dateBox()->clear();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    QCOMPARE(t.text(Ctl::TYMD), QStringLiteral("12"));
}

void TestWindowFiles::unexpectedDialogIsClosedAndReported() {
    Window t;
    t.enter(QStringLiteral("1984 5 12"));
    QStringList reports;
    t.watchdog.setReport([&](const QString& what) { reports << what; });
    {
        // Without the watchdog the save below would wait in its dialog for good.
        HangGuard guard("a save dialog that no test answers");
        t.w->action(QStringLiteral("FRc"))->trigger();
    }
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports[0].contains(QStringLiteral("QFileDialog")), qPrintable(reports[0]));
    // Closed as a cancel: nothing is saved.
    QCOMPARE(t.w->state().ErrVal, Variant(int32_t(err::Cancelled)));
    QCOMPARE(QDir(t.dir.path()).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestWindowFiles)
#include "test_window_files.moc"
