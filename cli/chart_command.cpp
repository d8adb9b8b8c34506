#include "chart_command.h"

#include "batch.h"
#include "chart_boundary.h"
#include "chart_page.h"
#include "chart_settings.h"
#include "chart_text.h"
#include "result_formats.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdio>

namespace ruvo::cli {

namespace {

const char16_t* const kForm = u"命式: 「年 月 日 [時:分] [M|F]」の形で書いてください";

// The blanks between the parts of a birth line: ASCII and full-width.
constexpr bool isBlank(char16_t c) {
    return c == u' ' || c == u'\u3000';
}

// Blank, tab, line feed, vertical tab, form feed or carriage return: white space a number may
// carry before and after it.
constexpr bool isNumberSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// A whole decimal number within 32 bits, with an optional sign, white space around it allowed;
// a NUL ends the text. nullopt for anything else (another character, full-width digits, no
// digit, a number beyond 32 bits).
std::optional<int32_t> wholeNumber(std::u16string_view t) {
    t = t.substr(0, t.find(u'\0'));
    while (!t.empty() && isNumberSpace(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && isNumberSpace(t.back()))
        t.remove_suffix(1);
    const bool negative = !t.empty() && t.front() == u'-';
    if (!t.empty() && (t.front() == u'-' || t.front() == u'+')) t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    constexpr int64_t kLimit = int64_t{1} << 31; // the magnitude of the lowest int32
    int64_t v = 0;
    for (const char16_t c : t) {
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + (c - u'0');
        if (v > kLimit) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > kLimit - 1) return std::nullopt;
    return static_cast<int32_t>(v);
}

// "M" or "m" (男) and "F" or "f" (女).
bool isSex(std::u16string_view t, char16_t letter, std::u16string_view kanji) {
    return t == kanji || (t.size() == 1 && (t[0] == letter || t[0] == letter + (u'a' - u'A')));
}

} // namespace

std::optional<chart::Birth> parseBirth(std::u16string_view text, bool allowSex,
                                       std::u16string& error) {
    // A byte-order mark before the text is no part of it.
    if (!text.empty() && text.front() == u'\uFEFF') text.remove_prefix(1);
    // The parts between blanks, read in place.
    std::array<std::u16string_view, 5> parts;
    size_t count = 0;
    auto refused = [&error] {
        error = kForm;
        return std::optional<chart::Birth>();
    };
    for (size_t i = 0; i < text.size();) {
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !isBlank(text[end]))
            ++end;
        if (count == parts.size()) return refused();
        parts[count++] = text.substr(i, end - i);
        i = end;
    }
    if (count < 3) return refused();
    chart::Birth b;
    const auto y = wholeNumber(parts[0]);
    const auto m = wholeNumber(parts[1]);
    const auto d = wholeNumber(parts[2]);
    if (!y || !m || !d) return refused();
    b.year = *y;
    b.month = *m;
    b.day = *d;
    // Then a clock time, and the sex last where one may be given.
    for (size_t k = 3; k < count; ++k) {
        const std::u16string_view p = parts[k];
        const bool last = allowSex && k == count - 1;
        if (k == 3 && p.find(u':') != std::u16string_view::npos) {
            const auto time = chart::parseClockTime(p);
            if (!time) return refused();
            b.hour = time->hour;
            b.minute = time->minute;
        } else if (last && isSex(p, u'M', u"男")) {
            b.sex = chart::Sex::Male;
        } else if (last && isSex(p, u'F', u"女")) {
            b.sex = chart::Sex::Female;
        } else {
            return refused();
        }
    }
    error.clear();
    return b;
}

namespace {

// The chart text's mark of the current luck pillar and year, and the mark written in its place
// in CP932, which has no ▶.
constexpr char16_t kMark = u'▶';
constexpr char16_t kCp932Mark = u'★';

// Whether the chart reads the clock time as summer time: by the program's own table of Japan's
// summer-time periods, except that a clock time the switch skipped or repeated is read as
// standard time, as the window does before its toggle is used.
bool summerReading(const chart::Birth& b) {
    if (b.hour && b.minute &&
        chart::summerClock(b.year, b.month, b.day, *b.hour, *b.minute) !=
            chart::SummerClock::Ordinary) {
        return false;
    }
    return inJapanSummerTime(b.year, b.month, b.day, b.hour, b.minute);
}

// The day the chart is read for: the 鑑定年 given, or the default for the birth.
chart::Today readingDayOf(const chart::Chart& c, const ChartRun& run) {
    const chart::Today today = chartToday();
    return chart::readingDay(
        run.readingYear.value_or(chart::defaultReadingYear(c.birth.year, today.year)), today);
}

// The cells or lines a chart starts with: the columns passed through, and the echoed input.
void writeLead(TextSink& sink, std::u16string_view prefix, std::u16string_view input,
               const ChartRun& run) {
    if (run.tsv) {
        sink.text(prefix);
        if (run.echoInput) {
            writeInputCell(sink, input);
            sink.ascii("\t");
        }
        return;
    }
    if (!prefix.empty()) sink.line(prefix.substr(0, prefix.size() - 1));
    if (run.echoInput) sink.line(input);
}

// A row (or block) holding the reason, as a batch reports a failed line; a TSV row keeps the
// header's number of fields.
void writeFailure(TextSink& sink, std::u16string_view prefix, std::u16string_view input,
                  std::u16string error, const ChartRun& run) {
    writeLead(sink, prefix, input, run);
    if (run.tsv) {
        const std::u16string header = run.months ? chart::monthTsvHeader() : chart::tsvHeader();
        error.append(static_cast<size_t>(std::count(header.begin(), header.end(), u'\t')), u'\t');
    }
    sink.line(error);
}

// The chart of a birth line, or nullopt with the reason in error. A line of a batch (allowSex)
// names its own sex; otherwise the run's is taken.
std::optional<chart::Chart> chartOf(std::u16string_view text, const ChartRun& run, bool allowSex,
                                    std::u16string& error) {
    std::optional<chart::Birth> b = parseBirth(text, allowSex, error);
    if (!b) return std::nullopt;
    if (!allowSex) b->sex = run.sex;
    try {
        // The summer-time periods come from the program's own table.
        b->inSummerTime = summerReading(*b);
        return chart::makeChart(*b, run.settings);
    } catch (const chart::ChartError& e) {
        error = QString::fromUtf8(e.what()).toStdU16String();
    }
    return std::nullopt;
}

bool writeChartOf(TextSink& sink, std::u16string_view prefix, std::u16string_view text,
                  const ChartRun& run, bool allowSex) {
    std::u16string error;
    const std::optional<chart::Chart> c = chartOf(text, run, allowSex, error);
    if (!c) {
        writeFailure(sink, prefix, text, std::move(error), run);
        return false;
    }
    writeLead(sink, prefix, text, run);
    if (run.months) {
        // The months of the year asked for, the current one marked by today's date there.
        const chart::Today today = chartToday();
        std::vector<std::u16string> rows;
        try {
            rows = chart::monthTsvRows(*c, *run.months, today);
        } catch (const chart::ChartError& e) {
            sink.line(QString::fromUtf8(e.what()).toStdU16String());
            return false;
        }
        if (!run.tsv) {
            sink.lines(chart::monthText(*c, chart::readingDay(*run.months, today)));
            return true;
        }
        for (size_t k = 0; k < rows.size(); ++k) {
            if (k > 0) writeLead(sink, prefix, text, run);
            sink.line(rows[k]);
        }
    } else if (run.tsv) {
        // One row buffer per thread, cleared and reused: a row allocates nothing once it has
        // grown.
        thread_local std::u16string row;
        row.clear();
        chart::appendTsvRow(row, *c);
        sink.line(row);
    } else {
        std::u16string all = chart::chartText(*c, readingDayOf(*c, run));
        if (sink.encoding() == Encoding::Cp932)
            std::replace(all.begin(), all.end(), kMark, kCp932Mark);
        sink.lines(all);
    }
    return true;
}

} // namespace

std::u16string chartTsvHeading(const ChartRun& run) {
    return (run.echoInput ? u"input\t" : u"") +
           (run.months ? chart::monthTsvHeader() : chart::tsvHeader());
}

bool writeChart(TextSink& sink, std::u16string_view text, const ChartRun& run, bool fromBatch) {
    const InputColumns columns = fromBatch ? splitColumns(text) : InputColumns{{}, text};
    const size_t mark = sink.bytes().view().size();
    sink.clearUnencodable();
    const bool ok = writeChartOf(sink, columns.prefix, columns.date, run, fromBatch);
    if (!sink.unencodable()) return ok;
    // Some character has no CP932 code: the line fails, and none of its text is written.
    sink.bytes().truncate(mark);
    sink.clearUnencodable();
    const std::u16string emptyCells(
        static_cast<size_t>(std::count(columns.prefix.begin(), columns.prefix.end(), u'\t')),
        u'\t');
    writeFailure(sink, emptyCells, u"", unencodableMessage(), run);
    sink.clearUnencodable();
    return false;
}

int writeChartPdfFile(std::u16string_view text, const ChartRun& run) {
    std::u16string error;
    const std::optional<chart::Chart> c = chartOf(text, run, false, error);
    if (!c) {
        std::fprintf(stderr, "ruvo: %s\n",
                     QString::fromStdU16String(error).toLocal8Bit().constData());
        return 1; // as a chart that could not be made
    }
    if (const std::optional<QString> failed =
            writeChartPdf(run.pdfFile, *c, {readingDayOf(*c, run), QString()})) {
        std::fprintf(stderr, "ruvo: %s\n", failed->toLocal8Bit().constData());
        return 2; // as a failed output
    }
    return 0;
}

uint64_t runChartBatch(LineReader& in, int outFd, const ChartRun& run) {
    uint64_t failed = 0;
    bool first = true;
    std::string line;
    std::u16string text;
    TextSink sink(run.encoding);
    if (run.tsv && run.header) sink.line(chartTsvHeading(run));
    for (;;) {
        try {
            if (!in.next(line)) break;
        } catch (const IoFailure&) {
            writeOrThrow(outFd, sink.bytes().view()); // the charts of the lines read before
            throw;
        }
        decodeLine(line, text);
        if (!run.tsv && !first) sink.endLine(); // an empty line between charts
        first = false;
        if (!writeChart(sink, text, run, true)) ++failed;
        if (sink.bytes().view().size() > size_t{64} * 1024) {
            writeOrThrow(outFd, sink.bytes().view());
            sink.bytes().clear();
        }
    }
    writeOrThrow(outFd, sink.bytes().view());
    return failed;
}

} // namespace ruvo::cli
