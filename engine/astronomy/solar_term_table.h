// The built-in table of solar-term (節) days, 1900–2100 (solar_term_table.cpp).
#pragma once

#include <cstdint>
#include <string_view>

namespace ruvo {

// The first and last year of the solar-term table.
inline constexpr int32_t SolarTermFirstYear = 1900;
inline constexpr int32_t SolarTermLastYear = 2100;
// The table row of a year (12 characters, one day per month), "" outside the table.
std::u16string_view solarTermRow(int32_t year);

} // namespace ruvo
