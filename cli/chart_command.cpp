#include "chart_command.h"

#include "batch.h"
#include "chart_settings.h"
#include "chart_text.h"

#include <QString>
#include <QStringList>
#include <algorithm>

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

bool writeChart(TextSink& sink, std::u16string_view text, const ChartRun& run, bool allowSex) {
    std::u16string error;
    std::optional<chart::Birth> b = parseBirth(text, allowSex, error);
    std::optional<chart::Chart> c;
    if (b) {
        if (!allowSex) b->sex = run.sex;
        // The summer-time periods come from the time-zone data, for real dates only.
        try {
            b->inSummerTime = inJapanSummerTime(b->year, b->month, b->day, b->hour, b->minute);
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
        const std::u16string all = chart::chartText(*c, chartToday());
        size_t start = 0;
        while (start < all.size()) {
            const size_t end = all.find(u'\n', start);
            sink.line(std::u16string_view(all).substr(start, end - start));
            start = end + 1;
        }
    }
    return true;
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
