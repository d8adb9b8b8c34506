#include "prefectures.h"

#include <array>

namespace ruvo {

namespace {

// The longitude of each prefectural office as the Geospatial Information Authority of Japan
// (国土地理院) lists it in 「都道府県庁所在地の経緯度」 (world geodetic system, degrees, minutes
// and seconds), rounded to 0.01° (2.4 s of local mean time, far below a minute of the clock; the
// 命式's longitude box shows two decimals). Every value was checked against that list: all 47
// agree. 岡山県 is the one that lies on a rounding edge: 133°56′06″ (133.935°) in the list,
// 133°56′05″ (133.9347°) in Wikipedia's page of the prefecture; 133.93 is kept.
constexpr std::array<Prefecture, 47> kPrefectures = {{
    {u"北海道", 141.35}, {u"青森県", 140.74},   {u"岩手県", 141.15}, {u"宮城県", 140.87},
    {u"秋田県", 140.10}, {u"山形県", 140.36},   {u"福島県", 140.47}, {u"茨城県", 140.45},
    {u"栃木県", 139.88}, {u"群馬県", 139.06},   {u"埼玉県", 139.65}, {u"千葉県", 140.12},
    {u"東京都", 139.69}, {u"神奈川県", 139.64}, {u"新潟県", 139.02}, {u"富山県", 137.21},
    {u"石川県", 136.63}, {u"福井県", 136.22},   {u"山梨県", 138.57}, {u"長野県", 138.18},
    {u"岐阜県", 136.72}, {u"静岡県", 138.38},   {u"愛知県", 136.91}, {u"三重県", 136.51},
    {u"滋賀県", 135.87}, {u"京都府", 135.76},   {u"大阪府", 135.52}, {u"兵庫県", 135.18},
    {u"奈良県", 135.83}, {u"和歌山県", 135.17}, {u"鳥取県", 134.24}, {u"島根県", 133.05},
    {u"岡山県", 133.93}, {u"広島県", 132.46},   {u"山口県", 131.47}, {u"徳島県", 134.56},
    {u"香川県", 134.04}, {u"愛媛県", 132.77},   {u"高知県", 133.53}, {u"福岡県", 130.42},
    {u"佐賀県", 130.30}, {u"長崎県", 129.87},   {u"熊本県", 130.74}, {u"大分県", 131.61},
    {u"宮崎県", 131.42}, {u"鹿児島県", 130.56}, {u"沖縄県", 127.68},
}};

} // namespace

std::span<const Prefecture> prefectures() {
    return kPrefectures;
}

std::optional<double> prefectureLongitude(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty()) return std::nullopt;
    for (const Prefecture& p : kPrefectures) {
        const QString full = QString::fromUtf16(p.name);
        // 北海道 keeps its 道; the others may drop 都・府・県.
        const QString shortName = full == u"北海道" ? full : full.chopped(1);
        if (n == full || n == shortName) return p.longitude;
    }
    return std::nullopt;
}

} // namespace ruvo

#include "people_db.h"

namespace ruvo {

std::optional<double> personLongitude(const Person& p) {
    if (p.longitude) return p.longitude;
    return prefectureLongitude(p.birthplace);
}

} // namespace ruvo
