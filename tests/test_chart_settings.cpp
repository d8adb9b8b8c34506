// The chart settings file chart.ini through the chart window, as a hostile file or an unlucky
// user meets it: special files and links to them left alone, oversized files refused, every
// failed save reported, two windows (two programs) keeping each other's changes; and the table
// of Japan's summer time against the system's time-zone data.
#include "chart_settings.h"
#include "chart_window.h"
#include "file_io.h"
#include "summer_time.h"
#include "test_support.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace ruvo;
using namespace ruvo::test;

namespace {

// A configuration folder of the test's own, named by XDG_CONFIG_HOME.
struct ConfigFolder {
    QTemporaryDir dir;
    // Points XDG_CONFIG_HOME at the temporary folder, so the settings code looks for chart.ini
    // under it; the variable stays changed after the struct is gone, until cleanup() puts back the
    // saved value.
    ConfigFolder() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path())); }
    // The tests treat the RUVO subfolder of the configuration home as the place where chart.ini
    // lives.
    QString folder() const { return dir.filePath(QStringLiteral("RUVO")); }
    QString ini() const { return folder() + QStringLiteral("/chart.ini"); }
    // qFatal stops the whole run, since no test here means anything without the folder;
    // twoWindowsKeepEachOthersChanges skips this call on purpose, so the window's own save has to
    // create the folder.
    void makeFolder() const {
        if (!QDir().mkpath(folder())) qFatal("cannot make the configuration folder");
    }
};

// An open chart window showing the chart of 2000-01-01.
struct Chart {
    // The window is built with the struct and destroyed with it at the end of each test function.
    std::unique_ptr<ChartWindow> w = std::make_unique<ChartWindow>();
    Chart() {
        w->setDate(2000, 1, 1);
        w->show();
        // Several tests read the message label right after construction, so the window must really
        // be on screen; a window that never shows stops the run instead of being tested hidden.
        if (!QTest::qWaitForWindowExposed(w.get())) qFatal("chart window not shown");
    }
    // Actions are found by object name, such as "lateRat1"; a wrong name ends the run instead of
    // failing later with a null pointer.
    QAction* action(const char* name) const {
        auto* a = w->findChild<QAction*>(QString::fromLatin1(name));
        if (a == nullptr) qFatal("no action %s", name);
        return a;
    }
    // The label named LChartMsg is where the window reports problems reading or saving chart.ini.
    QString message() const { return w->findChild<QLabel*>(QStringLiteral("LChartMsg"))->text(); }
    // The setting the chart shown was made with.
    chart::LateRat lateRat() const { return w->chart()->settings.lateRat; }
    // Hiding and showing again is how the tests check what the window does when opened a second
    // time: whether it keeps this run's choice, repeats a message, or picks up another window's
    // stored change.
    void reopen() const {
        w->hide();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get())) qFatal("chart window not shown again");
    }
};

// The end of the message of a change that was not stored.
const QString kThisRunOnly = QStringLiteral("(今回だけ有効)");

// The kinds of non-regular node placed at the chart.ini path; the two link kinds point to a node
// in a separate temporary folder.
enum class Special { Fifo, Socket, LinkToFifo, LinkToDevice };
// The ways a save can fail: the path is unusable, permissions forbid writing, the configuration
// home cannot be resolved, or the file size limit cuts the write short.
enum class SaveFault { IniIsFolder, IniReadOnly, FolderReadOnly, ConfigIsFile, NoHome, DiskFull };

} // namespace

class TestChartSettings : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and each data row, and cleanup after it;
    // together they undo the environment changes that ConfigFolder and the NoHome case make.
    void init();
    void cleanup();
    void specialFileIsLeftAlone_data();
    void specialFileIsLeftAlone();
    void oversizedFileGivesDefaults_data();
    void oversizedFileGivesDefaults();
    void failedSaveIsReported_data();
    void failedSaveIsReported();
    void twoWindowsKeepEachOthersChanges();
    void otherLinesAreKept();
    void filesWrittenBeforeAreRead();
    void summerTimeTableMatchesZoneData();
    void clockReadings_data();
    void clockReadings();

private:
    // nullopt means the variable was unset, not set to an empty value, so cleanup can unset it
    // again instead of leaving it empty.
    std::optional<QByteArray> home_, config_;
};

void TestChartSettings::init() {
    home_ = qEnvironmentVariableIsSet("HOME") ? std::optional(qgetenv("HOME")) : std::nullopt;
    config_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME")
                  ? std::optional(qgetenv("XDG_CONFIG_HOME"))
                  : std::nullopt;
}

void TestChartSettings::cleanup() {
    // Restores each variable exactly: back to its old value, or unset if it had none.
    for (auto [name, value] : {std::pair{"HOME", home_}, std::pair{"XDG_CONFIG_HOME", config_}}) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
}

void TestChartSettings::specialFileIsLeftAlone_data() {
    QTest::addColumn<Special>("kind");
    QTest::newRow("FIFO") << Special::Fifo;
    QTest::newRow("socket") << Special::Socket;
    QTest::newRow("link to a FIFO") << Special::LinkToFifo;
    QTest::newRow("link to a device") << Special::LinkToDevice;
}

void TestChartSettings::specialFileIsLeftAlone() {
    QFETCH(Special, kind);
    ConfigFolder cf;
    cf.makeFolder();
    QTemporaryDir elsewhere;
    const QString node = elsewhere.filePath(QStringLiteral("node"));
    bool made = false;
    switch (kind) {
    case Special::Fifo:
        made = makeFifo(cf.ini());
        break;
    case Special::Socket:
        made = makeSocketFile(cf.ini());
        break;
    case Special::LinkToFifo:
        made = makeFifo(node) && QFile::link(node, cf.ini());
        break;
    case Special::LinkToDevice:
        // Creating a device node needs root privilege, so other users skip this row.
        if (geteuid() != 0) QSKIP("making a device node needs root");
        made = makeNullDevice(node) && QFile::link(node, cf.ini());
        break;
    }
    // Some file systems cannot hold FIFOs or sockets; a row that could not be set up is skipped,
    // not failed.
    if (!made) QSKIP("this file system cannot hold such a file");
    // For the link rows the node checked is the link's target; otherwise it is chart.ini itself.
    const QString target = QFileInfo(cf.ini()).isSymLink() ? node : cf.ini();
    struct stat before {};
    // The mode, inode and device number are recorded here and compared after the save attempt.
    QVERIFY(lstat(QFile::encodeName(target).constData(), &before) == 0);

    // Opening a FIFO for reading blocks until a writer appears, so this guard covers the window's
    // construction, where such an open would happen.
    HangGuard guard("opening the chart window over a special chart.ini");
    Chart c;
    QVERIFY(c.message().contains(QStringLiteral("通常のファイルでない")));
    c.action("lateRat1")->trigger();

    // The choice holds for this run, the window says it is not stored, the node is untouched.
    QCOMPARE(c.lateRat(), chart::LateRat::DayAt23);
    QVERIFY(c.message().contains(kThisRunOnly));
    struct stat after {};
    QVERIFY(lstat(QFile::encodeName(target).constData(), &after) == 0);
    // The same mode, inode and device number show the node was neither written into, replaced by a
    // regular file, nor recreated.
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_rdev, before.st_rdev);
    // The link itself must also survive, not be swapped for a regular file at the chart.ini path.
    if (target != cf.ini()) QVERIFY(QFileInfo(cf.ini()).isSymLink());

    // Opened again, the window keeps this run's choice and does not repeat the message.
    c.reopen();
    QCOMPARE(c.lateRat(), chart::LateRat::DayAt23);
    // The warning is given once; a second opening shows no repeat.
    QVERIFY(!c.message().contains(QStringLiteral("通常のファイルでない")));
}

void TestChartSettings::oversizedFileGivesDefaults_data() {
    QTest::addColumn<qint64>("size");
    // The smallest size the limit must reject.
    QTest::newRow("one byte over the limit") << kMaxSettingsFileBytes + 1;
    // 3 << 30 is 3,221,225,472 bytes; resize adds the extra bytes without writing them, so on most
    // file systems the file takes little real space.
    QTest::newRow("3 GB, sparse") << (qint64{3} << 30);
}

void TestChartSettings::oversizedFileGivesDefaults() {
    QFETCH(qint64, size);
    ConfigFolder cf;
    cf.makeFolder();
    // The file starts as valid INI with lateRat=1, and the ';' leaves the zero bytes that resize
    // appends inside a comment line, so only the size makes the file unusable.
    const QByteArray head = "[General]\nlateRat=1\n;";
    QFile file(cf.ini());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(head), head.size());
    if (!file.resize(size)) QSKIP("this file system cannot hold the file");
    file.close();

    Chart c;
    // The file says lateRat=1, so getting the default proves the oversized file was not read at
    // all.
    QCOMPARE(c.lateRat(), chart::LateRat::NightRat); // the default, not the file's choice
    QVERIFY(c.message().contains(QStringLiteral("大きすぎる")));

    // A change is not stored over it, and the file stays as it was.
    c.action("lateRat2")->trigger();
    QCOMPARE(c.lateRat(), chart::LateRat::SameDayRat);
    QVERIFY(c.message().contains(kThisRunOnly));
    // The same size and the same first bytes show the file was neither rewritten nor truncated.
    QCOMPARE(QFileInfo(cf.ini()).size(), size);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(head.size()), head);
}

void TestChartSettings::failedSaveIsReported_data() {
    QTest::addColumn<SaveFault>("fault");
    QTest::newRow("chart.ini is a folder") << SaveFault::IniIsFolder;
    QTest::newRow("chart.ini is read-only") << SaveFault::IniReadOnly;
    QTest::newRow("the RUVO folder is read-only") << SaveFault::FolderReadOnly;
    QTest::newRow("XDG_CONFIG_HOME names a file") << SaveFault::ConfigIsFile;
    QTest::newRow("no HOME") << SaveFault::NoHome;
    QTest::newRow("disk full") << SaveFault::DiskFull;
}

void TestChartSettings::failedSaveIsReported() {
    QFETCH(SaveFault, fault);
    ConfigFolder cf;
    cf.makeFolder();
    const bool root = geteuid() == 0;
    // Used only in the DiskFull row.
    std::unique_ptr<FileSizeLimit> limit;
    switch (fault) {
    case SaveFault::IniIsFolder:
        // Puts a directory where chart.ini should be.
        QVERIFY(QDir().mkpath(cf.ini()));
        break;
    case SaveFault::IniReadOnly:
        if (root) QSKIP("root writes a read-only file");
        QVERIFY(writeAll(cf.ini(), "[General]\nlateRat=0\n"));
        QVERIFY(QFile::setPermissions(cf.ini(), QFile::ReadOwner));
        break;
    case SaveFault::FolderReadOnly:
        if (root) QSKIP("root writes in a read-only folder");
        // Read and search but no write: existing entries can be read, but no file can be created
        // in the folder.
        QVERIFY(QFile::setPermissions(cf.folder(), QFile::ReadOwner | QFile::ExeOwner));
        break;
    case SaveFault::ConfigIsFile: {
        // XDG_CONFIG_HOME names a regular file, so no RUVO folder can be made under it.
        const QString file = cf.dir.filePath(QStringLiteral("file"));
        QVERIFY(writeAll(file, "x"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(file));
        break;
    }
    case SaveFault::NoHome:
        // With both variables unset, no configuration home can be worked out.
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("HOME");
        break;
    case SaveFault::DiskFull:
        break;
    }

    Chart c;
    if (fault == SaveFault::DiskFull) {
        // Set only after the window is built, so loading is not affected and only the save
        // triggered next meets the 8-byte limit.
        limit = std::make_unique<FileSizeLimit>(8);
        QVERIFY(limit->ok());
    }
    c.action("lateRat1")->trigger();
    // Lifted right after the save, so the limit reaches none of the later checks.
    limit.reset();
    QCOMPARE(c.lateRat(), chart::LateRat::DayAt23);
    // The menu's check mark has to follow the choice even when it was not stored.
    QVERIFY(c.action("lateRat1")->isChecked());
    QVERIFY2(c.message().contains(kThisRunOnly), qPrintable(c.message()));
    // Only a folder in the file's place is named as "not a regular file".
    QCOMPARE(c.message().contains(QStringLiteral("通常のファイルでない")),
             fault == SaveFault::IniIsFolder);

    // Nothing was stored: the next window starts from the defaults.
    QFile::setPermissions(cf.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Write permission is given back so that QTemporaryDir can remove the folder afterwards.
    QFile::setPermissions(cf.ini(), QFile::ReadOwner | QFile::WriteOwner);
    // loadChartSettings reads from the same environment the window used, so for ConfigIsFile and
    // NoHome it looks where the save failed.
    QCOMPARE(loadChartSettings().lateRat, chart::LateRat::NightRat);
}

void TestChartSettings::twoWindowsKeepEachOthersChanges() {
    ConfigFolder cf;
    // Two windows open at once, as two programs with the same home would be.
    Chart first;
    Chart second;
    // Each window changes a different key, so a save that wrote its own stale copy of the settings
    // would wipe out the other one's change.
    first.action("summerFix")->trigger();
    second.action("lateRat1")->trigger();
    // An empty message means both saves succeeded.
    QVERIFY(first.message().isEmpty());
    QVERIFY(second.message().isEmpty());

    // Both changes in the file mean the second save merged into what the first had written.
    const chart::Settings stored = loadChartSettings();
    QVERIFY(stored.summerTimeFix);
    QCOMPARE(stored.lateRat, chart::LateRat::DayAt23);

    // The first window, opened again, shows the second one's change as well as its own.
    QCOMPARE(first.lateRat(), chart::LateRat::NightRat);
    // Until it is opened again the first window keeps the settings it started with; reopening
    // reads the stored file.
    first.reopen();
    QCOMPARE(first.lateRat(), chart::LateRat::DayAt23);
    QVERIFY(first.action("lateRat1")->isChecked());
    QVERIFY(first.action("summerFix")->isChecked());
}

void TestChartSettings::otherLinesAreKept() {
    ConfigFolder cf;
    cf.makeFolder();
    // A hand comment, a key the settings code does not know, and a second section that reuses the
    // key lateRat, all to be kept as they are.
    const QByteArray text = "; kept by hand\n"
                            "[General]\n"
                            "ageRounding=2\n"
                            "lateRat=0\n"
                            "futureKey=7\n"
                            "\n"
                            "[Other]\n"
                            "lateRat=2\n";
    QVERIFY(writeAll(cf.ini(), text));
    Chart c;
    c.action("lateRat1")->trigger();
    // clockFix is not in the file yet.
    c.action("clockFix2")->trigger();
    // Lines keep their order, lateRat changes in place, the new clockFix goes at the end of
    // [General] before the blank line, and [Other]'s lateRat stays 2.
    QCOMPARE(readAll(cf.ini()), QByteArray("; kept by hand\n"
                                           "[General]\n"
                                           "ageRounding=2\n"
                                           "lateRat=1\n"
                                           "futureKey=7\n"
                                           "clockFix=2\n"
                                           "\n"
                                           "[Other]\n"
                                           "lateRat=2\n"));
    // A file without a [General] section gains one, ahead of any other section.
    QVERIFY(writeAll(cf.ini(), "[Other]\nx=1\n"));
    // The file was rewritten behind the window's back; reopening makes the window read it again
    // before the next save.
    c.reopen();
    c.action("hiddenCount1")->trigger();
    // The new [General] section goes first and [Other] is copied unchanged after it.
    QCOMPARE(readAll(cf.ini()), QByteArray("[General]\nhiddenCount=1\n[Other]\nx=1\n"));
}

void TestChartSettings::filesWrittenBeforeAreRead() {
    // chart.ini as QSettings wrote it before: every key, the numbers and the flag in its format.
    ConfigFolder cf;
    cf.makeFolder();
    {
        // A file written by QSettings itself, the format of earlier files.
        QSettings s(cf.ini(), QSettings::IniFormat);
        s.setValue(QStringLiteral("lateRat"), 2);
        s.setValue(QStringLiteral("clockFix"), 1);
        s.setValue(QStringLiteral("longitude"), 139.75);
        s.setValue(QStringLiteral("summerTimeFix"), true);
        s.setValue(QStringLiteral("hiddenCount"), 2);
        s.setValue(QStringLiteral("ageRounding"), 1);
        // sync writes the file now and status confirms it; the scope ends before loading.
        s.sync();
        QCOMPARE(s.status(), QSettings::NoError);
    }
    const chart::Settings read = loadChartSettings();
    QCOMPARE(read.lateRat, chart::LateRat(2));
    QCOMPARE(read.clockFix, chart::ClockFix(1));
    QCOMPARE(read.longitude, 139.75);
    QVERIFY(read.summerTimeFix);
    QCOMPARE(read.hiddenCount, chart::HiddenCount(2));
    QCOMPARE(read.ageRounding, chart::AgeRounding(1));

    // What is written now reads back through QSettings too.
    chart::Settings changed = read;
    changed.longitude = -0.1;
    changed.summerTimeFix = false;
    changed.elementCounting = chart::ElementCounting::HiddenStem;
    changed.showBreak = true;
    // Handed the settings as they were read and as they are now.
    QVERIFY(saveChartSettings(read, changed));
    const chart::Settings again = loadChartSettings();
    QCOMPARE(again.elementCounting, chart::ElementCounting::HiddenStem);
    // showStemClash was never set, so it stays false.
    QVERIFY(again.showBreak && !again.showStemClash);
    // QSettings reading the new file back shows the writer's format matches what QSettings
    // expects.
    QSettings s(cf.ini(), QSettings::IniFormat);
    QCOMPARE(s.value(QStringLiteral("showBreak")).toBool(), true);
    QCOMPARE(s.value(QStringLiteral("longitude")).toDouble(), -0.1);
    QCOMPARE(s.value(QStringLiteral("summerTimeFix")).toBool(), false);
    QCOMPARE(s.value(QStringLiteral("lateRat")).toInt(), 2);
}

void TestChartSettings::summerTimeTableMatchesZoneData() {
    // Dates and times not in the calendar read as standard time.
    QCOMPARE(japanClockReading(1949, 6, 31, 12, 0), ClockReading::Standard);
    QCOMPARE(japanClockReading(1949, 7, 1, 24, 0), ClockReading::Standard);

    const QTimeZone tokyo("Asia/Tokyo");
    if (!tokyo.isValid()) QSKIP("no time-zone data on this system");
    // A fixed +9 hour offset keeps from, to and the expected transition instants independent of
    // the zone data being checked.
    const QTimeZone jst(9 * 3600); // a fixed offset, no zone data
    const QDateTime from(QDate(1946, 1, 1), QTime(0, 0), jst);
    const QDateTime to(QDate(1953, 1, 1), QTime(0, 0), jst);
    const QTimeZone::OffsetDataList transitions = tokyo.transitions(from, to);
    // Each summer-time period gives two transitions, one on and one off, in date order.
    QCOMPARE(transitions.size(), qsizetype{2 * kJapanSummerTime.size()});
    for (std::size_t k = 0; k < kJapanSummerTime.size(); ++k) {
        const SummerTimePeriod& p = kJapanSummerTime[k];
        // The start at 00:00 standard time; the end at 01:00 summer time, 00:00 standard time.
        const QDateTime start(QDate(p.year, p.startMonth, p.startDay), QTime(0, 0), jst);
        // 01:00 summer time is 00:00 at the fixed +9 offset.
        const QDateTime end(QDate(p.year, p.endMonth, p.endDay), QTime(0, 0), jst);
        const auto& on = transitions[static_cast<qsizetype>(2 * k)];
        const auto& off = transitions[static_cast<qsizetype>(2 * k + 1)];
        QCOMPARE(on.atUtc, start);
        QCOMPARE(on.offsetFromUtc, 10 * 3600);
        QCOMPARE(off.atUtc, end);
        QCOMPARE(off.offsetFromUtc, 9 * 3600);
    }
    // Every whole hour from 1947 to 1952 reads as the zone data has it, where it has one reading.
    for (QDateTime t(QDate(1947, 1, 1), QTime(0, 30), jst); t < to; t = t.addSecs(3600)) {
        // The wall-clock time someone in Tokyo would have read at that instant.
        const QDateTime local = t.toTimeZone(tokyo);
        const QDate d = local.date();
        const ClockReading r = japanClockReading(d.year(), d.month(), d.day(), local.time().hour(),
                                                 local.time().minute());
        // A repeated-hour clock time fits two instants while the zone data describes one, so there
        // is nothing single to compare.
        if (r == ClockReading::RepeatedHour) continue;
        QCOMPARE(r == ClockReading::Summer, tokyo.isDaylightTime(t));
    }
}

void TestChartSettings::clockReadings_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("hour"); // -1: no time
    QTest::addColumn<ClockReading>("reading");
    // One row: a date, an hour or -1, and the expected reading.
    auto row = [](const char* name, QDate d, int h, ClockReading r) {
        QTest::newRow(name) << d << h << r;
    };
    using R = ClockReading;
    row("before the first period", QDate(1948, 5, 1), 23, R::Standard);
    row("the skipped hour", QDate(1948, 5, 2), 0, R::SkippedHour);
    row("the first hour of summer time", QDate(1948, 5, 2), 1, R::Summer);
    row("a day inside, no time", QDate(1949, 7, 31), -1, R::Summer);
    row("the last evening", QDate(1948, 9, 11), 23, R::Summer);
    row("the repeated hour", QDate(1948, 9, 12), 0, R::RepeatedHour);
    row("after the repeated hour", QDate(1948, 9, 12), 1, R::Standard);
    row("1949 began in April", QDate(1949, 4, 3), 0, R::SkippedHour);
    row("1951's last day, no time", QDate(1951, 9, 8), -1, R::Summer);
    row("1951's end", QDate(1951, 9, 9), 0, R::RepeatedHour);
    row("1952", QDate(1952, 7, 1), 12, R::Standard);
    row("1947", QDate(1947, 7, 1), 12, R::Standard);
}

void TestChartSettings::clockReadings() {
    QFETCH(QDate, date);
    QFETCH(int, hour);
    QFETCH(ClockReading, reading);
    // -1 gives neither hour nor minute; any other row reads the clock at half past the hour.
    const std::optional<int> h = hour < 0 ? std::nullopt : std::optional(hour);
    const std::optional<int> m = hour < 0 ? std::nullopt : std::optional(30);
    QCOMPARE(japanClockReading(date.year(), date.month(), date.day(), h, m), reading);
    // inJapanSummerTime is true only for Summer; the skipped and repeated hours both give false.
    QCOMPARE(inJapanSummerTime(date.year(), date.month(), date.day(), h, m),
             reading == ClockReading::Summer);
}

// QTEST_MAIN creates a full application object, which the windows need; the other test runs
// without a GUI.
QTEST_MAIN(TestChartSettings)
#include "test_chart_settings.moc"
