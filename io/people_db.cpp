/*
 * Keeps the list of people in an SQLite file through Qt's SQL module, with one uniquely named
 * connection per PeopleDb. Construction opens the file and then migrates its schema step by step
 * up to kPeopleSchemaVersion; if either throws, the connection is removed again. Every change to
 * the list runs through inTransaction: an IMMEDIATE transaction that commits when the work
 * returns, and rolls back and rethrows on any exception. Every SQL failure passes through fail,
 * which always throws a PeopleError whose message depends on SQLite's primary result code.
 * Searches read only ids in the table's order (kOrder, matching the index person_order) and then
 * fetch the full rows by id.
 */
#include "people_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace ruvo {

namespace {

// The schema, one list of statements per step: kMigrations[i] takes a file from version i to
// i + 1. Version 0 is an empty (new) file. A step is never changed once released; a change of
// the schema is a new step.
const std::array<std::vector<const char*>, kPeopleSchemaVersion> kMigrations = {{
    {
        "CREATE TABLE person ("
        " id INTEGER PRIMARY KEY,"
        " name TEXT NOT NULL CHECK (length(trim(name)) > 0),"
        " kana TEXT NOT NULL DEFAULT '',"
        " birth_date TEXT NOT NULL CHECK (birth_date GLOB "
        "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),"
        " birth_time TEXT CHECK (birth_time IS NULL OR birth_time GLOB '[0-9][0-9]:[0-9][0-9]'),"
        " sex TEXT CHECK (sex IS NULL OR sex IN ('m', 'f')),"
        " birthplace TEXT NOT NULL DEFAULT '',"
        " longitude REAL CHECK (longitude IS NULL OR longitude BETWEEN -180 AND 180),"
        " note TEXT NOT NULL DEFAULT '',"
        " last_opened TEXT)",
        // The table's order; it covers every column a search reads, so a search never reads
        // the rows (and their notes) of the people it does not find.
        "CREATE INDEX person_order ON person (kana, name, birthplace, birth_date)",
    },
}};

// The positions in this list are the ones personFromRow reads by number (0 id … 9 last_opened), so
// reordering it misreads every row.
const char* const kColumns =
    "id, name, kana, birth_date, birth_time, sex, birthplace, longitude, note, last_opened";

// The table's order, that of the index person_order (the id last, as SQLite keeps it there).
const char* const kOrder = "kana, name, birthplace, birth_date, id";

// SQLite's primary result codes that get their own message.
constexpr int kSqliteBusy = 5, kSqliteLocked = 6, kSqliteReadOnly = 8, kSqliteCorrupt = 11,
              kSqliteFull = 13, kSqliteCantOpen = 14, kSqliteNotADb = 26;

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Refuses anything at path but a regular file, a link to one, or nothing.
void checkFileNode(const QString& path, bool mayBeMissing) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // lstat looks at a link itself rather than its target. Only a missing path (ENOENT) is
    // accepted, and only when mayBeMissing; any other error, such as a permission error, throws.
    if (::lstat(name.constData(), &st) != 0) {
        if (errno == ENOENT && mayBeMissing) return;
        throw PeopleError(
            QStringLiteral("名簿のファイルを調べられません: %1").arg(nativePath(path)));
    }
    // For a link, stat replaces st with its target's data, so the regular-file test below judges
    // the target. A dangling link fails here.
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0) {
        throw PeopleError(
            QStringLiteral("名簿のファイルはリンク先のないリンクです: %1").arg(nativePath(path)));
    }
    // A folder, FIFO, device or socket is refused before SQLite could open it or block on it.
    if (!S_ISREG(st.st_mode)) {
        throw PeopleError(QStringLiteral("名簿のファイルが普通のファイルではありません (フォルダ・"
                                         "FIFO・デバイスなど): %1")
                              .arg(nativePath(path)));
    }
}

// PersonSex::None gives a null string. bindPerson binds SQL NULL for that case itself, and
// searchKey passes the empty string on.
QString sexCode(PersonSex s) {
    switch (s) {
    case PersonSex::Male:
        return QStringLiteral("m");
    case PersonSex::Female:
        return QStringLiteral("f");
    case PersonSex::None:
        break;
    }
    return {};
}

// Reads the columns by position in kColumns order. Text that fails to parse gives an invalid date
// or time rather than an error, and any sex other than m or f reads as None.
Person personFromRow(const QSqlQuery& q) {
    Person p;
    p.id = q.value(0).toLongLong();
    p.name = q.value(1).toString();
    p.kana = q.value(2).toString();
    p.birthDate = QDate::fromString(q.value(3).toString(), Qt::ISODate);
    // The optional is set only for a non-NULL column; a value not in HH:mm form yields an invalid
    // QTime.
    if (!q.value(4).isNull()) p.birthTime = QTime::fromString(q.value(4).toString(), u"HH:mm");
    const QString sex = q.value(5).toString();
    p.sex = sex == u"m" ? PersonSex::Male : sex == u"f" ? PersonSex::Female : PersonSex::None;
    p.birthplace = q.value(6).toString();
    if (!q.value(7).isNull()) p.longitude = q.value(7).toDouble();
    p.note = q.value(8).toString();
    // The stored text is the UTC ISO form written by bindPerson and markOpened.
    if (!q.value(9).isNull())
        p.lastOpened = QDateTime::fromString(q.value(9).toString(), Qt::ISODate);
    return p;
}

// A null QString is bound as SQL NULL; the text columns hold '' instead.
QString text(const QString& s) {
    // Without this, a Person whose kana, birthplace or note was never set would bind NULL and
    // break those columns' NOT NULL.
    return s.isNull() ? QStringLiteral("") : s;
}

// Binds nine values in the order of both the INSERT column list and the UPDATE SET list; update
// then adds the id as a tenth. Name, kana and birthplace are trimmed, while the note is kept
// verbatim. Typed null QVariants become SQL NULL for birth_time, sex, longitude and last_opened.
void bindPerson(QSqlQuery& q, const Person& p) {
    q.addBindValue(text(p.name.trimmed()));
    q.addBindValue(text(p.kana.trimmed()));
    q.addBindValue(p.birthDate.toString(u"yyyy-MM-dd"));
    q.addBindValue(p.birthTime ? QVariant(p.birthTime->toString(u"HH:mm"))
                               : QVariant(QMetaType(QMetaType::QString)));
    q.addBindValue(p.sex == PersonSex::None ? QVariant(QMetaType(QMetaType::QString))
                                            : QVariant(sexCode(p.sex)));
    q.addBindValue(text(p.birthplace.trimmed()));
    q.addBindValue(p.longitude ? QVariant(*p.longitude) : QVariant(QMetaType(QMetaType::Double)));
    q.addBindValue(text(p.note));
    // Converting to UTC first gives every stored time the same offset, so the text matches what
    // searchKey builds from a Person.
    q.addBindValue(p.lastOpened.isValid() ? QVariant(p.lastOpened.toUTC().toString(Qt::ISODate))
                                          : QVariant(QMetaType(QMetaType::QString)));
}

} // namespace

PeopleError::PeopleError(const QString& message) : std::runtime_error(message.toStdString()) {}

// Returns the first problem found, in this order, or an empty string when p can be stored. addMany
// and update call it before touching the file, so the schema's CHECKs are not the first line of
// refusal.
QString personProblem(const Person& p) {
    if (p.name.trimmed().isEmpty()) return QStringLiteral("名前がありません");
    // Years outside 1–9999 would not fit the four-digit GLOB that birth_date's CHECK demands.
    if (!p.birthDate.isValid() || p.birthDate.year() < 1 || p.birthDate.year() > 9999) {
        return QStringLiteral("生年月日がありません");
    }
    if (p.birthTime && !p.birthTime->isValid())
        return QStringLiteral("生まれた時刻が正しくありません");
    if (p.longitude && (!std::isfinite(*p.longitude) || std::abs(*p.longitude) > 180)) {
        return QStringLiteral("経度は -180～180 の数です");
    }
    return {};
}

QString PeopleDb::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/people.db");
}

PeopleDb::PeopleDb(const QString& path) : PeopleDb(path, Options{}) {}

// The UUID makes each connection name unique, so several PeopleDb objects can exist at once in
// Qt's process-wide list of connections.
PeopleDb::PeopleDb(const QString& path, Options options)
    : path_(path), connection_(QStringLiteral("ruvo-people-") +
                               QUuid::createUuid().toString(QUuid::WithoutBraces)),
      options_(options) {
    try {
        open();
        migrate();
    } catch (...) {
        // A constructor that throws never runs the destructor, so the named connection is removed
        // here instead.
        QSqlDatabase::removeDatabase(connection_);
        throw;
    }
}

PeopleDb::~PeopleDb() {
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

void PeopleDb::open() {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        throw PeopleError(QStringLiteral("名簿に必要な SQLite のドライバ (Qt の QSQLITE、Debian の "
                                         "libqt6sql6-sqlite) がありません"));
    }
    // The companion files under SQLite's journal names are checked too, so a link to a folder or a
    // FIFO at one of those names is refused before SQLite opens it.
    checkFileNode(path_, true);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        checkFileNode(path_ + QLatin1String(suffix), true);
    }
    const QFileInfo info(path_);
    if (!info.exists()) {
        // SQLite creates a missing database file but not its folders, so the folder is made here.
        if (!QDir().mkpath(info.absolutePath())) {
            throw PeopleError(QStringLiteral("名簿のフォルダを作れません: %1")
                                  .arg(nativePath(info.absolutePath())));
        }
    } else {
        // readOnly_ is decided only for a file that already exists; a new file is always opened
        // for writing.
        readOnly_ = ::access(QFile::encodeName(path_).constData(), W_OK) != 0;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path_);
    // With this timeout, SQLite waits up to busyTimeoutMs milliseconds for another connection's
    // lock before returning busy, which fail reports as another RUVO changing the list.
    QString connect = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options_.busyTimeoutMs);
    if (readOnly_) connect += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(connect);
    if (!db.open()) fail(db.lastError(), QStringLiteral("開けません"));

    // Reading the header finds a file that is not a database at all.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")))
        fail(q.lastError(), QStringLiteral("読めません"));
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    if (!readOnly_) {
        // The write-ahead log keeps the last committed state through a crash and lets the window
        // read while another program writes; FULL syncs every commit.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL"))) {
            // WAL and FULL apply only to a writable file, because a read-only connection cannot
            // change the journal mode.
            fail(q.lastError(), QStringLiteral("開けません"));
        }
        exec(QStringLiteral("PRAGMA synchronous = FULL"));
    }
}

// Each step runs in its own transaction together with its user_version update, so a failure leaves
// the file at the last finished version. For example, a new file at version 0 with
// kPeopleSchemaVersion 1 runs kMigrations[0] and then sets user_version to 1.
void PeopleDb::migrate() {
    const int version = schemaVersion();
    if (version > kPeopleSchemaVersion) {
        throw PeopleError(QStringLiteral("この名簿は新しい版の RUVO で作られています (版 %1、この "
                                         "RUVO は版 %2 まで): %3")
                              .arg(version)
                              .arg(kPeopleSchemaVersion)
                              .arg(nativePath(path_)));
    }
    if (version == kPeopleSchemaVersion) return;
    // A read-only file at an older version cannot be brought up to date, so it is refused rather
    // than read with the wrong schema.
    if (readOnly_) {
        throw PeopleError(
            QStringLiteral("名簿のファイルは読み取り専用で、この版に合わせられません: %1")
                .arg(nativePath(path_)));
    }
    for (int v = version; v < kPeopleSchemaVersion; ++v) {
        inTransaction([&] {
            for (const char* statement : kMigrations[static_cast<std::size_t>(v)]) {
                exec(QString::fromUtf8(statement));
            }
            exec(QStringLiteral("PRAGMA user_version = %1").arg(v + 1));
        });
    }
}

// SQLite reports user_version 0 for a file that was just created, which is the version migrate
// starts from.
int PeopleDb::schemaVersion() {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        fail(q.lastError(), QStringLiteral("読めません"));
    }
    return q.value(0).toInt();
}

// Never returns. The native code may be an extended code; masking with 0xff keeps the primary
// code, so 261 becomes 5 and is reported as busy.
void PeopleDb::fail(const QSqlError& e, const QString& doing) {
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    const QString where = nativePath(path_);
    if (ok) {
        switch (code) {
        case kSqliteBusy:
        case kSqliteLocked:
            throw PeopleError(
                QStringLiteral("名簿は別の RUVO が変更中です。しばらくしてからもう一度"
                               "試してください: %1")
                    .arg(where));
        case kSqliteReadOnly:
            throw PeopleError(QStringLiteral("名簿のファイルは読み取り専用です: %1").arg(where));
        case kSqliteCorrupt:
        case kSqliteNotADb:
            throw PeopleError(
                QStringLiteral("名簿のファイルが壊れています (SQLite のデータベースでは"
                               "ありません)。バックアップから戻してください: %1")
                    .arg(where));
        case kSqliteFull:
            throw PeopleError(
                QStringLiteral("ディスクがいっぱいで名簿に書けません: %1").arg(where));
        case kSqliteCantOpen:
            throw PeopleError(QStringLiteral("名簿のファイルを開けません (フォルダの書き込み権限を"
                                             "確かめてください): %1")
                                  .arg(where));
        default:
            break;
        }
    }
    // Codes with no message of their own, and codes that are not numbers, fall through to a
    // message built from doing and the driver's text.
    throw PeopleError(QStringLiteral("名簿を%1: %2 (%3)").arg(doing, where, e.text().trimmed()));
}

// For statements that return no rows. Any failure here is reported as a failed change.
void PeopleDb::exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(sql)) fail(q.lastError(), QStringLiteral("変更できません"));
}

void PeopleDb::begin() {
    // A read-only file is refused here with its own message, before SQLite would fail on the write
    // lock.
    if (readOnly_) {
        throw PeopleError(
            QStringLiteral("名簿のファイルは読み取り専用です: %1").arg(nativePath(path_)));
    }
    // IMMEDIATE takes the write lock at once, so a change never fails half-way on a lock.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void PeopleDb::commit() {
    exec(QStringLiteral("COMMIT"));
}

// Errors are ignored, so rollback can run from catch blocks and scope guards without throwing a
// second time.
void PeopleDb::rollback() {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.exec(QStringLiteral("ROLLBACK")); // fails only when no transaction is open
}

// Only ids are selected, so the filter and the order can be served from person_order; the full
// rows come afterwards from people(ids). name and kana are matched case-insensitively through
// SQLite's lower, and birthplace and birth_date as plain substrings. Empty text returns the first
// limit people, and in SQLite a negative limit means no limit.
std::vector<Person> PeopleDb::search(const QString& text, int limit) {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    const QString t = text.trimmed();
    QString sql = QStringLiteral("SELECT id FROM person");
    if (!t.isEmpty()) {
        sql += QStringLiteral(" WHERE instr(lower(name), lower(?)) OR instr(lower(kana), lower(?))"
                              " OR instr(birthplace, ?) OR instr(birth_date, ?)");
    }
    sql += QStringLiteral(" ORDER BY %1 LIMIT ?").arg(QLatin1String(kOrder));
    q.setForwardOnly(true);
    if (!q.prepare(sql)) fail(q.lastError(), QStringLiteral("読めません"));
    if (!t.isEmpty()) {
        // The four placeholders all take the same trimmed text.
        for (int i = 0; i < 4; ++i)
            q.addBindValue(t);
    }
    q.addBindValue(limit);
    if (!q.exec()) fail(q.lastError(), QStringLiteral("読めません"));
    std::vector<qint64> ids;
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    // next() also returns false on a read error, so the error is checked rather than taken as the
    // end of the rows.
    if (q.lastError().isValid()) fail(q.lastError(), QStringLiteral("読めません"));
    return people(ids);
}

// The IN list is built only from qint64 numbers. The rows are put back in the order of ids; an id
// that no longer exists is skipped, and a repeated id appears each time, so {7, 3, 7} gives
// persons 7, 3 and 7.
std::vector<Person> PeopleDb::people(const std::vector<qint64>& ids) {
    std::vector<Person> out;
    if (ids.empty()) return out;
    QStringList list;
    list.reserve(static_cast<qsizetype>(ids.size()));
    for (qint64 id : ids)
        list << QString::number(id);
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM person WHERE id IN (%2)")
                    .arg(QLatin1String(kColumns), list.join(u',')))) {
        fail(q.lastError(), QStringLiteral("読めません"));
    }
    QHash<qint64, Person> byId;
    while (q.next()) {
        Person p = personFromRow(q);
        const qint64 id = p.id;
        byId.emplace(id, std::move(p));
    }
    if (q.lastError().isValid()) fail(q.lastError(), QStringLiteral("読めません"));
    out.reserve(ids.size());
    for (qint64 id : ids) {
        const auto it = byId.constFind(id);
        if (it != byId.constEnd()) out.push_back(*it);
    }
    return out;
}

// The plain BEGIN starts a read transaction, so both queries see the same rows even while another
// program writes.
std::vector<PeopleDb::SearchKey> PeopleDb::searchKeys() {
    // Two reads of one snapshot: the searched fields in the table's order straight from the index
    // person_order, which holds them, and the other shown fields in the file's own order. One
    // query of all of them in the table's order reads every row out of order, four times slower.
    exec(QStringLiteral("BEGIN"));
    // Rolls back on every way out, including a throw from fail, which ends the read transaction.
    const auto end = qScopeGuard([this] { rollback(); }); // nothing was changed
    struct Shown {
        qint64 id;
        QString birthTime, sex, lastOpened;
    };
    std::vector<Shown> shown;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, birth_time, sex, last_opened FROM person ORDER BY id")))
        fail(q.lastError(), QStringLiteral("読めません"));
    while (q.next()) {
        shown.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString()});
    }
    if (q.lastError().isValid()) fail(q.lastError(), QStringLiteral("読めません"));
    if (!q.exec(
            QStringLiteral("SELECT id, name, kana, birthplace, birth_date FROM person ORDER BY %1")
                .arg(QLatin1String(kOrder)))) {
        fail(q.lastError(), QStringLiteral("読めません"));
    }
    std::vector<SearchKey> out;
    out.reserve(shown.size());
    while (q.next()) {
        SearchKey k{q.value(0).toLongLong(),
                    q.value(1).toString(),
                    q.value(2).toString(),
                    q.value(3).toString(),
                    q.value(4).toString(),
                    {},
                    {},
                    {}};
        // shown was read ORDER BY id, which is what makes this binary search valid. Within one
        // snapshot every id is present; otherwise the three fields stay empty.
        const auto it = std::lower_bound(shown.begin(), shown.end(), k.id,
                                         [](const Shown& s, qint64 id) { return s.id < id; });
        if (it != shown.end() && it->id == k.id) {
            k.birthTime = it->birthTime;
            k.sex = it->sex;
            k.lastOpened = it->lastOpened;
        }
        out.push_back(std::move(k));
    }
    if (q.lastError().isValid()) fail(q.lastError(), QStringLiteral("読めません"));
    return out;
}

// Builds, without reading the file, the same text forms searchKeys reads: yyyy-MM-dd, HH:mm, m, f
// or empty, and UTC ISO.
PeopleDb::SearchKey PeopleDb::searchKey(const Person& p) {
    return {p.id,
            p.name,
            p.kana,
            p.birthplace,
            p.birthDate.toString(u"yyyy-MM-dd"),
            p.birthTime ? p.birthTime->toString(u"HH:mm") : QString(),
            sexCode(p.sex),
            p.lastOpened.isValid() ? p.lastOpened.toUTC().toString(Qt::ISODate) : QString()};
}

// Reads every column of every person, in id order.
std::vector<Person> PeopleDb::all() {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM person ORDER BY id").arg(QLatin1String(kColumns)))) {
        fail(q.lastError(), QStringLiteral("読めません"));
    }
    std::vector<Person> out;
    while (q.next())
        out.push_back(personFromRow(q));
    if (q.lastError().isValid()) fail(q.lastError(), QStringLiteral("読めません"));
    return out;
}

std::optional<Person> PeopleDb::person(qint64 id) {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT %1 FROM person WHERE id = ?").arg(QLatin1String(kColumns)));
    q.addBindValue(id);
    if (!q.exec()) fail(q.lastError(), QStringLiteral("読めません"));
    // Returns nullopt when no row has this id; read errors have already thrown above.
    if (!q.next()) return std::nullopt;
    return personFromRow(q);
}

qint64 PeopleDb::count() {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT count(*) FROM person")) || !q.next()) {
        fail(q.lastError(), QStringLiteral("読めません"));
    }
    return q.value(0).toLongLong();
}

// The progress callback runs inside the transaction right after the insert, so last_insert_rowid
// is the new row's id. If that query fails, 0 is returned even though the row was added.
qint64 PeopleDb::add(const Person& p) {
    qint64 id = 0;
    addMany({p}, [&](std::size_t) {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        if (q.exec(QStringLiteral("SELECT last_insert_rowid()")) && q.next()) {
            id = q.value(0).toLongLong();
        }
    });
    return id;
}

// Every person is validated before the transaction starts, so one invalid person means nothing is
// inserted. One prepared INSERT is reused for all rows, and a failure on any row rolls back every
// row.
void PeopleDb::addMany(const std::vector<Person>& people,
                       const std::function<void(std::size_t)>& progress) {
    for (const Person& p : people) {
        const QString problem = personProblem(p);
        if (!problem.isEmpty()) throw PeopleError(problem);
    }
    inTransaction([&] {
        QSqlQuery q =
            prepare(QStringLiteral("INSERT INTO person (name, kana, birth_date, birth_time, sex, "
                                   "birthplace, longitude, note, last_opened) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        std::size_t n = 0;
        for (const Person& p : people) {
            bindPerson(q, p);
            if (!q.exec()) fail(q.lastError(), QStringLiteral("変更できません"));
            if (progress) progress(++n);
        }
    });
}

void PeopleDb::update(const Person& p) {
    const QString problem = personProblem(p);
    if (!problem.isEmpty()) throw PeopleError(problem);
    inTransaction([&] {
        QSqlQuery q = prepare(
            QStringLiteral("UPDATE person SET name = ?, kana = ?, birth_date = ?, "
                           "birth_time = ?, sex = ?, birthplace = ?, longitude = ?, note = ?, "
                           "last_opened = ? WHERE id = ?"));
        bindPerson(q, p);
        q.addBindValue(p.id);
        if (!q.exec()) fail(q.lastError(), QStringLiteral("変更できません"));
        // No affected row means the id is gone, for example removed by another program. The throw
        // inside the transaction rolls it back.
        if (q.numRowsAffected() != 1)
            throw PeopleError(QStringLiteral("この人は名簿にもういません"));
    });
}

// Removing an id that no longer exists changes nothing and raises no error.
void PeopleDb::remove(qint64 id) {
    change(QStringLiteral("DELETE FROM person WHERE id = ?"), {id});
}

void PeopleDb::markOpened(qint64 id, const QDateTime& when) {
    change(QStringLiteral("UPDATE person SET last_opened = ? WHERE id = ?"),
           {when.toUTC().toString(Qt::ISODate), id});
}

// Binds values in order to the placeholders of sql and runs it as one transaction.
void PeopleDb::change(const QString& sql, const QVariantList& values) {
    inTransaction([&] {
        QSqlQuery q = prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec()) fail(q.lastError(), QStringLiteral("変更できません"));
    });
}

// A throw from commit is caught as well, so the transaction is never left open.
void PeopleDb::inTransaction(const std::function<void()>& work) {
    begin();
    try {
        work();
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

// A statement that cannot be prepared throws through fail, so the returned query is always
// prepared.
QSqlQuery PeopleDb::prepare(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.prepare(sql)) fail(q.lastError(), QStringLiteral("変更できません"));
    return q;
}

void PeopleDb::backup(const QString& target) {
    // A target that is a folder, FIFO, device or dangling link is refused before anything is
    // written.
    checkFileNode(target, true);
    // VACUUM INTO writes a consistent copy from one read of the list (other programs may go on
    // changing it) into a new file; it goes beside the target and takes its place when complete.
    // It needs no link to SQLite's own library, which the program would otherwise load at every
    // start for this one command.
    const QFileInfo info(target);
    // A hidden name with a random 128-bit suffix in the target's own folder. Being on the same
    // file system lets rename replace the target in one step, and the random suffix keeps two
    // backups from colliding.
    const QString temp = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                         QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(temp);
    if (!q.exec()) {
        QFile::remove(temp);
        throw PeopleError(QStringLiteral("バックアップを書けません: %1 (%2)")
                              .arg(nativePath(target), q.lastError().text().trimmed()));
    }
    // rename replaces an existing target, so the target holds either its old content or the
    // complete copy, never a partial one.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temp);
        throw PeopleError(QStringLiteral("バックアップを書けません: %1").arg(nativePath(target)));
    }
}

} // namespace ruvo
