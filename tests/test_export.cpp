// Saving, appending and printing the nine record lines: the bytes on disk, the messages and the
// focus after each command, and that a failure never destroys what was there before.
#include "cp932.h"
#include "file_io.h"
#include "result_export.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace ruvo;
using namespace ruvo::test;

namespace {

// Builds a run of n spaces for the column padding in the expected record lines; for example,
// sp(12) after the two-character label 日数 puts the day count in its column.
std::u16string sp(int n) {
    return std::u16string(static_cast<size_t>(n), u' ');
}

// Turns the lines into a QStringList so that a failed QCOMPARE prints both sides as readable text
// rather than as raw UTF-16 data.
QStringList qLines(const std::vector<std::u16string>& lines) {
    QStringList list;
    for (const auto& line : lines)
        list << qs(line);
    return list;
}

// The record lines of 1984 5 12 as they must appear in the file.
std::vector<std::u16string> lines1984May12() {
    // Converts the shared record1984May12() strings to UTF-16, so the save tests and the print
    // test compare against the same nine lines.
    std::vector<std::u16string> lines;
    for (const QString& line : record1984May12())
        lines.push_back(u16(line));
    return lines;
}

// The record lines of a record that was never calculated: zeros and empty names.
std::vector<std::u16string> linesZeroState() {
    // Labels and padding stay in place even when every value is zero or empty; only the values
    // change.
    return {
        u"0年0月0日",
        u"",
        u"日数" + sp(12) + u"1",
        u"ユリウス日" + sp(4) + u"0",
        u"干支" + sp(10) + u" (年)     (月)     (日)   0  0  0",
        u"生日干" + sp(8),
        u"宿命星" + sp(8) + u" (年)     (月)",
        u"十二運星" + sp(6) + u" (年)     (月)     (日)",
        u"空亡" + sp(36) + u" (日)",
    };
}

// 1984 5 13 read against the day stem of 1984 5 12 (丙): the base day's pillar and stars, the
// own date's calendar lines, and the own day branch 未 as a Twelve-stage star of 丙 (衰).
std::vector<std::u16string> lines1984May13AgainstMay12() {
    // The weekday and the day counts are those of the 13th, but the pillars and stars in the
    // middle lines are the base day's.
    return {
        u"1984年5月13日",
        u"日曜日",
        u"日数" + sp(12) + u"724776",
        u"ユリウス日" + sp(4) + u"2445834",
        u"干支" + sp(10) + u"甲子 (年)    己巳 (月)    丙午 (日)   1  6  43",
        u"生日干" + sp(8) + u"陽干(兄姉)",
        u"宿命星" + sp(8) + u"偏印 (年)    傷官 (月)",
        u"十二運星" + sp(6) + u"  胎 (年)    建祿 (月)      衰 (日)",
        u"空亡" + sp(36) + u"寅卯 (日)",
    };
}

// Encodes each line in CP932 and ends it with CR LF, the last line included, so a nine-line block
// always ends in "\r\n" and two blocks can be joined by a bare "\r\n" to form the empty separator
// line.
QByteArray fileBytes(const std::vector<std::u16string>& lines) {
    QByteArray bytes;
    for (const auto& line : lines)
        bytes += toCp932(line) + "\r\n";
    return bytes;
}

// Returns a marker that no record file holds when the file cannot be opened, so a missing file
// never compares equal to an expected empty file.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
    return file.readAll();
}

// QVERIFY and QCOMPARE return from the function they are in, so a failure here is recorded for the
// test but ends only this helper.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every entry under root with its content, to show that a failed command changed nothing.
QMap<QString, QByteArray> snapshot(const QString& root) {
    // Keys are paths relative to root, so two snapshots of the same folder compare entry by entry;
    // Hidden and System also list dot files, FIFOs and device nodes, and folders get a marker so
    // an added empty folder still shows as a change.
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries[QDir(root).relativeFilePath(path)] =
            QFileInfo(path).isDir() ? QByteArray("<folder>") : readBytes(path);
    }
    return entries;
}

using Command = void (*)(CalcState&, Form&);
// Mode 1 selects the save command; any other value selects append, matching the SvMode values the
// commands set.
Command fileCommand(int mode) {
    return mode == 1 ? FRc_Click : FPsRc_Click;
}

// ErrVal is a variant; when it holds no int32_t (for example the empty state after a success) this
// returns -1, which no expected error number equals.
int32_t errVal(const CalcState& s) {
    const int32_t* n = std::get_if<int32_t>(&s.ErrVal);
    return n ? *n : -1;
}

} // namespace

// Each test builds its own window and state, and most work in a fresh temporary folder, so no test
// sees another's files or settings.
class ExportTest : public QObject {
    Q_OBJECT

private slots:
    // The data folder set in DtDr differs from the program folder, so the check on lastSaveDir
    // shows that the dialog started in the data folder. A successful save clears the message,
    // records SvMode 1 and returns focus to the date box.
    void saveWritesTheRecordLinesInCp932() {
        FolderWindow t;
        t.f.folder = u16(t.path("program")); // the data folder is not the program's
        t.s.DtDr = t.dir.path().toStdU16String();
        const QString path = t.path("result.txt");
        t.f.saveAnswer = path.toStdU16String();
        t.calc(u"1984 5 12");

        FRc_Click(t.s, t.f);

        QCOMPARE(readBytes(path), fileBytes(lines1984May12()));
        QCOMPARE(qs(t.f.text(Ctl::LMsg)), QString());
        QVERIFY(t.f.lastSaveDir == t.s.DtDr);
        QCOMPARE(t.s.SvMode, int16_t{1});
        QVERIFY(t.f.focus == Ctl::TYMD);
    }

    // With no calculation made, the state still holds the zero record, and the save writes all
    // nine of its lines rather than an empty file.
    void saveBeforeAnyCalculationWritesTheZeroState() {
        FolderWindow t;
        const QString path = t.path("zero.txt");
        t.f.saveAnswer = path.toStdU16String();

        FRc_Click(t.s, t.f);

        QCOMPARE(readBytes(path), fileBytes(linesZeroState()));
    }

    // Recalling slot 3 only puts its text in the date box and clears L4; no calculation runs, so
    // the file must still hold the 1984 5 12 record, not 2000 1 1.
    void saveAfterSlotRecallWritesTheLastCalculation() {
        FolderWindow t;
        const QString path = t.path("recall.txt");
        t.f.saveAnswer = path.toStdU16String();
        t.calc(u"1984 5 12");
        t.s.Mmry[3] = u"2000 1 1";
        LMClck(t.s, t.f, 3);
        QCOMPARE(qs(t.f.text(Ctl::TYMD)), QString("2000 1 1"));
        QCOMPARE(qs(t.f.text(Ctl::L4)), QString());

        FRc_Click(t.s, t.f);

        QCOMPARE(readBytes(path), fileBytes(lines1984May12()));
    }

    // BsToKNS reads slot 4 against the base date in slot 0 and marks the on-screen line with
    // "[相対]". The saved file holds the same relative record with the mark left out.
    void saveAfterRelativeViewWritesItWithoutTheMark() {
        FolderWindow t;
        const QString path = t.path("relative.txt");
        t.f.saveAnswer = path.toStdU16String();
        t.s.Mmry[0] = u"1984 5 12";
        t.f.texts[Ctl::LBsYMD] = t.s.Mmry[0];
        t.s.Mmry[4] = u"1984 5 13";
        BsToKNS(t.s, t.f, 4);
        QVERIFY(qs(t.f.text(Ctl::L4)).endsWith(QString::fromUtf8("    [相対]")));

        FRc_Click(t.s, t.f);

        QCOMPARE(readBytes(path), fileBytes(lines1984May13AgainstMay12()));
    }

    // The first save writes the zero record; each append then adds "\r\n" before its block. The
    // file therefore reads zero block, empty line, block, empty line, block, and SvMode becomes 2
    // after the first append.
    void saveThenTwoAppendsSeparatesBlocksByAnEmptyLine() {
        FolderWindow t;
        const QString path = t.path("log.txt");
        t.f.saveAnswer = path.toStdU16String();
        FRc_Click(t.s, t.f);
        t.calc(u"1984 5 12");
        FPsRc_Click(t.s, t.f);
        QCOMPARE(t.s.SvMode, int16_t{2});
        FPsRc_Click(t.s, t.f);

        const QByteArray block = fileBytes(lines1984May12());
        QCOMPARE(readBytes(path), fileBytes(linesZeroState()) + "\r\n" + block + "\r\n" + block);
        QCOMPARE(qs(t.f.text(Ctl::LMsg)), QString());
        QVERIFY(t.f.focus == Ctl::TYMD);
    }

    // Covers each state the end of an existing file can be in before an append.
    void appendKeepsWhatTheFileHeld_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("missing file") << false << QByteArray();
        QTest::newRow("empty file") << true << QByteArray();
        QTest::newRow("last line ended") << true << QByteArray("abc\r\n");
        QTest::newRow("last line without its end") << true << QByteArray("abc");
    }

    // The expected bytes are always before + "\r\n" + block. For a missing or empty file the
    // result starts with an empty line. For "abc" with no line end, the "\r\n" only finishes that
    // line, so no empty line appears: "abc\r\n" followed by the block.
    void appendKeepsWhatTheFileHeld() {
        QFETCH(bool, exists);
        QFETCH(QByteArray, before);
        FolderWindow t;
        const QString path = t.path("log.txt");
        if (exists) writeBytes(path, before);
        t.f.saveAnswer = path.toStdU16String();
        t.calc(u"1984 5 12");

        FPsRc_Click(t.s, t.f);

        QCOMPARE(readBytes(path), before + "\r\n" + fileBytes(lines1984May12()));
        QCOMPARE(qs(t.f.text(Ctl::LMsg)), QString());
    }

    // The old 4000-byte content is far longer than the record, so any leftover tail would show in
    // the byte comparison. The single-entry listing shows that no temporary or backup file is left
    // beside the result.
    void saveReplacesAnExistingFile() {
        FolderWindow t;
        const QString path = t.path("result.txt");
        writeBytes(path, QByteArray(4000, 'x') + "\r\n");
        t.f.saveAnswer = path.toStdU16String();
        t.calc(u"1984 5 12");

        FRc_Click(t.s, t.f);

        QCOMPARE(readBytes(path), fileBytes(lines1984May12()));
        QCOMPARE(snapshot(t.dir.path()).keys(), QStringList{"result.txt"});
    }

    // With only read and search permission on the folder, no new file can be made there, yet the
    // existing file may still be writable. The save must then succeed by writing into the file
    // itself. Permissions are restored before the checks, so a failed check cannot leave a folder
    // that the temporary directory cannot remove.
    void saveReplacesAFileInAFolderThatTakesNoNewFiles() {
        if (geteuid() == 0) QSKIP("folder permissions do not stop root");
        FolderWindow t;
        const QString path = t.path("result.txt");
        writeBytes(path, "old\r\n");
        QVERIFY(QFile::setPermissions(t.dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        t.f.saveAnswer = path.toStdU16String();
        t.calc(u"1984 5 12");

        FRc_Click(t.s, t.f);

        QFile::setPermissions(t.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(qs(t.f.text(Ctl::LMsg)), QString());
        QCOMPARE(readBytes(path), fileBytes(lines1984May12()));
    }

    // Runs the same cancel checks for both commands.
    void cancelWritesNothing_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("save") << 1;
        QTest::newRow("append") << 2;
    }

    // A null saveAnswer makes the dialog return no file. The command must clear the old message,
    // set err::Cancelled, move focus from TSTIRFx to the date box and still record the folder the
    // dialog opened in, without touching any file.
    void cancelWritesNothing() {
        QFETCH(int, mode);
        FolderWindow t;
        t.f.folder = u16(t.path("program")); // the data folder is not the program's
        t.s.DtDr = t.dir.path().toStdU16String();
        writeBytes(t.path("result.txt"), "old\r\n");
        const auto before = snapshot(t.dir.path());
        t.calc(u"1984 5 12");
        t.f.texts[Ctl::LMsg] = u"RUVO.INI がない";
        t.f.focus = Ctl::TSTIRFx;
        t.f.saveAnswer = std::nullopt;

        fileCommand(mode)(t.s, t.f);

        QCOMPARE(qs(t.f.text(Ctl::LMsg)), QString());
        QCOMPARE(errVal(t.s), err::Cancelled);
        QVERIFY(t.f.focus == Ctl::TYMD);
        QVERIFY(t.f.lastSaveDir == t.s.DtDr);
        QCOMPARE(snapshot(t.dir.path()), before);
    }

    // Failures that hold for root as well; each leaves the folder as it was.
    void failureShowsItsNumberAndKeepsTheFiles_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        const QString e76 = QString::fromUtf8("エラー  ErrNm=76");
        const QString e75 = QString::fromUtf8("エラー  ErrNm=75");
        const QString e53 = QString::fromUtf8("ファイル 未選択  ErrNm=53");
        // The lambda adds the row name and mode and returns the row, so each call chains the
        // remaining three columns; the rows are named, for example, "save into a missing folder"
        // and "append onto a folder".
        for (int mode : {1, 2}) {
            const char* cmd = mode == 1 ? "save" : "append";
            const auto row = [&](const char* what) -> QTestData& {
                return QTest::addRow("%s %s", cmd, what) << mode;
            };
            row("into a missing folder") << "missing/result.txt" << 76 << e76;
            row("below a regular file") << "plain.txt/result.txt" << 76 << e76;
            row("onto a folder") << "folder" << 75 << e75;
            row("with no file name") << "" << 53 << e53;
        }
        // A device is not a result file: refused before it is opened. The node is the test's own
        // (a null device made in the folder), so a fault could never replace one of the machine's.
        QTest::newRow("append to a device")
            << 2 << "device" << 75 << QString::fromUtf8("エラー  ErrNm=75");
    }

    // The plain file and the folder with a file inside are made before the snapshot, so the "below
    // a regular file" and "onto a folder" targets exist. The snapshot also shows that neither is
    // altered by a failed command. The message is preset so the check shows that it is replaced.
    void failureShowsItsNumberAndKeepsTheFiles() {
        QFETCH(int, mode);
        QFETCH(QString, target);
        QFETCH(int, number);
        QFETCH(QString, message);
        FolderWindow t;
        if (target == u"device" && !makeNullDevice(t.path(target)))
            QSKIP("making a device node needs root");
        writeBytes(t.path("plain.txt"), "old\r\n");
        QVERIFY(QDir(t.dir.path()).mkdir("folder"));
        writeBytes(t.path("folder/inside.txt"), "kept\r\n");
        const auto before = snapshot(t.dir.path());
        // An empty target stays empty, which triggers the no-file-name case (53); other targets
        // are placed inside the test folder.
        const QString path =
            target.isEmpty() || QDir::isAbsolutePath(target) ? target : t.path(target);
        t.f.saveAnswer = path.toStdU16String();
        t.calc(u"1984 5 12");
        t.f.texts[Ctl::LMsg] = u"RUVO.INI がない";

        fileCommand(mode)(t.s, t.f);

        QCOMPARE(qs(t.f.text(Ctl::LMsg)), message);
        QCOMPARE(errVal(t.s), number);
        QVERIFY(t.f.focus == Ctl::TYMD);
        QCOMPARE(snapshot(t.dir.path()), before);
        if (target == u"device") QVERIFY(isCharDevice(path)); // still the node, not a file
    }

    // The limit lasts only for the inner block, so it is lifted before the checks read the file.
    // The save must fail with 61 and err::DiskFull while the old 28 bytes stay whole and no
    // partial file is left beside them.
    void failedSaveKeepsTheOldFileWhole() {
        FolderWindow t;
        const QString path = t.path("result.txt");
        const QByteArray old = "the result saved last time\r\n";
        writeBytes(path, old);
        t.f.saveAnswer = path.toStdU16String();
        t.calc(u"1984 5 12");
        {
            // The new content is far longer than 16 bytes, so its write stops part-way.
            FileSizeLimit limit(16);
            if (!limit.ok()) QSKIP("the file size limit cannot be lowered here");
            FRc_Click(t.s, t.f);
        }

        QCOMPARE(qs(t.f.text(Ctl::LMsg)), QString::fromUtf8("エラー  ErrNm=61"));
        QCOMPARE(errVal(t.s), err::DiskFull);
        QCOMPARE(readBytes(path), old);
        QCOMPARE(snapshot(t.dir.path()).keys(), QStringList{"result.txt"});
    }

    // At 64 bytes there is room for "first\r\n" and the separator but not the whole block. The
    // check only requires that the old line and the separating empty line survive at the start; it
    // does not check what follows.
    void appendToAFullDiskKeepsWhatWasThere() {
        FolderWindow t;
        const QString path = t.path("log.txt");
        writeBytes(path, "first\r\n");
        t.f.saveAnswer = path.toStdU16String();
        t.calc(u"1984 5 12");
        {
            FileSizeLimit limit(64);
            if (!limit.ok()) QSKIP("the file size limit cannot be lowered here");
            FPsRc_Click(t.s, t.f);
        }
        QCOMPARE(qs(t.f.text(Ctl::LMsg)), QString::fromUtf8("エラー  ErrNm=61"));
        QVERIFY(readBytes(path).startsWith("first\r\n\r\n"));
    }

    // The folder takes no new files, so the file is overwritten in place; a write that fails
    // there must leave exactly the old bytes.
    void failedSaveInPlaceKeepsTheOldBytes() {
        // Here a limit that cannot be set fails the test rather than skipping it.
        if (geteuid() == 0) QSKIP("folder permissions do not stop root");
        FolderWindow t;
        const QString path = t.path("result.txt");
        const QByteArray old = "the result saved last time\r\n";
        writeBytes(path, old);
        QVERIFY(QFile::setPermissions(t.dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        t.f.saveAnswer = path.toStdU16String();
        t.calc(u"1984 5 12");
        {
            // The old content is 28 bytes, under the 64-byte limit, while the nine-line record is
            // longer, so the in-place write fails after it has begun.
            FileSizeLimit limit(64); // room for the old content, not for the new
            QVERIFY(limit.ok());
            FRc_Click(t.s, t.f);
        }
        QFile::setPermissions(t.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(qs(t.f.text(Ctl::LMsg)), QString::fromUtf8("エラー  ErrNm=61"));
        QCOMPARE(readBytes(path), old);
    }

    // The in-place overwrite keeps the old bytes in a temporary file, or in memory when none can
    // be made and the file is small; a large file without a temporary folder is refused whole.
    void failedSaveInPlaceRestoresTheOldBytes_data() {
        QTest::addColumn<bool>("tempFolder");
        QTest::addColumn<qint64>("oldSize");
        QTest::addColumn<int>("number");
        QTest::newRow("old bytes in a temporary file") << true << qint64{100} << 61;
        QTest::newRow("old bytes in memory: no temporary folder") << false << qint64{100} << 61;
        QTest::newRow("too large to keep without a temporary folder")
            << false << kMaxInPlaceBytesInMemory + 1 << 7;
    }

    // The old file is exactly oldSize bytes: "old head" at offset 0, zero bytes from the resize,
    // then "old tail" in the last 8 bytes. For 100 bytes the tail sits at 92 to 99, so both a cut
    // start and a cut end of the restored file would show.
    void failedSaveInPlaceRestoresTheOldBytes() {
        QFETCH(bool, tempFolder);
        QFETCH(qint64, oldSize);
        QFETCH(int, number);
        if (geteuid() == 0) QSKIP("folder permissions do not stop root");
        FolderWindow t;
        const QString path = t.path("result.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("old head") == 8 && file.resize(oldSize));
        QVERIFY(file.seek(oldSize - 8) && file.write("old tail") == 8);
        file.close();
        const QByteArray old = readBytes(path);
        QTemporaryDir temp;
        const QByteArray oldTemp = qgetenv("TMPDIR");
        // TMPDIR points either to an empty temporary folder or to a path that does not exist, so
        // the command must keep the old bytes in a temporary file or find that none can be made.
        qputenv("TMPDIR", QFile::encodeName(tempFolder ? temp.path() : t.path("missing")));
        QVERIFY(QFile::setPermissions(t.dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        t.f.saveAnswer = path.toStdU16String();
        t.calc(u"1984 5 12");
        {
            // 200 bytes is enough to rewrite the 100-byte old file during a restore but not enough
            // for the new record. In the large row the file is already bigger than
            // kMaxInPlaceBytesInMemory, and the command must refuse with 7 before writing.
            FileSizeLimit limit(200); // room for the old bytes, not for the new record
            QVERIFY(limit.ok());
            FRc_Click(t.s, t.f);
        }
        qputenv("TMPDIR", oldTemp);
        QFile::setPermissions(t.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(qs(t.f.text(Ctl::LMsg)), QStringLiteral("エラー  ErrNm=%1").arg(number));
        QVERIFY(readBytes(path) == old);
        // The temporary folder must be empty afterwards, so a copy of the old bytes made there is
        // removed once the file is restored.
        QVERIFY(QDir(temp.path()).isEmpty());
    }

    // In a sticky folder that everyone may write to, a link is followed only when the kernel
    // would follow it: when it belongs to the folder's owner or to the user saving.
    void linkInASharedFolder_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("linkOfAnotherUser");
        QTest::addColumn<bool>("folderOfTheLinkOwner");
        QTest::newRow("save through another user's link") << 1 << true << false;
        QTest::newRow("append through another user's link") << 2 << true << false;
        QTest::newRow("save through the folder owner's link") << 1 << true << true;
        QTest::newRow("save through the user's own link") << 1 << false << false;
    }

    // This test runs only as root, because giving a link another owner needs lchown. It calls
    // writeRecordFile directly, whose failure is a RuvoError carrying the error number.
    void linkInASharedFolder() {
        QFETCH(int, mode);
        QFETCH(bool, linkOfAnotherUser);
        QFETCH(bool, folderOfTheLinkOwner);
        if (geteuid() != 0) QSKIP("a link of another user is made as root");
        const uid_t other = 65534; // nobody
        QTemporaryDir dir;
        const QString shared = dir.filePath("shared");
        const QString target = dir.filePath("target.txt");
        const QString link = shared + "/result.txt";
        QVERIFY(QDir().mkdir(shared));
        // Mode 01777 makes the folder writable by everyone and sets the sticky bit, the case in
        // which the rule on following links applies.
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        if (folderOfTheLinkOwner)
            QVERIFY(::chown(QFile::encodeName(shared).constData(), other, other) == 0);
        writeBytes(target, "not yours\r\n");
        QVERIFY(QFile::link(target, link));
        if (linkOfAnotherUser)
            QVERIFY(::lchown(QFile::encodeName(link).constData(), other, other) == 0);

        const std::vector<std::u16string> lines = lines1984May12();
        int32_t number = 0;
        try {
            writeRecordFile(link, static_cast<int16_t>(mode), lines);
        } catch (const RuvoError& e) {
            number = e.number();
        }
        // Traced per row: another user's link in a folder not theirs is refused with
        // err::PermissionDenied and the target is left alone. The folder owner's link and the
        // user's own link are both followed, and the target receives the record.
        const bool followed = !linkOfAnotherUser || folderOfTheLinkOwner;
        QCOMPARE(number, followed ? 0 : err::PermissionDenied);
        QCOMPARE(readBytes(target), followed ? fileBytes(lines) : QByteArray("not yours\r\n"));
        // Whether followed or refused, the link itself stays a link and is not replaced by a
        // regular file.
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // A save or append waits while another RUVO holds the lock of the file, so the two never
    // interleave; it then writes its content whole.
    void writersWaitForTheLock_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("save") << 1;
        QTest::newRow("append") << 2;
    }

    // The holder takes an exclusive flock on a read-only descriptor, so the writer thread, not the
    // file's permissions, is what must wait.
    void writersWaitForTheLock() {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath("result.txt");
        writeBytes(path, "held\r\n");
        const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(holder >= 0);
        QVERIFY(::flock(holder, LOCK_EX) == 0);

        const std::vector<std::u16string> lines = lines1984May12();
        int32_t number = -1;
        // The thread records 0 on success or the thrown error number. The main thread reads the
        // value only after join, so the two never touch it at the same time.
        std::thread writer([&] {
            try {
                writeRecordFile(path, static_cast<int16_t>(mode), lines);
                number = 0;
            } catch (const RuvoError& e) {
                number = e.number();
            }
        });
        // Not a measure of speed: the writer must still be waiting while the lock is held.
        QTest::qWait(300);
        // Read while the lock is still held; the file must still be exactly "held\r\n".
        const QByteArray whileHeld = readBytes(path);
        ::flock(holder, LOCK_UN);
        ::close(holder);
        writer.join();

        QCOMPARE(whileHeld, QByteArray("held\r\n"));
        QCOMPARE(number, 0);
        // Once the lock is released, a save replaces the file with the block, and an append keeps
        // "held\r\n" and adds the separating "\r\n" before the block.
        const QByteArray expected =
            mode == 1 ? fileBytes(lines) : "held\r\n\r\n" + fileBytes(lines);
        QCOMPARE(readBytes(path), expected);
    }

    void specialFilesAreRefusedAtOnce_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("save onto a FIFO") << 1;
        QTest::newRow("append to a FIFO") << 2;
    }

    // Opening a FIFO for writing blocks until a reader appears, so the command must refuse it
    // before opening. The guard covers only the call, and its name identifies this case.
    void specialFilesAreRefusedAtOnce() {
        QFETCH(int, mode);
        FolderWindow t;
        const QString path = t.path("pipe.txt");
        if (!makeFifo(path)) QSKIP("this file system cannot hold a FIFO");
        t.f.saveAnswer = path.toStdU16String();
        t.calc(u"1984 5 12");
        {
            HangGuard guard("saving to a FIFO");
            fileCommand(mode)(t.s, t.f);
        }
        // The refusal reports 75 as err::PathFileAccess. The FIFO must still be a FIFO, and the
        // listing shows that nothing was created beside it.
        QCOMPARE(qs(t.f.text(Ctl::LMsg)), QString::fromUtf8("エラー  ErrNm=75"));
        QCOMPARE(errVal(t.s), err::PathFileAccess);
        QVERIFY(isFifo(path));
        QCOMPARE(
            QDir(t.dir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"pipe.txt"});
    }

    // Without a data folder of the user's (none named, the program's folder that a missing DtDr
    // leaves, or one that is missing, not a folder or not writable) the dialog opens in the
    // documents folder, not beside the program.
    void dialogOpensInTheDocumentsFolderWithoutADataFolder_data() {
        QTest::addColumn<QString>("dataFolder");
        QTest::addColumn<bool>("used");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("the program's folder (no DtDr)") << "program" << false;
        QTest::newRow("missing folder") << "missing" << false;
        QTest::newRow("a regular file") << "plain.txt" << false;
        QTest::newRow("a read-only folder") << "readonly" << false;
        QTest::newRow("a writable folder") << "data" << true;
    }

    // The readonly row is skipped as root, because root can write into a folder without write
    // permission, and that folder would then count as usable.
    void dialogOpensInTheDocumentsFolderWithoutADataFolder() {
        QFETCH(QString, dataFolder);
        QFETCH(bool, used);
        if (dataFolder == "readonly" && geteuid() == 0) QSKIP("root writes in any folder");
        FolderWindow t;
        for (const char* name : {"program", "data", "readonly", "home/Documents"})
            QVERIFY(QDir().mkpath(t.path(name)));
        QVERIFY(QFile::setPermissions(t.path("readonly"), QFile::ReadOwner | QFile::ExeOwner));
        t.f.folder = t.path("program").toStdU16String();
        writeBytes(t.path("plain.txt"), "old\r\n");
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        // HOME is redirected to a test folder that contains Documents, and XDG_CONFIG_HOME is
        // unset so that the documents location is looked up under the new HOME rather than the
        // user's real settings.
        qputenv("HOME", QFile::encodeName(t.path("home")));
        qunsetenv("XDG_CONFIG_HOME");
        t.s.DtDr = dataFolder.isEmpty() ? std::u16string() : u16(t.path(dataFolder));
        t.f.saveAnswer = std::nullopt;

        // The dialog returns no file; only where it opened, recorded in lastSaveDir, is checked.
        FRc_Click(t.s, t.f);

        qputenv("HOME", oldHome);
        if (!oldConfig.isNull()) qputenv("XDG_CONFIG_HOME", oldConfig);
        QVERIFY(t.f.lastSaveDir.has_value());
        // Only a writable data folder is used. Every other row must open in the redirected
        // Documents folder, and the final check shows that the command leaves DtDr unchanged in
        // every row.
        QCOMPARE(qs(*t.f.lastSaveDir), used ? qs(t.s.DtDr) : t.path("home/Documents"));
        QVERIFY(t.s.DtDr == (dataFolder.isEmpty() ? std::u16string() : u16(t.path(dataFolder))));
    }

    // QFAIL guards the case where no exception is thrown, since the catch block alone would pass
    // silently.
    void writeRecordFileThrowsTheFileErrorNumber() {
        QTemporaryDir dir;
        const std::vector<std::u16string> lines{u"一行"};
        try {
            writeRecordFile(dir.filePath("missing/result.txt"), 1, lines);
            QFAIL("a save into a missing folder succeeded");
        } catch (const RuvoError& e) {
            QCOMPARE(e.number(), err::PathNotFound);
        }
    }

    void printSendsTheRecordLines_data() {
        QTest::addColumn<int>("printError");
        QTest::addColumn<QString>("message");
        QTest::newRow("printed") << 0 << QString();
        QTest::newRow("dialog cancelled") << 32755 << QString();
        QTest::newRow("printer error 482") << 482 << QString::fromUtf8("エラー  ErrNm=482");
        QTest::newRow("error 53") << 53 << QString::fromUtf8("ファイル 未選択  ErrNm=53");
    }

    // FakeWindow is enough here because printing writes no file; printError sets the number the
    // fake print reports.
    void printSendsTheRecordLines() {
        QFETCH(int, printError);
        QFETCH(QString, message);
        FakeWindow t;
        t.calc(u"1984 5 12");
        t.f.texts[Ctl::LMsg] = u"RUVO.INI がない";
        t.f.focus = Ctl::TSTIRFx;
        t.f.printError = printError;

        FPrnt_Click(t.s, t.f);

        // Only 482 and 53 show a message. The row named "dialog cancelled" clears the message yet
        // still leaves its number in ErrVal. Unlike save and append, printing leaves focus where
        // it was.
        QCOMPARE(qs(t.f.text(Ctl::LMsg)), message);
        QVERIFY(t.f.focus == Ctl::TSTIRFx);
        if (printError == 0) {
            // On success the printed lines must equal the saved lines exactly, and ErrVal returns
            // to its empty state.
            QCOMPARE(qLines(t.f.printed), qLines(lines1984May12()));
            QVERIFY(std::holds_alternative<std::monostate>(t.s.ErrVal));
        } else {
            QVERIFY(t.f.printed.empty());
            QCOMPARE(errVal(t.s), printError);
        }
    }
};

// Runs the tests with a core application only, since the window and form objects here need no
// display.
QTEST_GUILESS_MAIN(ExportTest)
#include "test_export.moc"
