// The command line's arguments read into one plain value: every option found in one table, every
// value checked (case-insensitively) whatever the mode, every message in the user's language.
// Nothing here runs a calculation or touches a file, so the rules can be tested on their own.
#pragma once

#include "chart.h"
#include "date_runner.h"
#include "text_sink.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

namespace ruvo::cli {

// The language of the messages: Japanese under a Japanese locale, else English.
enum class Language { Japanese, English };
Language systemLanguage();

enum class Mode {
    Record,     // --record DATE
    Batch,      // --batch [FILE]
    Chart,      // --chart "Y M D [HH:MM]"
    ChartBatch, // --batch [FILE] --chart
    Compat,     // --compat "Y M D [HH:MM] [M|F]" "Y M D [HH:MM] [M|F]"
};

enum class OutputFormat { Record, Tsv }; // Record: the record block, or the chart's text

struct Options {
    Mode mode = Mode::Record;
    QString date;      // the date of --record, or the birth of --chart
    QString batchFile; // --batch's file; empty or "-": standard input
    Correction correction = Correction::None;
    Encoding encoding = Encoding::Utf8;
    OutputFormat format = OutputFormat::Record;
    unsigned jobs = 0;      // 0: one thread per core
    bool header = true;     // the TSV heading row (off with --no-header)
    bool echoInput = false; // the input line as the first column (TSV) or line (blocks)
    bool strict = false;    // a line that is not a real date fails
    chart::Settings chartSettings;
    chart::Sex sex = chart::Sex::None;  // --sex, for --chart alone
    std::optional<int32_t> readingYear; // --reading-year (鑑定年) for --chart
    std::optional<int32_t> months;      // --months: the 月運 of a year for --chart
    QString pdfFile;                    // --pdf FILE, for --chart alone
    QStringList births;                 // the two births of --compat
};

// How parsing ended: run the options, or print text and stop with a status.
struct ParseOutcome {
    enum class Kind { Run, Help, Version, Usage };
    Kind kind = Kind::Run;
    QString message; // Usage: what is wrong with the arguments (without "ruvo: ")
};

// Reads the arguments after the program's name into o.
ParseOutcome parseOptions(const QStringList& arguments, Options& o, Language language);

// The help text in the language.
QString helpText(Language language);

// True when argument (as given, with its dashes) starts the command line rather than the
// window: "-h", or any argument beginning with "--" that is not one of Qt's own options (which
// Qt also accepts with two dashes). Unknown long options then end as a usage error.
bool startsCommandLine(std::string_view argument);

} // namespace ruvo::cli
