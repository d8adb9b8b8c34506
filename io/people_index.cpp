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
    qsizetype length = 0;
    for (const PeopleDb::SearchKey& k : keys) {
        length += k.name.size() + k.kana.size() + k.birthplace.size() + 10 + 4;
    }
    keys_.reserve(length);
    for (const PeopleDb::SearchKey& k : keys) {
        starts_.push_back(keys_.size());
        ids_.push_back(k.id);
        keys_ += k.name.toLower();
        keys_ += kSeparator;
        keys_ += k.kana.toLower();
        keys_ += kSeparator;
        keys_ += k.birthplace;
        keys_ += kSeparator;
        keys_ += k.birthDate;
        keys_ += kSeparator;
    }
    starts_.push_back(keys_.size());
}

std::vector<qint64> PeopleIndex::find(const QString& text, std::size_t limit) const {
    std::vector<qint64> out;
    const QString t = text.trimmed().toLower();
    if (t.isEmpty()) {
        out.assign(ids_.begin(),
                   ids_.begin() + static_cast<std::ptrdiff_t>(std::min(limit, ids_.size())));
        return out;
    }
    if (t.contains(kSeparator)) return out;
    const QStringView all(keys_);
    qsizetype from = 0;
    while (out.size() < limit) {
        const qsizetype at = all.indexOf(t, from);
        if (at < 0) break;
        // The person whose key holds the match; the search goes on after that person.
        const auto next = std::upper_bound(starts_.begin(), starts_.end(), at);
        const auto row = static_cast<std::size_t>(next - starts_.begin() - 1);
        out.push_back(ids_[row]);
        from = *next;
    }
    return out;
}

} // namespace ruvo
