#include "compat_command.h"

#include "chart_command.h"
#include "compat.h"
#include "result_formats.h"
#include "summer_time.h"

#include <QString>
#include <algorithm>
#include <optional>

namespace ruvo::cli {

namespace {

// The chart of one birth, or the reason it has none ("A: …").
std::optional<chart::Chart> chartOf(std::u16string_view text, std::u16string_view letter,
                                    const chart::Settings& settings, std::u16string& error) {
    std::optional<chart::Birth> b = parseBirth(text, true, error);
    if (b) {
        try {
            b->inSummerTime = inJapanSummerTime(b->year, b->month, b->day, b->hour, b->minute);
            return chart::makeChart(*b, settings);
        } catch (const chart::ChartError& e) {
            error = QString::fromUtf8(e.what()).toStdU16String();
        }
    }
    error.insert(0, std::u16string(letter) + u": ");
    return std::nullopt;
}

// A line of the reason in place of the result; as a TSV row it keeps the header's fields.
void writeFailure(TextSink& sink, std::u16string error, const CompatRun& run) {
    if (run.tsv) {
        const std::u16string header = chart::compatTsvHeader();
        error.append(static_cast<size_t>(std::count(header.begin(), header.end(), u'\t')), u'\t');
    }
    sink.line(error);
}

bool writeCompatOf(TextSink& sink, std::u16string_view a, std::u16string_view b,
                   const CompatRun& run) {
    std::u16string error;
    const std::optional<chart::Chart> ca = chartOf(a, u"A", run.settings, error);
    const std::optional<chart::Chart> cb =
        ca ? chartOf(b, u"B", run.settings, error) : std::nullopt;
    if (!ca || !cb) {
        writeFailure(sink, std::move(error), run);
        return false;
    }
    if (run.tsv) {
        sink.line(chart::compatTsvRow(*ca, *cb));
        return true;
    }
    const std::u16string all = chart::compatText(*ca, u"", *cb, u"");
    sink.lines(all);
    return true;
}

} // namespace

bool writeCompat(TextSink& sink, std::u16string_view a, std::u16string_view b,
                 const CompatRun& run) {
    if (run.tsv && run.header) sink.line(chart::compatTsvHeader());
    const size_t mark = sink.bytes().view().size();
    sink.clearUnencodable();
    const bool ok = writeCompatOf(sink, a, b, run);
    if (!sink.unencodable()) return ok;
    // Some character has no CP932 code: none of the result is written, only the reason.
    sink.bytes().truncate(mark);
    sink.clearUnencodable();
    writeFailure(sink, unencodableMessage(), run);
    sink.clearUnencodable();
    return false;
}

} // namespace ruvo::cli
