// The command line against the window: the same date texts typed into the real window (offscreen,
// real key events, the real save dialog) and given to the built program, compared byte for byte;
// then what the program does with bad input and unusable arguments.
#include "batch.h"
#include "fixtures.h"
#include "operations.h"
#include "program_run.h"
#include "result_formats.h"
#include "ruvo_window.h"
#include "test_support.h"
#include "text_sink.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace ruvo;
using namespace ruvo::test;

namespace {

const QString kProgram = QStringLiteral(RUVO_PROGRAM);

Run runProgram(const QStringList& args, const QByteArray& input = {},
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
               const QString& outputFile = {}) {
    return runProcess(kProgram, args, input, env, outputFile);
}

QProcessEnvironment englishEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return env;
}

// Types the date text into the window, presses Enter and then the correction key, if any.
void calculate(const Window& t, const QString& date, Qt::Key correction) {
    t.type(date);
    QTest::keyClick(t.dateBox(), Qt::Key_Return);
    if (correction != Qt::Key_unknown) t.key(correction);
}

// Runs a file command of the window and answers its save dialog with path, as a user types the
// path into the name box; the bytes of the file afterwards.
QByteArray save(const Window& t, const char* command, const QString& path) {
    ModalAnswer modal([&](QWidget* m) {
        auto* d = qobject_cast<QFileDialog*>(m);
        if (d == nullptr) return;
        if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        static_cast<QDialog*>(d)->accept(); // QFileDialog::accept, reached through QDialog
    });
    t.w->action(QString::fromLatin1(command))->trigger();
    if (!modal.seen || modal.stuck || modal.className != QStringLiteral("QFileDialog"))
        qWarning("the save dialog was not answered");
    return readAll(path);
}

// Date texts typed into the window and given to the command line. The failing ones end their
// calculation with an overflow; the others cover the Feb 1–4 solar-term boundary of 1985 (the
// 4th), January, a year outside the solar-term table, a month outside 1..12, odd texts.
// In a batch each date follows the one before in the list: a month outside 1..12 and a number
// out of range come right after dates that would leave other values behind.
const QStringList kDates{
    QStringLiteral("1984 5 12"),      QStringLiteral("1985 2 1"),
    QStringLiteral("1985 2 2"),       QStringLiteral("1985 2 3"),
    QStringLiteral("1985 2 4"),       QStringLiteral("1984 1 20"),
    QStringLiteral("2000 2 29"),      QStringLiteral("99999999999 5 12"),
    QStringLiteral("-1 12 31"),       QStringLiteral("2101 2 1"),
    QStringLiteral("1984 13 1"),      QString(),
    QStringLiteral("1984/5/12"),      QStringLiteral("  1984  5 12  extra"),
    QStringLiteral("5885100 1 1"),    QStringLiteral("-2147483648 1 1"),
    QStringLiteral("-178956971 1 1"), QStringLiteral("1984 2147483647 1"),
};

// One TSV output split into rows of cells (the heading row first).
QList<QStringList> tsvRows(const QByteArray& out) {
    QList<QStringList> rows;
    const QString text = QString::fromUtf8(out);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (const QString& line : lines)
        rows << line.split(QLatin1Char('\t'));
    return rows;
}

constexpr int kTsvColumns = 19;

// Built with AddressSanitizer: address-space limits and preloaded libraries do not work then.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Runs the program through /bin/sh with a shell prefix (limits, redirections) before it.
Run runInShell(const QString& prefix, const QStringList& args, const QByteArray& input = {}) {
    return runProcess(QStringLiteral("/bin/sh"),
                      QStringList{QStringLiteral("-c"),
                                  prefix + QStringLiteral(" exec \"$0\" \"$@\""), kProgram} +
                          args,
                      input, englishEnvironment());
}

// Character devices of the test's own, made in its temporary folder with the numbers of the zero
// device (reads never end) and the full device (writes fail for want of space), so the program is
// never pointed at a real node of /dev; false when not allowed (not root).
bool makeZeroDevice(const QString& path) {
    return mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 5)) == 0;
}
bool makeFullDevice(const QString& path) {
    return mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

// n random dates of 1900-2100, one per line.
QByteArray randomDates(int n) {
    QByteArray input;
    quint32 x = 2024;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        input += QStringLiteral("%1 %2 %3\n")
                     .arg(1900 + (x >> 8) % 201)
                     .arg(1 + (x >> 4) % 12)
                     .arg(1 + x % 28)
                     .toUtf8();
    }
    return input;
}

// The TSV format, except that the date written n-th in all runs out of memory when n is one
// of failAt: what a worker meets when an allocation fails half-way through a chunk. The
// numbers are counted over every worker, so each failure happens, in whichever worker gets there.
struct OutOfMemoryPlan {
    std::atomic<int> written{0};
    std::atomic<int> thrown{0};
    QList<int> failAt;
} outOfMemoryPlan;

class FormatThatRunsOutOfMemory : public ResultFormat {
public:
    void write(TextSink& out, const DateResult& r) override {
        if (outOfMemoryPlan.failAt.contains(++outOfMemoryPlan.written)) {
            ++outOfMemoryPlan.thrown;
            throw std::bad_alloc();
        }
        tsv_->write(out, r);
    }

private:
    std::unique_ptr<ResultFormat> tsv_ = makeTsvFormat();
};

std::unique_ptr<ResultFormat> makeFormatThatRunsOutOfMemory() {
    return std::make_unique<FormatThatRunsOutOfMemory>();
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowAndCommandLineAgree_data();
    void windowAndCommandLineAgree();
    void correctionsMoveThePillars();
    void allZeroRecordAsTheWindowSavesIt();
    void badInput_data();
    void badInput();
    void inputThatCannotBeRead_data();
    void inputThatCannotBeRead();
    void aFailedReadKeepsTheLinesBefore_data();
    void aFailedReadKeepsTheLinesBefore();
    void fileNameThatIsNotUtf8();
    void outputThatCannotBeWritten_data();
    void outputThatCannotBeWritten();
    void unusableArguments_data();
    void unusableArguments();
    void helpAndVersion_data();
    void helpAndVersion();
    void runsWithoutADisplay();
    void threadsKeepTheInputOrder();
    void cp932NeverWritesSubstitutes();
    void noCp932Converter();
    void threadsThatCannotBeMade();
    void fileSizeLimit();
    void nonBlockingOutput();
    void filterColumns_data();
    void filterColumns();
    void strictDates();
    void blocksUnderParallelJoinToOneRun_data();
    void blocksUnderParallelJoinToOneRun();
    void workersThatRunOutOfMemory_data();
    void workersThatRunOutOfMemory();
};

void TestCommandLine::initTestCase() {
    QVERIFY2(QFile::exists(kProgram), qPrintable(kProgram));
}

void TestCommandLine::windowAndCommandLineAgree_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("correction");
    QTest::newRow("Enter, no correction") << int(Qt::Key_unknown) << QStringLiteral("none");
    QTest::newRow("Enter, F5 month correction") << int(Qt::Key_F5) << QStringLiteral("month");
    QTest::newRow("Enter, F6 year correction") << int(Qt::Key_F6) << QStringLiteral("year");
}

void TestCommandLine::windowAndCommandLineAgree() {
    QFETCH(int, key);
    QFETCH(QString, correction);
    QTemporaryDir files;
    QVERIFY(files.isValid());

    // What the window gives for each date, typed into a window that has just started: the
    // bytes of a save, the bytes an append adds, or the message of a failed calculation.
    QByteArray batchExpected;
    bool anyFailed = false;
    for (int i = 0; i < kDates.size(); ++i) {
        const QString& date = kDates[i];
        Window t;
        calculate(t, date, Qt::Key(key));
        QByteArray saved, appended;
        const QString message = t.text(Ctl::LMsg);
        if (message.isEmpty()) {
            saved = save(t, "FRc", files.filePath(QStringLiteral("saved%1.txt").arg(i)));
            appended = save(t, "FPsRc", files.filePath(QStringLiteral("appended%1.txt").arg(i)));
            QVERIFY2(saved.size() > 100 && appended.size() == saved.size() + 2, qPrintable(date));
        } else {
            QVERIFY2(message.startsWith(QStringLiteral("6  ")), qPrintable(date));
            saved = cp932(message) + "\r\n";
            appended = "\r\n" + saved;
            anyFailed = true;
        }
        batchExpected += i == 0 ? saved : appended;

        const Run one =
            runProgram({QStringLiteral("--record"), date, QStringLiteral("--correction"),
                        correction, QStringLiteral("--encoding"), QStringLiteral("cp932")});
        QCOMPARE(one.out, saved);
        QCOMPARE(one.status, message.isEmpty() ? 0 : 1);
        QCOMPARE(one.err, QByteArray());
    }

    // The whole list as one batch: the blocks of a save and appends, in input order.
    const QString list = files.filePath(QStringLiteral("dates.txt"));
    QVERIFY(writeAll(list, kDates.join(QLatin1Char('\n')).toUtf8() + '\n'));
    const Run batch =
        runProgram({QStringLiteral("--batch"), list, QStringLiteral("--correction"), correction,
                    QStringLiteral("--encoding"), QStringLiteral("cp932")});
    QCOMPARE(batch.out, batchExpected);
    QCOMPARE(batch.status, anyFailed ? 1 : 0);
    QCOMPARE(batch.err, QByteArray());

    // Without --encoding: the same text in UTF-8 with LF line ends, read from standard input.
    QStringDecoder fromCp932("CP932");
    QString text = fromCp932(batchExpected);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const Run utf8 = runProgram(
        {QStringLiteral("--batch"), QStringLiteral("--correction"), correction}, readAll(list));
    QCOMPARE(utf8.out, text.toUtf8());
    QCOMPARE(utf8.status, batch.status);
}

void TestCommandLine::correctionsMoveThePillars() {
    // The February solar term of 1985 falls on the 4th: the 3rd still has the month pillar of
    // January (丁丑) and, with the year correction, the year pillar of 1984 (甲子).
    const QByteArray dates("1985 2 3\n1985 2 4\n");
    const QStringList args{QStringLiteral("--batch"), QStringLiteral("--format"),
                           QStringLiteral("tsv"), QStringLiteral("--correction")};
    const QList<QStringList> none = tsvRows(runProgram(args + QStringList{"none"}, dates).out);
    const QList<QStringList> month = tsvRows(runProgram(args + QStringList{"month"}, dates).out);
    const QList<QStringList> year = tsvRows(runProgram(args + QStringList{"year"}, dates).out);
    QCOMPARE(none.size(), 3);
    QCOMPARE(month.size(), 3);
    QCOMPARE(year.size(), 3);
    constexpr int yearPillar = 5, monthPillar = 7;
    QCOMPARE(none[1][monthPillar], QStringLiteral("戊寅"));
    QCOMPARE(month[1][monthPillar], QStringLiteral("丁丑"));
    QCOMPARE(month[2][monthPillar], QStringLiteral("戊寅"));
    QCOMPARE(month[1][yearPillar], QStringLiteral("乙丑"));
    QCOMPARE(year[1][yearPillar], QStringLiteral("甲子"));
    QCOMPARE(year[1][monthPillar], QStringLiteral("丁丑"));
    QCOMPARE(year[2][yearPillar], QStringLiteral("乙丑"));
}

void TestCommandLine::allZeroRecordAsTheWindowSavesIt() {
    // A save before any calculation writes the record of the untouched state; the command
    // line's record format and encoder give the same bytes for it.
    Window t;
    QTemporaryDir files;
    const QByteArray saved = save(t, "FRc", files.filePath(QStringLiteral("zero.txt")));
    QVERIFY(saved.startsWith(cp932(QStringLiteral("0年0月0日\r\n\r\n日数"))));

    CalcState s;
    ChRc(s);
    TextSink sink(Encoding::Cp932);
    makeRecordFormat()->write(sink, DateResult{0, u"", true, s, u""});
    const std::string_view bytes = sink.bytes().view();
    QCOMPARE(QByteArray(bytes.data(), qsizetype(bytes.size())), saved);
}

void TestCommandLine::badInput_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("inputCells"); // the first cell of each row, in order
    QTest::addColumn<QStringList>("dateCells");  // the date cell of each row
    QTest::addColumn<QStringList>("messages");   // the last cell of each row
    QTest::addColumn<int>("status");

    const QString ok1984 = QStringLiteral("1984年5月12日");
    const QString zero = QStringLiteral("0年0月0日");
    const QString fffd = QString(QChar(0xFFFD));
    QTest::newRow("empty input") << QByteArray() << QStringList() << QStringList() << QStringList()
                                 << 0;
    QTest::newRow("empty line") << QByteArray("\n") << QStringList{QString()} << QStringList{zero}
                                << QStringList{QString()} << 0;
    QTest::newRow("junk") << QByteArray("junk !?\n1984 5 12\n")
                          << QStringList{QStringLiteral("junk !?"), QStringLiteral("1984 5 12")}
                          << QStringList{zero, ok1984} << QStringList{QString(), QString()} << 0;
    QTest::newRow("last line without LF, CR LF ends, byte-order mark")
        << QByteArray("\xEF\xBB\xBF"
                      "1984 5 12\r\n2000 2 29")
        << QStringList{QStringLiteral("1984 5 12"), QStringLiteral("2000 2 29")}
        << QStringList{ok1984, QStringLiteral("2000年2月29日")} << QStringList{QString(), QString()}
        << 0;
    QTest::newRow("invalid UTF-8 before and after the numbers")
        << QByteArray("\xFF"
                      "1984 5 12\n1984 5 12\xC0\n")
        << QStringList{fffd + QStringLiteral("1984 5 12"), QStringLiteral("1984 5 12") + fffd}
        << QStringList{zero, ok1984} << QStringList{QString(), QString()} << 0;
    QTest::newRow("backslash and CR inside a line escaped in the input cell")
        << QByteArray("1984 5\\12\r\r\n") << QStringList{QStringLiteral("1984 5\\\\12\\r")}
        << QStringList{QStringLiteral("1984年5月0日")} << QStringList{QString()} << 0;
    QTest::newRow("failing line among good ones")
        << QByteArray("5885100 1 1\n1984 5 12\n")
        << QStringList{QStringLiteral("5885100 1 1"), QStringLiteral("1984 5 12")}
        << QStringList{QString(), ok1984}
        << QStringList{QStringLiteral("6  オーバーフローしました。"), QString()} << 1;

    // 10 MB lines: the date box keeps the first 32767 characters, the rest is read past.
    const QByteArray tail(10 * 1024 * 1024, 'x');
    QTest::newRow("10 MB line after a date")
        << QByteArray("1984 5 12 ") + tail + "\n1984 5 12\n"
        << QStringList{QStringLiteral("1984 5 12 ") + QString(32767 - 10, QLatin1Char('x')),
                       QStringLiteral("1984 5 12")}
        << QStringList{ok1984, ok1984} << QStringList{QString(), QString()} << 0;
    QTest::newRow("10 MB of digits") << QByteArray(10 * 1024 * 1024, '7') + "\n"
                                     << QStringList{QString(32767, QLatin1Char('7'))}
                                     << QStringList{zero} << QStringList{QString()} << 0;
}

void TestCommandLine::badInput() {
    QFETCH(QByteArray, input);
    QFETCH(QStringList, inputCells);
    QFETCH(QStringList, dateCells);
    QFETCH(QStringList, messages);
    QFETCH(int, status);

    const Run r = runProgram(
        {QStringLiteral("--batch"), QStringLiteral("--format"), QStringLiteral("tsv")}, input);
    QCOMPARE(r.status, status);
    QCOMPARE(r.err, QByteArray());
    const QList<QStringList> rows = tsvRows(r.out);
    QCOMPARE(rows.size(), inputCells.size() + 1);
    QCOMPARE(rows[0].join(QLatin1Char('\t')), qs(tsvHeading()));
    for (int i = 0; i < inputCells.size(); ++i) {
        const QStringList& row = rows[i + 1];
        QCOMPARE(row.size(), kTsvColumns);
        QCOMPARE(row[0], inputCells[i]);
        QCOMPARE(row[1], dateCells[i]);
        QCOMPARE(row.last(), messages[i]);
    }
}

enum class InputKind { Missing, Folder, ZeroDevice };

void TestCommandLine::inputThatCannotBeRead_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<InputKind>("kind");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");
    QTest::newRow("missing file") << QStringLiteral("missing.txt") << InputKind::Missing
                                  << QStringLiteral("No such file")
                                  << QStringLiteral("ファイルが見つかりません。");
    QTest::newRow("folder") << QStringLiteral("dates") << InputKind::Folder
                            << QStringLiteral("is a folder") << QStringLiteral("はフォルダです");
    // A device that never ends its first line: read past for a while, then given up.
    QTest::newRow("zero device") << QStringLiteral("zero") << InputKind::ZeroDevice
                                 << QStringLiteral("goes on past 1 GiB")
                                 << QStringLiteral("1 GiB を超えています");
}

void TestCommandLine::inputThatCannotBeRead() {
    QFETCH(QString, name);
    QFETCH(InputKind, kind);
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (kind == InputKind::Folder) QVERIFY(QDir(dir.path()).mkdir(name));
    if (kind == InputKind::ZeroDevice) {
        if (::geteuid() != 0) QSKIP("making a device node needs root");
        QVERIFY(makeZeroDevice(path));
        QVERIFY(isCharDevice(path));
    }

    const Run en = runProgram({QStringLiteral("--batch"), path}, {}, englishEnvironment());
    QCOMPARE(en.status, 2);
    QCOMPARE(en.out, QByteArray());
    QVERIFY2(QString::fromUtf8(en.err).contains(path) &&
                 QString::fromUtf8(en.err).contains(english),
             en.err.constData());

    QProcessEnvironment ja = englishEnvironment();
    ja.insert(QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8"));
    const Run jp = runProgram({QStringLiteral("--batch"), path}, {}, ja);
    QCOMPARE(jp.status, 2);
    QVERIFY2(QString::fromUtf8(jp.err).contains(japanese), jp.err.constData());
}

void TestCommandLine::aFailedReadKeepsTheLinesBefore_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("row"); // the start of the line's row
    QTest::newRow("dates") << QStringList{"--batch", "--format", "tsv"} << "1984 5 12"
                           << "1984 5 12\t1984年5月12日\t";
    QTest::newRow("charts") << QStringList{"--batch", "--chart", "--format", "tsv"}
                            << "1984 5 12 10:00 M"
                            << "甲子\t己巳\t丙午\t癸巳\t";
}

void TestCommandLine::aFailedReadKeepsTheLinesBefore() {
    // A date, then a line that never ends: the input fails, and the date's row is still written.
    QFETCH(QStringList, args);
    QFETCH(QString, line);
    QFETCH(QString, row);
    const Run r = runProcess(
        QStringLiteral("/bin/sh"),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("line=$1; shift; { printf '%s\\n' \"$line\"; head -c 1100M "
                                   "/dev/zero; } | \"$0\" \"$@\""),
                    kProgram, line} +
            args,
        {}, englishEnvironment());
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains("a line of standard input goes on past 1 GiB"), r.err.constData());
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3); // heading, the row, and nothing after the last LF
    QVERIFY2(lines[1].startsWith(row), qPrintable(lines[1]));
}

void TestCommandLine::fileNameThatIsNotUtf8() {
    // A name in another encoding (here the byte FF) is opened by its bytes.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path()) + "/dates\xFF.txt";
    FILE* file = std::fopen(path.constData(), "w");
    QVERIFY(file != nullptr);
    QVERIFY(std::fputs("1984 5 12\n", file) >= 0);
    QVERIFY(std::fclose(file) == 0);
    const Run r = runProcess(QStringLiteral("/bin/sh"),
                             {QStringLiteral("-c"),
                              QStringLiteral("exec \"$0\" --batch \"$1$(printf '\\377').txt\""),
                              kProgram, dir.filePath(QStringLiteral("dates"))},
                             {}, englishEnvironment());
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QCOMPARE(QString::fromUtf8(r.out),
             record1984May12().join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TestCommandLine::outputThatCannotBeWritten_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("closed"); // standard output closed, else a full device
    QTest::addColumn<QByteArray>("reason");
    const QByteArray full("No space left on device"), closed("Bad file descriptor");
    auto row = [](const char* name, const QStringList& args, bool closed, const QByteArray& why) {
        QTest::newRow(name) << args << closed << why;
    };
    row("batch, disk full", {"--batch"}, false, full);
    row("help, disk full", {"--help"}, false, full);
    row("version, disk full", {"--version"}, false, full);
    row("chart, disk full", {"--chart", "1984 5 12"}, false, full);
    row("record, output closed", {"--record", "1984 5 12"}, true, closed);
    row("batch chart, output closed", {"--batch", "--chart"}, true, closed);
    row("help, output closed", {"--help"}, true, closed);
}

void TestCommandLine::outputThatCannotBeWritten() {
    QFETCH(QStringList, args);
    QFETCH(bool, closed);
    QFETCH(QByteArray, reason);
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("full"));
    if (!closed) {
        if (::geteuid() != 0) QSKIP("making a device node needs root");
        QVERIFY(makeFullDevice(full));
    }
    const QByteArray input("1984 5 12\n");
    const Run r = closed
                      ? runProcess(QStringLiteral("/bin/sh"),
                                   QStringList{QStringLiteral("-c"),
                                               QStringLiteral("exec \"$0\" \"$@\" >&-"), kProgram} +
                                       args,
                                   input, englishEnvironment())
                      : runProgram(args, input, englishEnvironment(), full);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains("cannot write the output: " + reason), r.err.constData());
}

void TestCommandLine::unusableArguments_data() {
    QTest::addColumn<QStringList>("args");
    auto row = [](const char* name, const QStringList& args) { QTest::newRow(name) << args; };
    row("record and batch", {"--record", "1984 5 12", "--batch"});
    row("record without its date", {"--record"});
    row("record given twice", {"--record", "1984 5 12", "--record", "2000 1 1"});
    row("a correction with nothing to calculate", {"--correction", "year"});
    row("unknown correction", {"--record", "1984 5 12", "--correction", "sideways"});
    row("unknown encoding", {"--record", "1984 5 12", "--encoding", "latin1"});
    row("unknown format", {"--record", "1984 5 12", "--format", "csv"});
    row("unknown option after a known one", {"--record", "1984 5 12", "--colour"});
    row("two files", {"--batch", "a.txt", "b.txt"});
    row("a file with record", {"--record", "1984 5 12", "a.txt"});
    row("no threads", {"--batch", "--jobs", "0"});
    row("sex given twice", {"--chart", "1984 5 12", "--sex", "m", "--sex", "f"});
    row("hidden stems given twice",
        {"--chart", "1984 5 12", "--hidden-stems", "days", "--hidden-stems", "main"});
    row("a chart setting first, without --chart", {"--late-rat", "day23"});
    row("an unknown long option first", {"--colour", "--batch"});
    row("a chart with threads that are not a number", {"--chart", "1984 5 12", "--jobs", "abc"});
    row("a chart with no threads", {"--batch", "--chart", "--jobs", "0"});
    row("a longitude without a clock fix", {"--chart", "1984 5 12 10:00", "--longitude", "139"});
    row("a longitude that is not a number",
        {"--chart", "1984 5 12 10:00", "--clock-fix", "local", "--longitude", "nan"});
}

void TestCommandLine::unusableArguments() {
    QFETCH(QStringList, args);
    const Run r = runProgram(args, QByteArray("1984 5 12\n"), englishEnvironment());
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY(r.err.startsWith("ruvo: "));
    QVERIFY(r.err.contains("ruvo --help"));
}

void TestCommandLine::helpAndVersion_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("expected");
    QTest::newRow("--help, English") << QStringList{"--help"} << "C.UTF-8"
                                     << "Usage: ruvo";
    QTest::newRow("-h, Japanese") << QStringList{"-h"} << "ja_JP.UTF-8"
                                  << "使い方: ruvo";
    QTest::newRow("--help after an option") << QStringList{"--batch", "--help"} << "C.UTF-8"
                                            << "--correction KIND";
    // The project's version, then the build's git description when the build has one.
    const QString build = QStringLiteral(RUVO_EXPECTED_BUILD);
    QTest::newRow("--version") << QStringList{"--version"} << "C.UTF-8"
                               << QStringLiteral("ruvo " RUVO_EXPECTED_VERSION) +
                                      (build.isEmpty() ? QString()
                                                       : QStringLiteral(" (git %1)").arg(build)) +
                                      QStringLiteral("\n");
}

void TestCommandLine::helpAndVersion() {
    QFETCH(QStringList, args);
    QFETCH(QString, lang);
    QFETCH(QString, expected);
    QProcessEnvironment env = englishEnvironment();
    env.insert(QStringLiteral("LANG"), lang);
    const Run r = runProgram(args, {}, env);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    QVERIFY2(QString::fromUtf8(r.out).contains(expected), r.out.constData());
}

void TestCommandLine::runsWithoutADisplay() {
    // No display, and a platform plugin that does not exist: a window could not start here.
    QProcessEnvironment env = englishEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    const Run window = runProgram({}, {}, env);
    QVERIFY(window.status != 0);

    const Run r = runProgram({QStringLiteral("--record"), QStringLiteral("1984 5 12")}, {}, env);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(QString::fromUtf8(r.out),
             record1984May12().join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TestCommandLine::threadsKeepTheInputOrder() {
    // Enough lines for several chunks on every thread, with a failing line now and then.
    QByteArray input;
    QStringList lines;
    quint32 x = 12345;
    for (int i = 0; i < 30000; ++i) {
        x = x * 1103515245u + 12345u;
        const QString line = i % 997 == 5 ? QStringLiteral("5885100 1 %1").arg(i)
                                          : QStringLiteral("%1 %2 %3")
                                                .arg(1900 + (x >> 8) % 201)
                                                .arg(1 + (x >> 4) % 12)
                                                .arg(1 + x % 28);
        lines << line;
        input += line.toUtf8() + '\n';
    }
    const QStringList args{QStringLiteral("--batch"), QStringLiteral("--format"),
                           QStringLiteral("tsv"), QStringLiteral("--jobs")};
    const Run one = runProgram(args + QStringList{QStringLiteral("1")}, input);
    const Run three = runProgram(args + QStringList{QStringLiteral("3")}, input);
    QCOMPARE(one.status, 1);
    QCOMPARE(three.status, 1);
    QVERIFY(one.out == three.out);
    const QList<QStringList> rows = tsvRows(three.out);
    QCOMPARE(rows.size(), lines.size() + 1);
    for (int i = 0; i < lines.size(); ++i) {
        if (rows[i + 1][0] != lines[i])
            QFAIL(qPrintable(QStringLiteral("row %1 out of order").arg(i)));
    }
}

void TestCommandLine::cp932NeverWritesSubstitutes() {
    // Characters CP932 lacks, in an input echoed to the output: that line fails with a message,
    // the others are written, and no substitute byte appears.
    const QByteArray input = QStringLiteral("é ♥ 😀\n1984 5 12\n").toUtf8();
    const Run dates =
        runProgram({QStringLiteral("--batch"), QStringLiteral("--format"), QStringLiteral("tsv"),
                    QStringLiteral("--encoding"), QStringLiteral("cp932")},
                   input);
    QCOMPARE(dates.status, 1);
    QVERIFY(!dates.out.contains("\xFC\xFC"));
    QStringDecoder fromCp932("CP932");
    const QStringList rows = QString(fromCp932(dates.out)).split(QStringLiteral("\r\n"));
    QCOMPARE(rows.size(), 4); // heading, two rows, nothing after the last line end
    QVERIFY2(rows[1].endsWith(QStringLiteral("(CP932 にない文字があります)")), qPrintable(rows[1]));
    QVERIFY(rows[2].startsWith(QStringLiteral("1984 5 12\t1984年5月12日\t")));

    // The chart text marks the current luck pillar, year and month with ▶, which CP932 lacks: ★
    // there.
    const Run chart = runProgram({QStringLiteral("--chart"), QStringLiteral("1984 5 12 10:00"),
                                  QStringLiteral("--sex"), QStringLiteral("m"),
                                  QStringLiteral("--encoding"), QStringLiteral("cp932")});
    QCOMPARE(chart.status, 0);
    QVERIFY(!chart.out.contains("\xFC\xFC"));
    const QString text = fromCp932(chart.out);
    QVERIFY(!fromCp932.hasError());
    QVERIFY2(text.count(QStringLiteral("★")) == 3, qPrintable(text));
}

void TestCommandLine::noCp932Converter() {
    if (kSanitized) QSKIP("a preloaded library cannot come before the sanitizer's runtime");
    QProcessEnvironment env = englishEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(RUVO_NO_ICU_CONVERTER));
    const Run r = runProgram({QStringLiteral("--record"), QStringLiteral("1984 5 12"),
                              QStringLiteral("--encoding"), QStringLiteral("cp932")},
                             {}, env);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.contains("no CP932 converter"), r.err.constData());
    // UTF-8 needs no converter.
    const Run utf8 = runProgram({QStringLiteral("--record"), QStringLiteral("1984 5 12")}, {}, env);
    QCOMPARE(utf8.status, 0);
}

void TestCommandLine::threadsThatCannotBeMade() {
    // 600 MB of address space holds far fewer than 256 thread stacks: the batch runs on those
    // that could be made, with the output of one thread.
    if (kSanitized) QSKIP("the sanitizer's shadow memory needs more address space");
    const QByteArray input = randomDates(20000);
    const QStringList args{QStringLiteral("--batch"), QStringLiteral("--format"),
                           QStringLiteral("tsv"), QStringLiteral("--jobs")};
    const Run one = runProgram(args + QStringList{QStringLiteral("1")}, input);
    const Run many = runInShell(QStringLiteral("ulimit -v 600000;"),
                                args + QStringList{QStringLiteral("256")}, input);
    QCOMPARE(many.err, QByteArray());
    QCOMPARE(many.status, 0);
    QVERIFY(many.out == one.out);

    // A user allowed 30 processes and threads in all (as root, run as nobody): the threads that
    // could be made do the work; if that user has none left, a message and status 2.
    if (::geteuid() != 0) QSKIP("the process limit of another user needs root");
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    if (setpriv.isEmpty() || bash.isEmpty()) QSKIP("no setpriv or bash here");
    // The build folder may be one that nobody cannot enter (a checkout in a private temporary
    // folder): nobody runs a copy of the program from a folder of its own.
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    const QString program = shared.filePath(QStringLiteral("ruvo"));
    QVERIFY(QFile::copy(kProgram, program));
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(program).constData(), 0755) == 0);
    const Run nobody =
        runProcess(setpriv,
                   QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                               QStringLiteral("--clear-groups"), bash, QStringLiteral("-c"),
                               QStringLiteral("ulimit -u 30; exec \"$0\" \"$@\""), program} +
                       args + QStringList{QStringLiteral("64")},
                   input, englishEnvironment());
    // Allowed one, which the program itself is: no thread at all, a message and status 2.
    const Run none =
        runProcess(setpriv,
                   QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                               QStringLiteral("--clear-groups"), bash, QStringLiteral("-c"),
                               QStringLiteral("ulimit -u 1; exec \"$0\" \"$@\""), program} +
                       args + QStringList{QStringLiteral("4")},
                   input, englishEnvironment());
    QCOMPARE(none.status, 2);
    QCOMPARE(none.out, qs(tsvHeading()).toUtf8() + '\n'); // the heading row only
    QVERIFY2(none.err.startsWith("ruvo: cannot start the calculation threads"),
             none.err.constData());
    if (nobody.status == 2) {
        QVERIFY2(nobody.err.contains("cannot start the calculation threads"),
                 nobody.err.constData());
    } else {
        QCOMPARE(nobody.err, QByteArray());
        QCOMPARE(nobody.status, 0);
        QVERIFY(nobody.out == one.out);
    }
}

void TestCommandLine::fileSizeLimit() {
    // Past the file-size limit the write fails (EFBIG): a message and status 2, not the signal.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.tsv"));
    const Run r = runInShell(
        QStringLiteral("ulimit -f 10; exec >\"$OUT\";").replace(QStringLiteral("$OUT"), out),
        {QStringLiteral("--batch"), QStringLiteral("--format"), QStringLiteral("tsv")},
        randomDates(2000));
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains("cannot write the output: File too large"), r.err.constData());
    const qint64 written = QFileInfo(out).size(); // the limit's unit is the shell's
    QVERIFY2(written > 0 && written <= 10 * 1024, qPrintable(QString::number(written)));
}

void TestCommandLine::nonBlockingOutput() {
    // Standard output a non-blocking pipe read slowly: the writes that find it full wait for it.
    QTemporaryDir dir;
    const QString inputPath = dir.filePath(QStringLiteral("dates.txt"));
    const QByteArray input = randomDates(5000);
    QVERIFY(writeAll(inputPath, input));
    const QStringList args{QStringLiteral("--batch"), inputPath, QStringLiteral("--format"),
                           QStringLiteral("tsv")};
    const Run expected = runProgram(args);
    QVERIFY(expected.out.size() > 4 * 65536);

    int p[2];
    QVERIFY(::pipe(p) == 0);
    QVERIFY(::fcntl(p[1], F_SETFL, ::fcntl(p[1], F_GETFL) | O_NONBLOCK) == 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, p[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, p[0]);
    const QByteArray program = QFile::encodeName(kProgram);
    QList<QByteArray> words{program};
    for (const QString& a : args)
        words << a.toUtf8();
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(p[1]);
    QCOMPARE(spawned, 0);
    QByteArray out;
    char buf[4096];
    for (;;) {
        QTest::qSleep(2); // a slow reader: the pipe fills up between reads
        const ssize_t n = ::read(p[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, n);
    }
    ::close(p[0]);
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(out == expected.out);
}

void TestCommandLine::filterColumns_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("lines"); // the output's lines; a line ending "…" is a start
    QTest::addColumn<int>("status");
    const QStringList dateTsv{"--batch", "--format", "tsv"};
    const QStringList chartTsv{"--batch", "--chart", "--format", "tsv"};
    QTest::newRow("date rows keep the columns before the date")
        << dateTsv << QByteArray("id1\tTanaka\t1984 5 12\n\t2000 2 29\nid3\t1984 13 1\n")
        << QStringList{"入力\t生年月日…", "id1\tTanaka\t1984 5 12\t1984年5月12日\t…",
                       "\t2000 2 29\t2000年2月29日\t…", "id3\t1984 13 1\t…"}
        << 0;
    QTest::newRow("no heading row")
        << dateTsv + QStringList{"--no-header"} << QByteArray("1984 5 12\n")
        << QStringList{"1984 5 12\t1984年5月12日\t…"} << 0;
    QTest::newRow("a failed date keeps its columns")
        << dateTsv + QStringList{"--no-header"} << QByteArray("x\t5885100 1 1\n")
        << QStringList{"x\t5885100 1 1\t\t…"} << 1;
    QTest::newRow("record blocks start with the columns and the input")
        << QStringList{"--batch", "--echo-input"} << QByteArray("id1\t1984 5 12\n")
        << QStringList{"id1", "1984 5 12", "1984年5月12日", "土曜日", "日数…"} << 0;
    QTest::newRow("chart rows with the input column")
        << chartTsv + QStringList{"--echo-input"}
        << QByteArray("a\t1984 5 12 10:00 M\nb\tnot a birth\n")
        << QStringList{"input\tyear\tmonth…", "a\t1984 5 12 10:00 M\t甲子\t己巳\t丙午\t癸巳\t…",
                       "b\tnot a birth\t命式: …"}
        << 1;
    QTest::newRow("chart rows without a heading")
        << chartTsv + QStringList{"--no-header"} << QByteArray("1984 5 12\n")
        << QStringList{"甲子\t己巳\t丙午\t\t…"} << 0;
    QTest::newRow("one chart with its input line")
        << QStringList{"--chart", "1984 5 12 10:00", "--echo-input"} << QByteArray()
        << QStringList{"1984 5 12 10:00", "命式", "生年月日 1984年5月12日 10:00 (JST)…"} << 0;
}

void TestCommandLine::filterColumns() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, lines);
    QFETCH(int, status);
    const Run r = runProgram(args, input);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, status);
    const QStringList out = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
    QVERIFY(out.size() >= lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QString& want = lines[i];
        const bool start = want.endsWith(QChar(0x2026));
        QVERIFY2(start ? out[i].startsWith(want.chopped(1)) : out[i] == want,
                 qPrintable(QStringLiteral("line %1: %2").arg(i).arg(out[i])));
    }
    if (args.contains(QStringLiteral("tsv"))) {
        // Every row has the header's columns after the ones its input line passed through.
        const bool chart = args.contains(QStringLiteral("--chart"));
        const int own = (chart ? 20 : kTsvColumns) +
                        (chart && args.contains(QStringLiteral("--echo-input")) ? 1 : 0);
        const QList<QByteArray> inputLines = input.split('\n');
        const int first = args.contains(QStringLiteral("--no-header")) ? 0 : 1;
        for (int i = first; i < out.size() && !out[i].isEmpty(); ++i) {
            const qsizetype passed = inputLines[i - first].count('\t');
            QCOMPARE(out[i].count(QLatin1Char('\t')) + 1, own + passed);
        }
    }
}

void TestCommandLine::strictDates() {
    // Texts the date box reads as 0年0月0日 (or a day that does not exist) fail under --strict.
    const QByteArray input =
        QStringLiteral("abc\n1984-05-12\n1984年5月12日\n1984 2 30\n1984 5 12\n").toUtf8();
    const QStringList args{QStringLiteral("--batch"), QStringLiteral("--format"),
                           QStringLiteral("tsv")};
    const Run lenient = runProgram(args, input);
    QCOMPARE(lenient.status, 0);
    const Run strict = runProgram(args + QStringList{QStringLiteral("--strict")}, input);
    QCOMPARE(strict.status, 1);
    const QList<QStringList> rows = tsvRows(strict.out);
    QCOMPARE(rows.size(), 6);
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(rows[i][1], QString());
        QVERIFY2(rows[i].last().startsWith(QStringLiteral("日付ではありません")),
                 qPrintable(rows[i].join(QLatin1Char('|'))));
    }
    QCOMPARE(rows[5], tsvRows(lenient.out)[5]);
    const Run one =
        runProgram({QStringLiteral("--record"), QStringLiteral("abc"), QStringLiteral("--strict")});
    QCOMPARE(one.status, 1);
    QVERIFY(QString::fromUtf8(one.out).startsWith(QStringLiteral("日付ではありません")));
}

void TestCommandLine::blocksUnderParallelJoinToOneRun_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("dates") << QStringList{"--batch", "--format", "tsv"};
    QTest::newRow("charts") << QStringList{"--batch", "--chart", "--format", "tsv", "--echo-input"};
}

void TestCommandLine::blocksUnderParallelJoinToOneRun() {
    // GNU parallel cuts the input into blocks at line ends and runs one program per block; with
    // --no-header and -k the joined outputs are the bytes of one run (less its heading row).
    QFETCH(QStringList, args);
    const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
    if (parallel.isEmpty()) {
        if (qEnvironmentVariable("CI") == QStringLiteral("true"))
            QFAIL("GNU parallel is missing (scripts/install-deps.sh installs it)");
        QSKIP("GNU parallel is not installed");
    }
    QByteArray input;
    const QByteArray dates = randomDates(3000);
    int k = 0;
    for (const QByteArray& line : dates.split('\n')) {
        if (line.isEmpty()) continue;
        input += "id" + QByteArray::number(k) + '\t' + line +
                 (k % 3 == 0 ? QByteArray(" 10:30") : QByteArray()) + (k % 2 ? " M\n" : " F\n");
        ++k;
    }
    if (!args.contains(QStringLiteral("--chart")))
        input.replace(" M\n", "\n").replace(" F\n", "\n");
    const Run one = runProgram(args, input);
    QCOMPARE(one.status, 0);
    const Run split = runProcess(parallel,
                                 QStringList{QStringLiteral("--will-cite"),
                                             QStringLiteral("--pipe"), QStringLiteral("-k"),
                                             QStringLiteral("--block"), QStringLiteral("20k"),
                                             QStringLiteral("-j"), QStringLiteral("2"), kProgram} +
                                     args + QStringList{QStringLiteral("--no-header")},
                                 input, englishEnvironment());
    QCOMPARE(split.err, QByteArray());
    QCOMPARE(split.status, 0);
    const qsizetype headingEnd = one.out.indexOf('\n') + 1;
    QVERIFY(split.out.size() > 100000);
    QVERIFY(split.out == one.out.mid(headingEnd));
}

void TestCommandLine::workersThatRunOutOfMemory_data() {
    QTest::addColumn<QList<int>>("failAt");
    QTest::addColumn<bool>("completes");
    // A worker that runs out of memory half-way through a chunk (of 1,024 dates) gives up and
    // leaves the chunk to the others; only when the last of the four gives up does the batch
    // fail. Each failure ends a different worker, since a worker that gave up writes no more.
    QTest::newRow("one of four") << QList<int>{500} << true;
    QTest::newRow("three of four") << QList<int>{500, 5000, 10000} << true;
    QTest::newRow("all four") << QList<int>{500, 5000, 10000, 15000} << false;
}

void TestCommandLine::workersThatRunOutOfMemory() {
    QFETCH(QList<int>, failAt);
    QFETCH(bool, completes);
    QTemporaryDir dir;
    const QString inputPath = dir.filePath(QStringLiteral("dates.txt"));
    QVERIFY(writeAll(inputPath, randomDates(20000)));

    // Runs the batch on the given format and threads: its output, the dates it counted, and
    // whether it ran out of memory.
    auto batch = [&](FormatFactory format, unsigned threads, bool& outOfMemory) {
        const QString outputPath = dir.filePath(QStringLiteral("out%1.tsv").arg(threads));
        const int in = ::open(QFile::encodeName(inputPath).constData(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(QFile::encodeName(outputPath).constData(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        outOfMemory = false;
        BatchTotals totals;
        if (in >= 0 && out >= 0) {
            LineReader reader(in);
            BatchSettings st;
            st.format = format;
            st.threads = threads;
            try {
                totals = runBatch(reader, out, st);
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
            }
        }
        if (in >= 0) ::close(in);
        if (out >= 0) ::close(out);
        return std::make_pair(readAll(outputPath), totals.dates);
    };
    bool oneOutOfMemory = true;
    const auto [one, oneDates] = batch(makeTsvFormat, 1, oneOutOfMemory);
    QVERIFY(!oneOutOfMemory);
    QCOMPARE(oneDates, uint64_t{20000});

    outOfMemoryPlan.written = 0;
    outOfMemoryPlan.thrown = 0;
    outOfMemoryPlan.failAt = failAt;
    bool outOfMemory = false;
    const auto [four, fourDates] = batch(makeFormatThatRunsOutOfMemory, 4, outOfMemory);
    QCOMPARE(outOfMemoryPlan.thrown.load(), int(failAt.size()));
    QCOMPARE(outOfMemory, !completes);
    if (completes) {
        QCOMPARE(fourDates, uint64_t{20000});
        QVERIFY(four == one);
    } else {
        // What was written before is whole rows from the input's start, and the failure is
        // reported, never a silent end.
        QVERIFY(four.size() < one.size());
        QVERIFY(one.startsWith(four));
        QVERIFY(four.isEmpty() || four.endsWith('\n'));
    }
}

QTEST_MAIN(TestCommandLine)
#include "test_command_line.moc"
