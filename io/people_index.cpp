/*
 * Builds an in-memory search index from the rows' search keys and answers text queries over it.
 * The constructor packs every row into two strings: `keys_` holds the searchable fields, and
 * `fields_` holds the shown fields, each after a separator. `starts_` and `fieldAt_` record each
 * row's offset in those strings, plus one end offset. `find` scans `keys_` for the query and maps
 * each hit back to a row through `starts_`. `narrow` rechecks only the given rows, and `field`
 * walks separators within one row's slice.
 */
#include "people_index.h"

#include <algorithm>

namespace ruvo {

namespace {

// Separates the fields and the people; no typed text holds it, so no match runs across two.
constexpr QChar kSeparator = QChar(0x1F);

} // namespace

PeopleIndex::PeopleIndex(const std::vector<PeopleDb::SearchKey>& keys) {
    ids_.reserve(keys.size());
    starts_.reserve(keys.size() + 1);
    fieldAt_.reserve(keys.size() + 1);
    qsizetype length = 0;
    for (const PeopleDb::SearchKey& k : keys)
        length += k.name.size() + k.kana.size() + k.birthplace.size() + 10 + 4;
    keys_.reserve(length);
    fields_.reserve(length + static_cast<qsizetype>(keys.size()) * 32);
    for (const PeopleDb::SearchKey& k : keys) {
        starts_.push_back(keys_.size());
        fieldAt_.push_back(fields_.size());
        ids_.push_back(k.id);
        for (const QString* f : {&k.name, &k.kana}) {
            keys_ += f->toLower();
            keys_ += kSeparator;
        }
        for (const QString* f : {&k.birthplace, &k.birthDate}) {
            keys_ += *f;
            keys_ += kSeparator;
        }
        for (const QString* f :
             {&k.name, &k.kana, &k.birthplace, &k.birthDate, &k.birthTime, &k.sex, &k.lastOpened}) {
            fields_ += kSeparator;
            fields_ += *f;
        }
    }
    // The closing end offset lets `starts_[r + 1]` be read for the last row. It also keeps
    // `upper_bound` below from returning `end()`, since every hit lies before it.
    starts_.push_back(keys_.size());
    fieldAt_.push_back(fields_.size());
}

QString PeopleIndex::searchText(const QString& text) {
    return text.trimmed().toLower();
}

std::vector<PeopleIndex::Row> PeopleIndex::find(const QString& text, std::size_t limit,
                                                bool* complete) const {
    std::vector<Row> out;
    const QString t = searchText(text);
    if (t.isEmpty()) {
        const std::size_t n = std::min(limit, ids_.size());
        out.resize(n);
        for (std::size_t r = 0; r < n; ++r)
            out[r] = static_cast<Row>(r);
        // With a limit of 3 over 5 rows, this returns rows 0 to 2 with complete false.
        if (complete != nullptr) *complete = n == ids_.size();
        return out;
    }
    if (complete != nullptr) *complete = true;
    // A query holding the separator could only match across two fields, so it matches nothing.
    if (t.contains(kSeparator)) return out;
    const QStringView all(keys_);
    qsizetype from = 0;
    while (true) {
        // Qt's own search: a vector scan for one character, a rolling hash for more (a skip
        // table keyed by the low byte, as QStringMatcher's, skips little over kana and kanji).
        const qsizetype at = all.indexOf(t, from);
        if (at < 0) break;
        // The limit is checked only after one more hit is found, so complete turns false only when
        // a match is really left out.
        if (out.size() == limit) {
            if (complete != nullptr) *complete = false;
            break;
        }
        // The row whose key holds the match; the search goes on after that row.
        const auto next = std::upper_bound(starts_.begin(), starts_.end(), at);
        out.push_back(static_cast<Row>(next - starts_.begin() - 1));
        from = *next;
    }
    return out;
}

std::vector<PeopleIndex::Row> PeopleIndex::narrow(const QString& text,
                                                  const std::vector<Row>& rows) const {
    const QString t = searchText(text);
    if (t.isEmpty()) return rows;
    std::vector<Row> out;
    if (t.contains(kSeparator)) return out;
    const QStringView all(keys_);
    for (const Row r : rows) {
        if (all.sliced(starts_[r], starts_[r + 1] - starts_[r]).contains(t)) out.push_back(r);
    }
    return out;
}

QStringView PeopleIndex::field(Row row, Field f) const {
    const QStringView all(fields_);
    // The +1 skips the separator that precedes field 0.
    qsizetype at = fieldAt_[row] + 1;
    for (int i = 0; i < f; ++i)
        at = all.indexOf(kSeparator, at) + 1;
    // The last field runs to the next row's start; the others end at the next separator.
    const qsizetype end = f + 1 == FieldCount ? fieldAt_[row + 1] : all.indexOf(kSeparator, at);
    return all.sliced(at, end - at);
}

} // namespace ruvo
