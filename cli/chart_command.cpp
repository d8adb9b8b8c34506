#include "chart_command.h"

#include "batch.h"
#include "chart_boundary.h"
#include "chart_page.h"
#include "chart_settings.h"
#include "chart_text.h"
#include "result_formats.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace ruvo::cli {

namespace {

const char16_t* const kForm = u"命式: 「年 月 日 [時:分] [M|F]」の形で書いてください";

// A whole decimal number (optional leading "-"), nullopt otherwise.
std::optional<int32_t> wholeNumber(const QString& t) {
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    return ok ? std::optional<int32_t>(v) : std::nullopt;
}

} // namespace

std::optional<chart::Birth> parseBirth(std::u16string_view text, bool allowSex,
                                       std::u16string& error) {
    QString t = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    t.replace(QChar(0x3000), QLatin1Char(' '));
    const QStringList parts = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    error = kForm;
    if (parts.size() < 3 || parts.size() > 5) return std::nullopt;
    chart::Birth b;
    const auto y = wholeNumber(parts[0]);
    const auto m = wholeNumber(parts[1]);
    const auto d = wholeNumber(parts[2]);
    if (!y || !m || !d) return std::nullopt;
    b.year = *y;
    b.month = *m;
    b.day = *d;
    for (qsizetype k = 3; k < parts.size(); ++k) {
        const QString& p = parts[k];
        const QString u = p.toUpper();
        const qsizetype colon = p.indexOf(QLatin1Char(':'));
        if (colon >= 0 && !b.hour && k == 3) {
            const auto time = chart::parseClockTime(p.toStdU16String());
            if (!time) return std::nullopt;
            b.hour = time->hour;
            b.minute = time->minute;
        } else if (allowSex && k == parts.size() - 1 &&
                   (u == QLatin1String("M") || p == QStringLiteral("男"))) {
            b.sex = chart::Sex::Male;
        } else if (allowSex && k == parts.size() - 1 &&
                   (u == QLatin1String("F") || p == QStringLiteral("女"))) {
            b.sex = chart::Sex::Female;
        } else {
            return std::nullopt;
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

bool writeChartOf(TextSink& sink, std::u16string_view prefix, std::u16string_view text,
                  const ChartRun& run, bool allowSex) {
    std::u16string error;
    std::optional<chart::Birth> b = parseBirth(text, allowSex, error);
    std::optional<chart::Chart> c;
    if (b) {
        if (!allowSex) b->sex = run.sex;
        // The summer-time periods come from the program's own table, for real dates only.
        try {
            b->inSummerTime = summerReading(*b);
            c = chart::makeChart(*b, run.settings);
        } catch (const chart::ChartError& e) {
            error = QString::fromUtf8(e.what()).toStdU16String();
        }
    }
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
            std::u16string all = chart::monthText(*c, chart::readingDay(*run.months, today));
            size_t start = 0;
            while (start < all.size()) {
                const size_t end = all.find(u'\n', start);
                sink.line(std::u16string_view(all).substr(start, end - start));
                start = end + 1;
            }
            return true;
        }
        for (size_t k = 0; k < rows.size(); ++k) {
            if (k > 0) writeLead(sink, prefix, text, run);
            sink.line(rows[k]);
        }
    } else if (run.tsv) {
        sink.line(chart::tsvRow(*c));
    } else {
        std::u16string all = chart::chartText(*c, readingDayOf(*c, run));
        if (sink.encoding() == Encoding::Cp932)
            std::replace(all.begin(), all.end(), kMark, kCp932Mark);
        size_t start = 0;
        while (start < all.size()) {
            const size_t end = all.find(u'\n', start);
            sink.line(std::u16string_view(all).substr(start, end - start));
            start = end + 1;
        }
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
    std::optional<chart::Birth> b = parseBirth(text, false, error);
    std::optional<chart::Chart> c;
    if (b) {
        b->sex = run.sex;
        try {
            b->inSummerTime = summerReading(*b);
            c = chart::makeChart(*b, run.settings);
        } catch (const chart::ChartError& e) {
            error = QString::fromUtf8(e.what()).toStdU16String();
        }
    }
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
