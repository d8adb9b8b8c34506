// 相性 on the command line: two births, each "Y M D [HH:MM] [M|F]" as --chart reads them, and
// what joins their charts, as the 相性 window copies it or as one TSV row.
#pragma once

#include "chart.h"
#include "text_sink.h"

#include <string>

namespace ruvo::cli {

struct CompatRun {
    chart::Settings settings;
    bool tsv = false;
    bool header = true; // the TSV heading row
};

// Writes the comparison of births a and b (or the reason one cannot be charted, named A or B)
// to sink; false when either cannot be charted or the text has a character the output's
// encoding lacks (its line is then the reason instead).
bool writeCompat(TextSink& sink, std::u16string_view a, std::u16string_view b,
                 const CompatRun& run);

} // namespace ruvo::cli
