// The list of people as CSV (RFC 4180: commas, double quotes around a field that holds a comma,
// a quote or a line break, quotes doubled inside), UTF-8 or CP932, with a header row.
//
// Columns are found by their header name, in any order: name and birth_date (YYYY-MM-DD) are
// required; kana, birth_time (HH:MM), sex (m/f), birthplace, longitude and note may be left out.
// A column of any other name makes the whole file unusable.
//
// A name, reading, birthplace or note that a spreadsheet would take for a formula (it begins with
// = + - @, a tab or a carriage return, perhaps after 's) is written with one ' before it; the
// import takes exactly that ' away again, so an export imports back unchanged.
#pragma once

#include "people_db.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace ruvo {

enum class CsvEncoding { Utf8, Cp932 };

// The largest CSV file read: far more than a million people.
inline constexpr qint64 kMaxPeopleCsvBytes = qint64{256} << 20;

// The columns, in the order the export writes them.
const QStringList& peopleCsvColumns();

struct CsvRowProblem {
    int line = 0; // the line the row starts on, 1 = the header
    QString reason;
};

struct PeopleCsv {
    std::vector<Person> people;          // the good rows, in file order
    std::vector<CsvRowProblem> problems; // every bad row; a bad header is line 1
};

// Reads CSV bytes: UTF-8 (with or without a byte-order mark), or CP932 when they are not UTF-8.
PeopleCsv parsePeopleCsv(const QByteArray& bytes);

// Writes people as CSV with CRLF line ends. Throws PeopleError when a name or note holds a
// character the encoding cannot, naming the person; nothing partial is returned.
QByteArray writePeopleCsv(const std::vector<Person>& people, CsvEncoding encoding);

struct CsvImportResult {
    std::size_t imported = 0;
    std::size_t good = 0; // the rows that can be imported, imported or not
    std::vector<CsvRowProblem> problems;
};

// Imports bytes into db in one transaction. With problems and !skipBad nothing is imported; with
// skipBad the good rows are. progress(n) is called after the n-th person is written.
CsvImportResult importPeopleCsv(PeopleDb& db, const QByteArray& bytes, bool skipBad,
                                const std::function<void(std::size_t)>& progress = {});

} // namespace ruvo
