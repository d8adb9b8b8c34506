// The lookups of the computed 節: sectionalTerms (astronomy.h) and the rows and lists of this
// header, all read from the table the build computed (sectional_term_data.h).
#include "solar_term_moments.h"

#include "astronomy.h"
#include "numbers.h"
#include "sectional_term_data.h"

#include <cstddef>
#include <stdexcept>

namespace ruvo {

namespace {

// Row of a year in kTerms and kRows. Every caller checks the year range before asking.
size_t yearSlot(int32_t year) {
    return static_cast<size_t>(year - ComputedTermFirstYear);
}

} // namespace

const std::array<SectionalTerm, 12>& sectionalTerms(int32_t year) {
    // Outside the table this throws, where the two lookups below return empty text.
    if (year < ComputedTermFirstYear || year > ComputedTermLastYear)
        throw std::out_of_range("year outside the computed solar terms");
    return term_data::kTerms[yearSlot(year)];
}

std::u16string_view computedSolarTermRow(int32_t year) {
    if (year < ComputedTermFirstYear || year > ComputedTermLastYear) return {};
    const term_data::YearRow& row = term_data::kRows[yearSlot(year)];
    // The view points into the static kRows, so it stays valid for the run and has no terminating
    // zero.
    return {row.data(), row.size()};
}

std::u16string sectionalTermList(int32_t year) {
    if (year < ComputedTermFirstYear || year > ComputedTermLastYear) return {};
    const auto& terms = sectionalTerms(year);
    std::u16string list;
    for (size_t k = 0; k < terms.size(); ++k) {
        const JstMoment& day = terms[k].jst;
        // Moving the moment on by 30 seconds (30/86400 of a day) makes the minute read off the
        // nearest one: 17:27:40 becomes 17:28:10, shown as 17:28.
        JstMoment m = jstOfUt(terms[k].jdUt + 30.0 / 86400.0);
        // The row's day is the unrounded one, so a moment that rounding pushed into the next day
        // keeps its unrounded time.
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
