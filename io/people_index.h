// The search of the list held in memory: every person's name, kana, birthplace and birth date in
// one string, in the table's order (kana, name), so that a search is one pass of
// QStringView::indexOf over a few megabytes instead of a scan of the file, and stops once enough
// people are found. Built from the file (PeopleDb::searchKeys) away from the window's thread.
#pragma once

#include "people_db.h"

#include <QString>
#include <vector>

namespace ruvo {

class PeopleIndex {
public:
    PeopleIndex() = default;
    explicit PeopleIndex(const std::vector<PeopleDb::SearchKey>& keys);

    // The ids of the people whose name, kana (any case of Latin letters), birthplace or birth
    // date (YYYY-MM-DD) contains text, in the table's order, at most limit; all for "".
    std::vector<qint64> find(const QString& text, std::size_t limit) const;
    std::size_t size() const { return ids_.size(); }

private:
    QString keys_;                  // key of person 0, separator, key of person 1, …
    std::vector<qsizetype> starts_; // where each person's key starts, and the end
    std::vector<qint64> ids_;
};

} // namespace ruvo
