// The chart (命式) on the command line: one birth given as "Y M D [HH:MM]" with --sex, or a list
// of lines "Y M D [HH:MM] [M|F]", written as the window copies it or as TSV rows.
#pragma once

#include "chart_text.h"
#include "line_reader.h"
#include "text_sink.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace ruvo::cli {

struct ChartRun {
    chart::Settings settings;
    chart::Sex sex = chart::Sex::None; // for --chart; a batch line names its own
    bool tsv = false;
    bool header = true;     // the TSV heading row
    bool echoInput = false; // the input as the first column (TSV) or line (text)
    Encoding encoding = Encoding::Utf8;
    std::optional<int32_t> readingYear; // 鑑定年; none: this year, or age 30 before 1900
    QString pdfFile;                    // --pdf: the printed page instead of the text
    std::optional<int32_t> months;      // --months: the 月運 of this year instead of the chart
};

// The TSV heading row of a run: the chart's columns, after an input column when echoed.
std::u16string chartTsvHeading(const ChartRun& run);

// A birth read from "Y M D [HH:MM] [M|F]" (blanks between; 男/女 too); the sex only where
// allowed. nullopt with the reason in error when the text is not of that form.
std::optional<chart::Birth> parseBirth(std::u16string_view text, bool allowSex,
                                       std::u16string& error);

// Writes one birth's chart (or its error text) to sink; false when it could not be charted, or
// could not be written in the output's encoding. A line of a batch (fromBatch) may name the
// sex, and its columns before the last tab are written unchanged first.
bool writeChart(TextSink& sink, std::u16string_view text, const ChartRun& run, bool fromBatch);

// --chart ... --pdf FILE: the chart's printed page as a PDF file. 0 on success; otherwise the
// reason goes to standard error: 1 for a birth that cannot be charted, 2 for a file that cannot
// be written.
int writeChartPdfFile(std::u16string_view text, const ChartRun& run);

// --batch --chart: every line of in, the TSV header once; returns the number of failed lines.
// Throws IoFailure when reading or writing fails.
uint64_t runChartBatch(LineReader& in, int outFd, const ChartRun& run);

} // namespace ruvo::cli
