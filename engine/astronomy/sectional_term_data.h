// SPDX-License-Identifier: MIT
// The built-in 節 of every year sectionalTerms covers, as the build computed them: the
// definitions are written by make_term_table (this folder) into the build folder, from the same
// computeSectionalTerms the program links, and compiled into ruvo_astronomy. Only the astronomy's
// own sources include this header.
#pragma once

#include "astronomy.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ruvo::term_data {

inline constexpr size_t kYears = size_t{ComputedTermLastYear - ComputedTermFirstYear + 1};

using YearTerms = std::array<SectionalTerm, 12>;
using YearRow = std::array<char16_t, 12>;

// The twelve 節 of year ComputedTermFirstYear + i at index i, each exactly as
// computeSectionalTerms gives it (the UT Julian date to the last bit, and its JST moment).
extern const std::array<YearTerms, kYears> kTerms;
// The row of 節 days of each year (solar_term_moments.h), from kTerms.
extern const std::array<YearRow, kYears> kRows;

// The character of a day in a row: "1".."9", then "A".."E" for 10..14.
constexpr char16_t dayChar(int32_t day) {
    return day < 10 ? static_cast<char16_t>(u'0' + day) : static_cast<char16_t>(u'A' + (day - 10));
}

// The rows of a whole table, evaluated when the table is compiled.
constexpr std::array<YearRow, kYears> rowsOf(const std::array<YearTerms, kYears>& terms) {
    std::array<YearRow, kYears> rows{};
    for (size_t y = 0; y < kYears; ++y)
        for (size_t k = 0; k < 12; ++k)
            rows[y][k] = dayChar(terms[y][k].jst.day);
    return rows;
}

} // namespace ruvo::term_data
