// The list of people in its SQLite file: storing and finding people, the schema's version, the
// file checks before SQLite opens anything, locks, read-only and corrupt files, and the backup.
#include "people_db.h"
#include "people_index.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace ruvo;

namespace {

Person hanako() {
    Person p;
    p.name = QStringLiteral("山田 花子");
    p.kana = QStringLiteral("やまだ はなこ");
    p.birthDate = QDate(1984, 5, 12);
    p.birthTime = QTime(23, 30);
    p.sex = PersonSex::Female;
    p.birthplace = QStringLiteral("大阪府");
    p.longitude = 135.52;
    p.note = QStringLiteral("line one\n\"quoted\", with comma\r\n  trailing blanks  ");
    return p;
}

Person plain(const QString& name, const QString& kana, QDate date) {
    Person p;
    p.name = name;
    p.kana = kana;
    p.birthDate = date;
    return p;
}

QStringList names(const std::vector<Person>& people) {
    QStringList out;
    for (const Person& p : people)
        out << p.name;
    return out;
}

// Runs SQL on its own connection to path (a second program, as far as SQLite can tell).
class RawConnection {
public:
    explicit RawConnection(const QString& path) {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db_.setDatabaseName(path);
        QVERIFY(db_.open());
    }
    ~RawConnection() {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }
    bool exec(const QString& sql) {
        QSqlQuery q(db_);
        return q.exec(sql);
    }
    QVariant value(const QString& sql) {
        QSqlQuery q(db_);
        if (!q.exec(sql) || !q.next()) return {};
        return q.value(0);
    }

private:
    QSqlDatabase db_;
};

} // namespace

class TestPeopleDb : public QObject {
    Q_OBJECT
private slots:
    void storesFindsChangesAndRemoves();
    void searchMatchesNameKanaPlaceAndDate();
    void indexFindsWhatTheFileSearchFinds();
    void refusesPeopleWithoutNameOrDate();
    void opensVersionOneFile();
    void refusesNewerSchema();
    void refusesNodesThatAreNotFiles_data();
    void refusesNodesThatAreNotFiles();
    void corruptFileGivesMessageAndStays();
    void changeWhileAnotherProgramWritesFailsClearly();
    void readOnlyFileIsReadButNotChanged();
    void backupIsAWholeCopy();
    void backupRefusesANodeThatIsNotAFile();

private:
    QTemporaryDir dir_;
};

void TestPeopleDb::storesFindsChangesAndRemoves() {
    const QString path = dir_.filePath(QStringLiteral("a/b/people.db"));
    qint64 id = 0;
    {
        PeopleDb db(path);
        QCOMPARE(db.schemaVersion(), kPeopleSchemaVersion);
        id = db.add(hanako());
        QVERIFY(id > 0);
        db.add(plain(QStringLiteral("佐藤 一郎"), QStringLiteral("さとう いちろう"),
                     QDate(1970, 1, 1)));
    }
    PeopleDb db(path); // reopened: everything came from the file
    QCOMPARE(db.count(), 2);
    Person stored = *db.person(id);
    Person expected = hanako();
    expected.id = id;
    QCOMPARE(stored, expected); // the note verbatim, blanks and line breaks too

    const QDateTime opened(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    db.markOpened(id, opened);
    QCOMPARE(db.person(id)->lastOpened, opened);

    stored.birthTime.reset();
    stored.sex = PersonSex::None;
    stored.longitude.reset();
    stored.lastOpened = opened;
    db.update(stored);
    QCOMPARE(*db.person(id), stored);

    db.remove(id);
    QVERIFY(!db.person(id));
    QCOMPARE(names(db.all()), QStringList{QStringLiteral("佐藤 一郎")});
    stored.id = 12345;
    QVERIFY_THROWS_EXCEPTION(PeopleError, db.update(stored));

    RawConnection raw(path);
    QCOMPARE(raw.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

void TestPeopleDb::searchMatchesNameKanaPlaceAndDate() {
    PeopleDb db(dir_.filePath(QStringLiteral("search.db")));
    db.add(hanako());
    db.add(
        plain(QStringLiteral("佐藤 一郎"), QStringLiteral("さとう いちろう"), QDate(1970, 1, 1)));
    db.add(plain(QStringLiteral("Anna Berg"), QStringLiteral("あんな"), QDate(1990, 5, 12)));
    const struct {
        QString text;
        QStringList expected; // in kana order
    } cases[] = {
        {QString(),
         {QStringLiteral("Anna Berg"), QStringLiteral("佐藤 一郎"), QStringLiteral("山田 花子")}},
        {QStringLiteral("山田"), {QStringLiteral("山田 花子")}},
        {QStringLiteral("さとう"), {QStringLiteral("佐藤 一郎")}},
        {QStringLiteral("anna"), {QStringLiteral("Anna Berg")}}, // latin letters in any case
        {QStringLiteral("大阪"), {QStringLiteral("山田 花子")}},
        {QStringLiteral("05-12"), {QStringLiteral("Anna Berg"), QStringLiteral("山田 花子")}},
        {QStringLiteral("%"), {}}, // no pattern characters
        {QStringLiteral("鈴木"), {}},
    };
    for (const auto& c : cases)
        QCOMPARE(names(db.search(c.text, 100)), c.expected);
    QCOMPARE(db.search(QString(), 2).size(), std::size_t{2});
}

// The search in memory gives the people the file's search gives, in the same order, also when it
// narrows the rows of an earlier text or stops at a limit; the table's fields come from it.
void TestPeopleDb::indexFindsWhatTheFileSearchFinds() {
    PeopleDb db(dir_.filePath(QStringLiteral("index.db")));
    Person a = hanako();
    a.lastOpened = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    db.add(a);
    db.add(
        plain(QStringLiteral("佐藤 一郎"), QStringLiteral("さとう いちろう"), QDate(1970, 1, 1)));
    db.add(plain(QStringLiteral("ANNA Berg"), QStringLiteral("あんな"), QDate(1990, 5, 12)));
    db.add(plain(QStringLiteral("佐藤 花子"), QStringLiteral("さとう はなこ"), QDate(1984, 5, 1)));
    const PeopleIndex index(db.searchKeys());
    auto ids = [&](const std::vector<PeopleIndex::Row>& rows) {
        std::vector<qint64> out;
        for (const PeopleIndex::Row r : rows)
            out.push_back(index.id(r));
        return out;
    };
    auto fileIds = [&](const QString& text, int limit) {
        std::vector<qint64> out;
        for (const Person& p : db.search(text, limit))
            out.push_back(p.id);
        return out;
    };
    // Each text extends the one before, as typed key by key.
    const QStringList typed = {QString(),
                               QStringLiteral("さ"),
                               QStringLiteral("さとう"),
                               QStringLiteral("さとう は"),
                               QStringLiteral("さとう はな"),
                               QStringLiteral("さとう はなこx")};
    std::vector<PeopleIndex::Row> last;
    for (const QString& text : typed) {
        bool complete = false;
        const std::vector<PeopleIndex::Row> rows = index.find(text, 100, &complete);
        QVERIFY(complete);
        QCOMPARE(ids(rows), fileIds(text, 100));
        if (!text.isEmpty()) QCOMPARE(index.narrow(text, last), rows);
        last = rows;
    }
    for (const QString& text :
         {QStringLiteral("anna"), QStringLiteral("05-1"), QStringLiteral("大阪"),
          QStringLiteral("2026"), QStringLiteral("\x1f")})
        QCOMPARE(ids(index.find(text, 100)), fileIds(text, 100));
    bool complete = true;
    QCOMPARE(ids(index.find(QStringLiteral("さとう"), 1, &complete)),
             fileIds(QStringLiteral("さとう"), 1));
    QVERIFY(!complete);

    const std::vector<PeopleIndex::Row> hit = index.find(QStringLiteral("山田"), 2);
    QCOMPARE(hit.size(), std::size_t{1});
    const QStringList fields = {QStringLiteral("山田 花子"),
                                QStringLiteral("やまだ はなこ"),
                                QStringLiteral("大阪府"),
                                QStringLiteral("1984-05-12"),
                                QStringLiteral("23:30"),
                                QStringLiteral("f"),
                                QStringLiteral("2026-12-01T09:00:00Z")};
    for (int f = 0; f < PeopleIndex::FieldCount; ++f)
        QCOMPARE(index.field(hit[0], PeopleIndex::Field(f)).toString(), fields[f]);
    const std::vector<PeopleIndex::Row> anna = index.find(QStringLiteral("anna"), 2);
    QCOMPARE(index.field(anna.at(0), PeopleIndex::Name).toString(), QStringLiteral("ANNA Berg"));
    QCOMPARE(index.field(anna.at(0), PeopleIndex::LastOpened).toString(), QString());
}

void TestPeopleDb::refusesPeopleWithoutNameOrDate() {
    PeopleDb db(dir_.filePath(QStringLiteral("invalid.db")));
    Person noName = hanako();
    noName.name = QStringLiteral("  ");
    Person noDate = hanako();
    noDate.birthDate = QDate();
    Person farEast = hanako();
    farEast.longitude = 181;
    for (const Person& p : {noName, noDate, farEast}) {
        QVERIFY(!personProblem(p).isEmpty());
        QVERIFY_THROWS_EXCEPTION(PeopleError, db.add(p));
    }
    // A bad person among good ones: none of them is stored.
    QVERIFY_THROWS_EXCEPTION(PeopleError, db.addMany({hanako(), noDate}));
    QCOMPARE(db.count(), 0);
}

void TestPeopleDb::opensVersionOneFile() {
    const QString path = dir_.filePath(QStringLiteral("v1.db"));
    {
        QFile sql(QStringLiteral(":/people_v1.sql"));
        QVERIFY(sql.open(QIODevice::ReadOnly));
        const QString script = QString::fromUtf8(sql.readAll());
        RawConnection raw(path);
        // Statements end with ";" at the end of a line.
        for (QString statement : script.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
            QStringList lines = statement.split(u'\n');
            lines.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("--")); });
            statement = lines.join(u'\n').trimmed();
            if (!statement.isEmpty()) QVERIFY2(raw.exec(statement), qPrintable(statement));
        }
    }
    PeopleDb db(path);
    QCOMPARE(db.schemaVersion(), kPeopleSchemaVersion);
    Person expected = hanako();
    expected.id = 7;
    expected.note = QStringLiteral("line one\n\"quoted\", with comma");
    expected.lastOpened = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    QCOMPARE(*db.person(7), expected);
    QCOMPARE(db.person(9)->birthTime, std::nullopt);
    QVERIFY(db.add(hanako()) > 9);
}

void TestPeopleDb::refusesNewerSchema() {
    const QString path = dir_.filePath(QStringLiteral("v99.db"));
    {
        RawConnection raw(path);
        QVERIFY(raw.exec(QStringLiteral("CREATE TABLE person (id INTEGER PRIMARY KEY)")));
        QVERIFY(raw.exec(QStringLiteral("PRAGMA user_version = 99")));
    }
    try {
        PeopleDb db(path);
        QFAIL("a newer list was opened");
    } catch (const PeopleError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("新しい版")), e.what());
    }
}

void TestPeopleDb::refusesNodesThatAreNotFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a FIFO") << "link-fifo";
    QTest::newRow("device node") << "device";
    QTest::newRow("link to a device node") << "link-device";
    QTest::newRow("folder") << "folder";
    QTest::newRow("dangling link") << "dangling";
    QTest::newRow("FIFO as the log beside it") << "wal-fifo";
}

void TestPeopleDb::refusesNodesThatAreNotFiles() {
    QFETCH(QString, kind);
    QTemporaryDir d;
    const QString path = d.filePath(QStringLiteral("people.db"));
    const QByteArray p = QFile::encodeName(path);
    const QByteArray other = QFile::encodeName(d.filePath(QStringLiteral("node")));
    const bool device = kind.contains(QStringLiteral("device"));
    if (device && ::geteuid() != 0) QSKIP("making a device node needs root");
    if (kind == u"fifo") QCOMPARE(::mkfifo(p.constData(), 0600), 0);
    if (kind == u"wal-fifo") QCOMPARE(::mkfifo((p + "-wal").constData(), 0600), 0);
    if (kind == u"link-fifo") QCOMPARE(::mkfifo(other.constData(), 0600), 0);
    if (device) QCOMPARE(::mknod(other.constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
    if (kind.startsWith(QStringLiteral("link")) || kind == u"dangling") {
        QCOMPARE(::symlink(other.constData(), p.constData()), 0);
    }
    if (kind == u"device") QCOMPARE(::rename(other.constData(), p.constData()), 0);
    if (kind == u"folder") QCOMPARE(::mkdir(p.constData(), 0700), 0);

    struct stat before {};
    QCOMPARE(::lstat(kind == u"wal-fifo" ? (p + "-wal").constData() : p.constData(), &before), 0);
    QElapsedTimer t;
    t.start();
    try {
        PeopleDb db(path);
        QFAIL("the list was opened");
    } catch (const PeopleError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("名簿のファイル")), e.what());
    }
    struct stat after {};
    QCOMPARE(::lstat(kind == u"wal-fifo" ? (p + "-wal").constData() : p.constData(), &after), 0);
    QCOMPARE(after.st_mode, before.st_mode); // the node stays what it was
    QCOMPARE(after.st_ino, before.st_ino);
}

void TestPeopleDb::corruptFileGivesMessageAndStays() {
    const QString path = dir_.filePath(QStringLiteral("corrupt.db"));
    const QByteArray junk = QByteArray("these are not the pages of a database\n").repeated(200);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(junk), junk.size());
    }
    try {
        PeopleDb db(path);
        QFAIL("a corrupt list was opened");
    } catch (const PeopleError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("壊れています")), e.what());
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), junk);
}

void TestPeopleDb::changeWhileAnotherProgramWritesFailsClearly() {
    const QString path = dir_.filePath(QStringLiteral("locked.db"));
    PeopleDb db(path, {.busyTimeoutMs = 50});
    db.add(hanako());
    RawConnection other(path);
    QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    QVERIFY(other.exec(QStringLiteral("DELETE FROM person")));
    QCOMPARE(db.search(QString(), 10).size(), std::size_t{1}); // reading goes on meanwhile
    try {
        db.add(hanako());
        QFAIL("a change went through another program's lock");
    } catch (const PeopleError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("別の RUVO")), e.what());
    }
    QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    db.add(hanako()); // the lock is gone, and no transaction of ours was left open
    QCOMPARE(db.count(), 2);
}

void TestPeopleDb::readOnlyFileIsReadButNotChanged() {
    if (::geteuid() == 0) QSKIP("root writes to read-only files (scripts/test-unprivileged.sh)");
    const QString path = dir_.filePath(QStringLiteral("readonly.db"));
    { PeopleDb(path).add(hanako()); }
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    PeopleDb db(path);
    QVERIFY(db.readOnly());
    QCOMPARE(names(db.search(QString(), 10)), QStringList{hanako().name});
    try {
        db.add(hanako());
        QFAIL("a read-only list was changed");
    } catch (const PeopleError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("読み取り専用")), e.what());
    }
}

void TestPeopleDb::backupIsAWholeCopy() {
    const QString path = dir_.filePath(QStringLiteral("backed.db"));
    const QString copy = dir_.filePath(QStringLiteral("backup.db"));
    {
        QFile old(copy);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older backup");
    }
    PeopleDb db(path);
    std::vector<Person> many(500, hanako());
    db.addMany(many);
    db.backup(copy);
    db.add(hanako()); // after the backup: not in it
    PeopleDb restored(copy);
    QCOMPARE(restored.count(), 500);
    QCOMPARE(*restored.person(1), *db.person(1));
    RawConnection raw(copy);
    QCOMPARE(raw.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestPeopleDb::backupRefusesANodeThatIsNotAFile() {
    PeopleDb db(dir_.filePath(QStringLiteral("backup-src.db")));
    const QString fifo = dir_.filePath(QStringLiteral("backup.fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY_THROWS_EXCEPTION(PeopleError, db.backup(fifo));
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QVERIFY_THROWS_EXCEPTION(PeopleError,
                             db.backup(dir_.filePath(QStringLiteral("no/such/folder/b.db"))));
}

QTEST_GUILESS_MAIN(TestPeopleDb)
#include "test_people_db.moc"
