#include "solar_term_moments.h"

#include "astronomy.h"
#include "numbers.h"

#include <array>
#include <mutex>

namespace ruvo {

namespace {

constexpr size_t kYears = ComputedTermLastYear - ComputedTermFirstYear + 1;

// The character of a day in a row: "1".."9", then "A".."E" for 10..14.
char16_t dayChar(int32_t day) {
    return day < 10 ? static_cast<char16_t>(u'0' + day) : static_cast<char16_t>(u'A' + (day - 10));
}

} // namespace

std::u16string_view computedSolarTermRow(int32_t year) {
    if (year < ComputedTermFirstYear || year > ComputedTermLastYear) return {};
    struct Slot {
        std::once_flag once;
        std::array<char16_t, 12> row{};
    };
    static std::array<Slot, kYears> rows;
    Slot& slot = rows[static_cast<size_t>(year - ComputedTermFirstYear)];
    std::call_once(slot.once, [&slot, year] {
        const auto& terms = sectionalTerms(year);
        for (size_t k = 0; k < terms.size(); ++k)
            slot.row[k] = dayChar(terms[k].jst.day);
    });
    return {slot.row.data(), slot.row.size()};
}

std::u16string sectionalTermList(int32_t year) {
    if (year < ComputedTermFirstYear || year > ComputedTermLastYear) return {};
    const auto& terms = sectionalTerms(year);
    std::u16string list;
    for (size_t k = 0; k < terms.size(); ++k) {
        const JstMoment& day = terms[k].jst;
        JstMoment m = jstOfUt(terms[k].jdUt + 30.0 / 86400.0);
        if (m.day != day.day || m.month != day.month) m = day; // 23:59:30 and later stay 23:59
        if (k > 0) list += u'\n';
        list += sectionalTermName(static_cast<int>(k));
        list += concat({u"　", NumberText(int64_t{m.month}), u"月", NumberText(int64_t{m.day}),
                        u"日 ", NumberText(int64_t{m.hour}, ZeroPadded{2}), u":",
                        NumberText(int64_t{m.minute}, ZeroPadded{2})});
    }
    return list;
}

} // namespace ruvo
