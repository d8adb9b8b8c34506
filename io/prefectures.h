// The 47 prefectures of Japan with the longitude of each prefectural office, for a birthplace
// given as a prefecture instead of a number.
#pragma once

#include <QString>
#include <optional>
#include <span>

namespace ruvo {

struct Prefecture {
    const char16_t* name; // 北海道, 青森県, …, 東京都, 大阪府, 京都府, …, 沖縄県
    double longitude;     // degrees east of the prefectural office
};

// In the order of the national prefecture codes (01 北海道 … 47 沖縄県).
std::span<const Prefecture> prefectures();

// The longitude of a prefecture named by its full name or without 都・府・県 (東京, 大阪 …).
std::optional<double> prefectureLongitude(const QString& name);

} // namespace ruvo

namespace ruvo {

struct Person;

// The longitude a person's chart uses: the one stored with the person, else that of the
// prefecture named as birthplace, else none.
std::optional<double> personLongitude(const Person& p);

} // namespace ruvo
