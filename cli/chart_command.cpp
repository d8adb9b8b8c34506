#include "chart_command.h"

#include "batch.h"
#include "chart_boundary.h"
#include "chart_page.h"
#include "chart_settings.h"
#include "chart_text.h"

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

// Whether the chart reads the clock time as summer time: by the time-zone data, except that a
// clock time the switch skipped or repeated is read as standard time, as the window does before
// its toggle is used.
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
        if (colon > 0 && !b.hour && k == 3) {
            const auto h = wholeNumber(p.left(colon));
            const auto mi = wholeNumber(p.mid(colon + 1));
            if (!h || !mi || p.size() - colon - 1 != 2) return std::nullopt;
            b.hour = *h;
            b.minute = *mi;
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

bool writeChart(TextSink& sink, std::u16string_view text, const ChartRun& run, bool allowSex) {
    std::u16string error;
    std::optional<chart::Birth> b = parseBirth(text, allowSex, error);
    std::optional<chart::Chart> c;
    if (b) {
        if (!allowSex) b->sex = run.sex;
        // The summer-time periods come from the time-zone data, for real dates only.
        try {
            b->inSummerTime = summerReading(*b);
            c = chart::makeChart(*b, run.settings);
        } catch (const chart::ChartError& e) {
            error = QString::fromUtf8(e.what()).toStdU16String();
        }
    }
    if (!c) {
        // A row (or block) holding the reason, as a batch reports a failed line; a TSV row keeps
        // the header's number of fields.
        if (run.tsv) {
            const std::u16string header = chart::tsvHeader();
            error.append(static_cast<size_t>(std::count(header.begin(), header.end(), u'\t')),
                         u'\t');
        }
        sink.line(error);
        return false;
    }
    if (run.tsv) {
        sink.line(chart::tsvRow(*c));
    } else {
        const std::u16string all = chart::chartText(*c, readingDayOf(*c, run));
        size_t start = 0;
        while (start < all.size()) {
            const size_t end = all.find(u'\n', start);
            sink.line(std::u16string_view(all).substr(start, end - start));
            start = end + 1;
        }
    }
    return true;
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
        return 1;
    }
    if (const std::optional<QString> failed =
            writeChartPdf(run.pdfFile, *c, {readingDayOf(*c, run), QString()})) {
        std::fprintf(stderr, "ruvo: %s\n", failed->toLocal8Bit().constData());
        return 3;
    }
    return 0;
}

uint64_t runChartBatch(LineReader& in, int outFd, const ChartRun& run) {
    uint64_t failed = 0;
    bool first = true;
    std::string line;
    TextSink sink(run.encoding);
    if (run.tsv) sink.line(chart::tsvHeader());
    for (;;) {
        try {
            if (!in.next(line)) break;
        } catch (const IoFailure&) {
            writeAll(outFd, sink.bytes().view()); // the charts of the lines read before
            throw;
        }
        const std::u16string text =
            QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).toStdU16String();
        if (!run.tsv && !first) sink.endLine(); // an empty line between charts
        first = false;
        if (!writeChart(sink, text, run, true)) ++failed;
        if (sink.bytes().view().size() > size_t{64} * 1024) {
            writeAll(outFd, sink.bytes().view());
            sink.bytes().clear();
        }
    }
    writeAll(outFd, sink.bytes().view());
    return failed;
}

} // namespace ruvo::cli
