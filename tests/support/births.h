// A birth for the chart tests in one call: the date, the clock time when there is one, the sex.
#pragma once

#include "chart.h"

#include <optional>

namespace ruvo::test {

inline chart::Birth birthAt(int y, int m, int d, std::optional<int> h = {},
                            std::optional<int> mi = {}, chart::Sex sex = chart::Sex::None) {
    chart::Birth b;
    b.year = y;
    b.month = m;
    b.day = d;
    b.hour = h;
    b.minute = mi;
    b.sex = sex;
    return b;
}

} // namespace ruvo::test
