// 名簿: the people a practitioner reads for, kept in one SQLite file (people.db in the user's
// data folder) through Qt SQL.
//
//   PeopleDb(path) ──> path checks (regular file or missing) ──> QSQLITE ──> migrations to
//   kPeopleSchemaVersion ──> search / add / update / remove / addMany (one transaction each)
//
// The schema carries its version in SQLite's user_version; a file of an older version is
// migrated step by step when opened, a file of a newer version is refused. Every failure is a
// PeopleError with a Japanese message for the user.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace ruvo {

inline constexpr int kPeopleSchemaVersion = 1;

enum class PersonSex { None, Male, Female };

struct Person {
    qint64 id = 0; // 0 = not stored yet
    QString name;
    QString kana;
    QDate birthDate;
    std::optional<QTime> birthTime; // hours and minutes, Japan time
    PersonSex sex = PersonSex::None;
    QString birthplace;
    std::optional<double> longitude; // degrees east
    QString note;                    // kept verbatim
    QDateTime lastOpened;            // invalid = never opened
    bool operator==(const Person&) const = default;
};

// What is wrong with a person's fields ("" when they can be stored).
QString personProblem(const Person& p);

// A failure of the list; what() is the message in UTF-8, message() the same as QString.
class PeopleError : public std::runtime_error {
public:
    explicit PeopleError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class PeopleDb {
public:
    struct Options {
        int busyTimeoutMs = 2000; // how long a change waits for another program's change
    };
    // The list's file: people.db in QStandardPaths::AppDataLocation.
    static QString defaultPath();

    // Opens (or creates) the list at path. A path that names anything but a regular file (or
    // a link to one) is refused before SQLite sees it, so a FIFO never blocks and a device node
    // is never replaced.
    explicit PeopleDb(const QString& path);
    PeopleDb(const QString& path, Options options);
    ~PeopleDb();
    PeopleDb(const PeopleDb&) = delete;
    PeopleDb& operator=(const PeopleDb&) = delete;

    const QString& path() const { return path_; }
    bool readOnly() const { return readOnly_; }
    int schemaVersion();

    // People whose name, kana, birthplace or birth date contains text (all for ""), by kana and
    // name; at most limit of them. Reads the whole list's index for a text few people match:
    // PeopleIndex does the same in memory.
    std::vector<Person> search(const QString& text, int limit);
    // The people of these ids, in the order given (ids no longer in the list are left out).
    std::vector<Person> people(const std::vector<qint64>& ids);
    // What a search looks at and the table shows, for every person, in the search's order:
    // dates and times as stored (YYYY-MM-DD, HH:MM, ISO 8601 in UTC), sex as m, f or nothing.
    struct SearchKey {
        qint64 id = 0;
        QString name, kana, birthplace, birthDate, birthTime, sex, lastOpened;
    };
    std::vector<SearchKey> searchKeys();
    static SearchKey searchKey(const Person& p);
    std::vector<Person> all();
    std::optional<Person> person(qint64 id);
    qint64 count();

    qint64 add(const Person& p); // returns the new id
    void update(const Person& p);
    void remove(qint64 id);
    void markOpened(qint64 id, const QDateTime& when);
    // Adds every person in one transaction: all or none. progress(n) is called after the n-th.
    void addMany(const std::vector<Person>& people,
                 const std::function<void(std::size_t)>& progress = {});

    // Writes a consistent copy of the list to target (SQLite's VACUUM INTO), into a temporary
    // file beside it that takes target's place when complete.
    void backup(const QString& target);

private:
    void open();
    void migrate();
    void exec(const QString& sql);
    void begin();
    void commit();
    void rollback();
    // Runs work between begin() and commit(); anything it throws rolls the change back.
    void inTransaction(const std::function<void()>& work);
    // One statement with its values, as a change of its own.
    void change(const QString& sql, const QVariantList& values);
    QSqlQuery prepare(const QString& sql);
    [[noreturn]] void fail(const QSqlError& e, const QString& doing);

    QString path_;
    QString connection_;
    Options options_;
    bool readOnly_ = false;
};

} // namespace ruvo
