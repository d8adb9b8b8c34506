// The list of people as CSV: quoting, header columns in any order, every bad row reported, the
// all-or-nothing import, CP932, the command line, and a kill in the middle of a large import.
#include "cp932.h"
#include "people_csv.h"
#include "people_db.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace ruvo;

namespace {

Person person(const QString& name, QDate date) {
    Person p;
    p.name = name;
    p.birthDate = date;
    return p;
}

QString problemsText(const std::vector<CsvRowProblem>& problems) {
    QStringList out;
    for (const CsvRowProblem& p : problems)
        out << QStringLiteral("%1: %2").arg(p.line).arg(p.reason);
    return out.join(u'\n');
}

QList<int> problemLines(const std::vector<CsvRowProblem>& problems) {
    QList<int> out;
    for (const CsvRowProblem& p : problems)
        out << p.line;
    return out;
}

// A CSV of n people, "人 1" … "人 n".
QByteArray manyPeople(int n) {
    QByteArray csv = "name,birth_date,note\r\n";
    for (int i = 1; i <= n; ++i) {
        csv += QStringLiteral("人 %1,1980-01-%2,\"note, %1\"\r\n")
                   .arg(i)
                   .arg(i % 28 + 1, 2, 10, QChar(u'0'))
                   .toUtf8();
    }
    return csv;
}

} // namespace

class TestPeopleCsv : public QObject {
    Q_OBJECT
private slots:
    void readsColumnsInAnyOrder();
    void exportThenImportKeepsEveryField();
    void formulaCellsAreGuardedAndComeBack_data();
    void formulaCellsAreGuardedAndComeBack();
    void reportsEveryBadRow_data();
    void reportsEveryBadRow();
    void badHeaderIsRefused_data();
    void badHeaderIsRefused();
    void importIsAllOrNothingUnlessSkipBad();
    void readsAndWritesCp932();
    void commandLine();
    void killDuringImportLeavesNoneOrAll();

private:
    QTemporaryDir dir_;
};

void TestPeopleCsv::readsColumnsInAnyOrder() {
    const QByteArray csv =
        "\xEF\xBB\xBF" // byte-order mark
        "note,sex,birth_date,longitude,name,birth_time,kana,birthplace\r\n"
        "\"a, \"\"b\"\"\nc\",f,1984-05-12,135.52,山田 花子,23:30,やまだ,大阪府\r\n"
        ",,2000-02-29,,  佐藤  ,,,\n"; // LF alone ends a row too
    const PeopleCsv r = parsePeopleCsv(csv);
    QVERIFY2(r.problems.empty(), qPrintable(problemsText(r.problems)));
    QCOMPARE(r.people.size(), std::size_t{2});
    const Person& a = r.people[0];
    QCOMPARE(a.name, QStringLiteral("山田 花子"));
    QCOMPARE(a.kana, QStringLiteral("やまだ"));
    QCOMPARE(a.birthDate, QDate(1984, 5, 12));
    QCOMPARE(a.birthTime, QTime(23, 30));
    QCOMPARE(a.sex, PersonSex::Female);
    QCOMPARE(a.birthplace, QStringLiteral("大阪府"));
    QCOMPARE(a.longitude, 135.52);
    QCOMPARE(a.note, QStringLiteral("a, \"b\"\nc"));
    const Person& b = r.people[1];
    QCOMPARE(b.name, QStringLiteral("佐藤"));
    QCOMPARE(b.birthTime, std::nullopt);
    QCOMPARE(b.sex, PersonSex::None);
    QCOMPARE(b.longitude, std::nullopt);
}

void TestPeopleCsv::exportThenImportKeepsEveryField() {
    Person a = person(QStringLiteral("Anna \"Ann\" Berg, Jr."), QDate(1901, 12, 31));
    a.kana = QStringLiteral("あんな");
    a.birthTime = QTime(0, 5);
    a.sex = PersonSex::Male;
    a.birthplace = QStringLiteral("北海道");
    a.longitude = -0.125;
    a.note = QStringLiteral("  line 1,\r\nline 2 \"q\"\n\n,");
    const Person b = person(QStringLiteral("佐藤"), QDate(2000, 2, 29));
    const QByteArray csv = writePeopleCsv({a, b}, CsvEncoding::Utf8);
    QVERIFY(csv.startsWith("name,kana,birth_date,birth_time,sex,birthplace,longitude,note\r\n"));
    const PeopleCsv back = parsePeopleCsv(csv);
    QVERIFY2(back.problems.empty(), qPrintable(problemsText(back.problems)));
    QCOMPARE(back.people.size(), std::size_t{2});
    QCOMPARE(back.people[0], a);
    QCOMPARE(back.people[1], b);
}

void TestPeopleCsv::formulaCellsAreGuardedAndComeBack_data() {
    QTest::addColumn<QString>("text");    // a note as typed
    QTest::addColumn<QByteArray>("cell"); // the note's cell in the file
    QTest::newRow("=") << u"=HYPERLINK(\"http://x\")"_qs
                       << QByteArray("\"'=HYPERLINK(\"\"http://x\"\")\"");
    QTest::newRow("+") << u"+1+2"_qs << QByteArray("'+1+2");
    QTest::newRow("- alone") << u"-"_qs << QByteArray("'-");
    QTest::newRow("- of a real note") << u"- 転職の相談"_qs << QByteArray("'- 転職の相談");
    QTest::newRow("@") << u"@SUM(A1)"_qs << QByteArray("'@SUM(A1)");
    QTest::newRow("tab") << u"\tx"_qs << QByteArray("'\tx");
    QTest::newRow("carriage return") << u"\r\nx"_qs << QByteArray("\"'\r\nx\"");
    QTest::newRow("' before =") << u"'=1"_qs << QByteArray("''=1");
    QTest::newRow("'' before -") << u"''-"_qs << QByteArray("'''-");
    QTest::newRow("' alone") << u"'"_qs << QByteArray("'");
    QTest::newRow("' before text") << u"'a"_qs << QByteArray("'a");
    QTest::newRow("= later") << u"a=b"_qs << QByteArray("a=b");
    QTest::newRow("blank before =") << u" =1"_qs << QByteArray(" =1");
}

// A cell a spreadsheet would run as a formula gets one ' before it, and our import takes exactly
// that one away: every text comes back unchanged, in the note and in the name alike.
void TestPeopleCsv::formulaCellsAreGuardedAndComeBack() {
    QFETCH(QString, text);
    QFETCH(QByteArray, cell);
    Person p = person(QStringLiteral("x"), QDate(1984, 5, 12));
    p.note = text;
    p.longitude = -73.5; // a number below zero stays a number
    const QByteArray csv = writePeopleCsv({p}, CsvEncoding::Utf8);
    QVERIFY2(csv.endsWith(",-73.5," + cell + "\r\n"), csv.constData());
    const PeopleCsv back = parsePeopleCsv(csv);
    QVERIFY2(back.problems.empty(), qPrintable(problemsText(back.problems)));
    QCOMPARE(back.people.at(0).note, text);

    // Names, readings and birthplaces are kept without blanks around them.
    const QString name = text.trimmed();
    if (name.isEmpty()) return;
    Person named = person(name, QDate(1984, 5, 12));
    named.kana = name;
    named.birthplace = name;
    const PeopleCsv again = parsePeopleCsv(writePeopleCsv({named}, CsvEncoding::Cp932));
    QVERIFY2(again.problems.empty(), qPrintable(problemsText(again.problems)));
    QCOMPARE(again.people.at(0).name, name);
    QCOMPARE(again.people.at(0).kana, name);
    QCOMPARE(again.people.at(0).birthplace, name);
}

void TestPeopleCsv::reportsEveryBadRow_data() {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no name") << QByteArray(",1984-05-12,,,") << "name";
    QTest::newRow("date not YYYY-MM-DD") << QByteArray("a,1984/05/12,,,") << "birth_date";
    QTest::newRow("date that does not exist") << QByteArray("a,1983-02-29,,,") << "birth_date";
    QTest::newRow("time 24:00") << QByteArray("a,1984-05-12,24:00,,") << "birth_time";
    QTest::newRow("time without minutes") << QByteArray("a,1984-05-12,7,,") << "birth_time";
    QTest::newRow("sex x") << QByteArray("a,1984-05-12,,x,") << "sex";
    QTest::newRow("longitude 200") << QByteArray("a,1984-05-12,,,200") << "longitude";
    QTest::newRow("longitude text") << QByteArray("a,1984-05-12,,,east") << "longitude";
    QTest::newRow("too few fields") << QByteArray("a,1984-05-12") << "欄の数";
    QTest::newRow("quote inside a field") << QByteArray("a\"b,1984-05-12,,,") << "引用符";
    QTest::newRow("text after a closing quote") << QByteArray("\"a\"b,1984-05-12,,,") << "引用符";
}

void TestPeopleCsv::reportsEveryBadRow() {
    QFETCH(QByteArray, rows);
    QFETCH(QString, reason);
    // A good row, a bad one on line 3 (after a note over two lines), a good one, the bad again.
    const QByteArray csv = "name,birth_date,birth_time,sex,longitude\r\n"
                           "\"good\nstill good\",1984-05-12,,,\r\n" +
                           rows + "\r\ngood,1984-05-12,,,\r\n" + rows + "\r\n";
    const PeopleCsv r = parsePeopleCsv(csv);
    QCOMPARE(problemLines(r.problems), (QList<int>{4, 6}));
    QVERIFY2(r.problems[0].reason.contains(reason), qPrintable(r.problems[0].reason));
    QCOMPARE(r.people.size(), std::size_t{2});
}

void TestPeopleCsv::badHeaderIsRefused_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown column")
        << QByteArray("name,birth_date,email\na,1984-05-12,x\n") << "email";
    QTest::newRow("no birth_date") << QByteArray("name,kana\na,b\n") << "birth_date";
    QTest::newRow("no name") << QByteArray("birth_date\n1984-05-12\n") << "name";
    QTest::newRow("column twice") << QByteArray("name,birth_date,name\na,1984-05-12,b\n") << "2 度";
    QTest::newRow("empty file") << QByteArray() << "列名";
    QTest::newRow("header in another case")
        << QByteArray("Name,birth_date\na,1984-05-12\n") << "Name";
}

void TestPeopleCsv::badHeaderIsRefused() {
    QFETCH(QByteArray, csv);
    QFETCH(QString, reason);
    const PeopleCsv r = parsePeopleCsv(csv);
    QCOMPARE(problemLines(r.problems).value(0), 1);
    QVERIFY2(r.problems[0].reason.contains(reason), qPrintable(r.problems[0].reason));
    QVERIFY(r.people.empty());
    PeopleDb db(dir_.filePath(QStringLiteral("header.db")));
    QCOMPARE(importPeopleCsv(db, csv, true).imported, std::size_t{0}); // even with --skip-bad
    QCOMPARE(db.count(), 0);
}

void TestPeopleCsv::importIsAllOrNothingUnlessSkipBad() {
    const QByteArray csv = "name,birth_date\na,1984-05-12\nb,1984-99-12\nc,1985-01-01\n";
    PeopleDb db(dir_.filePath(QStringLiteral("all-or-nothing.db")));
    db.add(person(QStringLiteral("already"), QDate(1970, 1, 1)));
    CsvImportResult r = importPeopleCsv(db, csv, false);
    QCOMPARE(r.imported, std::size_t{0});
    QCOMPARE(problemLines(r.problems), QList<int>{3});
    QCOMPARE(db.count(), 1);
    r = importPeopleCsv(db, csv, true);
    QCOMPARE(r.imported, std::size_t{2});
    QCOMPARE(problemLines(r.problems), QList<int>{3});
    QCOMPARE(db.count(), 3);
}

void TestPeopleCsv::readsAndWritesCp932() {
    if (!cp932Available()) QSKIP("no CP932 converter on this system");
    Person a = person(QStringLiteral("山田 花子"), QDate(1984, 5, 12));
    a.note = QStringLiteral("①髙橋, \"～\"");
    const QByteArray bytes = writePeopleCsv({a}, CsvEncoding::Cp932);
    QVERIFY(bytes.contains(toCp932(u"山田 花子")));
    const PeopleCsv back = parsePeopleCsv(bytes);
    QVERIFY2(back.problems.empty(), qPrintable(problemsText(back.problems)));
    QCOMPARE(back.people.at(0), a);
    // A character CP932 lacks: an error naming the person, no bytes.
    Person b = person(QStringLiteral("Émile 😀"), QDate(1984, 5, 12));
    try {
        writePeopleCsv({a, b}, CsvEncoding::Cp932);
        QFAIL("wrote a character CP932 lacks");
    } catch (const PeopleError& e) {
        QVERIFY2(e.message().contains(b.name), e.what());
    }
}

void TestPeopleCsv::commandLine() {
    QTemporaryDir d;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), d.filePath(QStringLiteral("data")));
    auto run = [&](const QStringList& args, QString* err = nullptr) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(RUVO_PROGRAM), QStringList{QStringLiteral("--people")} + args);
        if (!p.waitForFinished(60000)) return -1;
        if (err) *err = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(d.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    };
    write(QStringLiteral("bad.csv"), "name,birth_date\na,1984-05-12\nb,x\nc,y\n");
    write(QStringLiteral("good.csv"), "birth_date,name,note\n1984-05-12,山田,\"a,\nb\"\n");
    QString err;
    QCOMPARE(run({QStringLiteral("import"), d.filePath(QStringLiteral("bad.csv"))}, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("bad.csv:3:")) &&
                 err.contains(QStringLiteral("bad.csv:4:")),
             qPrintable(err));
    QCOMPARE(run({QStringLiteral("import"), d.filePath(QStringLiteral("good.csv"))}), 0);
    QCOMPARE(run({QStringLiteral("import"), d.filePath(QStringLiteral("bad.csv")),
                  QStringLiteral("--skip-bad")}),
             1);
    const QString out = d.filePath(QStringLiteral("out.csv"));
    QCOMPARE(run({QStringLiteral("export"), out}), 0);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const PeopleCsv back = parsePeopleCsv(f.readAll());
    QStringList names;
    for (const Person& p : back.people)
        names << p.name;
    QCOMPARE(names, (QStringList{QStringLiteral("山田"), QStringLiteral("a")}));
    QCOMPARE(back.people[0].note, QStringLiteral("a,\nb"));

    QCOMPARE(run({QStringLiteral("import"), d.filePath(QStringLiteral("missing.csv"))}, &err), 2);
    QVERIFY2(err.contains(QStringLiteral("missing.csv")), qPrintable(err));
    QCOMPARE(run({QStringLiteral("export")}), 2);
    QCOMPARE(run({QStringLiteral("import"), out, QStringLiteral("--bogus")}), 2);
}

// A child process imports 10,000 people and is killed (SIGKILL) once 5,000 are written; then the
// list holds none of them and passes SQLite's integrity check. The same import left to finish
// holds all 10,000.
void TestPeopleCsv::killDuringImportLeavesNoneOrAll() {
    const QString path = dir_.filePath(QStringLiteral("killed.db"));
    { PeopleDb(path).add(person(QStringLiteral("before"), QDate(1970, 1, 1))); }
    const QByteArray csv = manyPeople(10000);

    auto importInChild = [&](bool stopHalfWay) {
        int fds[2];
        if (::pipe(fds) != 0) return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            try {
                PeopleDb db(path);
                importPeopleCsv(db, csv, false, [&](std::size_t n) {
                    if (stopHalfWay && n == 5000) {
                        const char c = 'h';
                        if (::write(fds[1], &c, 1) == 1) ::pause(); // wait here to be killed
                    }
                });
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        if (stopHalfWay) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1) return -1;
            ::kill(child, SIGKILL);
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    };
    auto check = [&](qint64 expected) {
        {
            QSqlDatabase raw =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("k"));
            raw.setDatabaseName(path);
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
            QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM person")) && q.next());
            QCOMPARE(q.value(0).toLongLong(), expected);
            raw.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("k"));
    };

    QCOMPARE(importInChild(true), -SIGKILL);
    check(1);
    PeopleDb db(path); // still opens, and takes changes
    db.add(person(QStringLiteral("after"), QDate(1970, 1, 1)));
    QCOMPARE(importInChild(false), 0);
    check(10002);
}

QTEST_GUILESS_MAIN(TestPeopleCsv)
#include "test_people_csv.moc"
