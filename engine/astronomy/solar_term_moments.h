// The solar-term rows and moments beyond the built-in table: the row of 節 days of a year computed
// from the Sun's position, and the list of that year's 節 with their moments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ruvo {

// The row of 節 days of `year` in the table's format (12 characters, character k the day of month k
// in JST, "A".."E" for 10..14), from the computed 節 (sectionalTerms); "" outside
// ComputedTermFirstYear..ComputedTermLastYear. The text stays valid for the whole run.
std::u16string_view computedSolarTermRow(int32_t year);

// The twelve 節 of `year` with their JST moments, one per line ("立春　2月4日 17:27"). The time is
// rounded to the nearest minute, as almanacs give it, except that a moment in the last half minute
// of a day shows as 23:59 of that day, so the line never names a later day than the row does.
// "" outside the computed years.
std::u16string sectionalTermList(int32_t year);

} // namespace ruvo
