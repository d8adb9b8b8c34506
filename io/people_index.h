// The list held in memory for the window's table: every person's name, kana, birthplace and birth
// date in one lower-cased string that a search runs over (one QStringView::indexOf pass over a few
// megabytes instead of a scan of the file, stopping once enough people are found), and the
// fields the table shows in a second string, read only for the rows on screen. Rows are in the
// table's order (kana, name). Built from the file (PeopleDb::searchKeys) away from the window's
// thread.
#pragma once

#include "people_db.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace ruvo {

class PeopleIndex {
public:
    using Row = std::uint32_t;
    // The fields of a row as the table shows them (sex as m, f or nothing; last opened as
    // stored, ISO 8601 in UTC).
    enum Field { Name, Kana, Birthplace, BirthDate, BirthTime, Sex, LastOpened, FieldCount };

    PeopleIndex() = default;
    explicit PeopleIndex(const std::vector<PeopleDb::SearchKey>& keys);

    // The rows whose name, kana (any case of Latin letters), birthplace or birth date
    // (YYYY-MM-DD) contains text, in order, at most limit; all for "". complete (when given) is
    // set to whether these are all the rows that match.
    std::vector<Row> find(const QString& text, std::size_t limit, bool* complete = nullptr) const;
    // Of rows, the ones that match text: for a text that contains the one rows were found for,
    // this gives what find would, looking only at those rows.
    std::vector<Row> narrow(const QString& text, const std::vector<Row>& rows) const;

    std::size_t size() const { return ids_.size(); }
    qint64 id(Row row) const { return ids_[row]; }
    QStringView field(Row row, Field f) const;

private:
    static QString searchText(const QString& text);

    QString keys_;                   // search key of row 0, separator, key of row 1, …
    std::vector<qsizetype> starts_;  // where each row's key starts, and the end
    QString fields_;                 // the shown fields of each row, each after a separator
    std::vector<qsizetype> fieldAt_; // where each row's fields start, and the end
    std::vector<qint64> ids_;
};

} // namespace ruvo
