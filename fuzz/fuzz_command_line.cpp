// Fuzzes the command line's input: the bytes are a file of lines read by the line reader, each
// line decoded, split into its passed-through columns and its date, checked by the strict date
// rule, calculated as a date and as a birth, and written as TSV in UTF-8 and in CP932.
//
// Checked: the reader consumes every byte and returns lines without LF, within its bound; the
// columns put back together give the line; a date the strict rule accepts is the date the
// calculation shows; a TSV row has the heading's fields after the ones passed through; CP932
// output holds no substitute (it decodes cleanly and encodes back to the same bytes).

#include "fuzz_support.h"

#include "chart_command.h"
#include "date_runner.h"
#include "line_reader.h"
#include "result_formats.h"
#include "text_sink.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace ruvo;

size_t tabs(std::u16string_view t) {
    return static_cast<size_t>(std::count(t.begin(), t.end(), u'\t'));
}

// The rows of a sink's bytes (LF or CR LF ends), decoded; fails when CP932 bytes do not decode
// cleanly or do not encode back to themselves.
std::vector<std::u16string> rowsOf(TextSink& sink, Encoding encoding) {
    const std::string_view b = sink.bytes().view();
    const QByteArray bytes(b.data(), static_cast<qsizetype>(b.size()));
    QString text;
    if (encoding == Encoding::Cp932) {
        QStringDecoder decode("CP932");
        text = decode(bytes);
        FUZZ_CHECK(!decode.hasError());
        QStringEncoder encode("CP932");
        const QByteArray again = encode(text);
        FUZZ_CHECK(!encode.hasError() && again == bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    } else {
        text = QString::fromUtf8(bytes);
    }
    std::vector<std::u16string> rows;
    for (const QString& r : text.split(QLatin1Char('\n')))
        rows.push_back(r.toStdU16String());
    FUZZ_CHECK(rows.back().empty()); // every row ends with its line end
    rows.pop_back();
    return rows;
}

void checkLine(std::string_view bytes, DateRunner& runner) {
    std::u16string text;
    decodeLine(bytes, text);
    FUZZ_CHECK(text.size() <= HeadlessForm::kDateBoxMaxLength);

    const InputColumns columns = splitColumns(text);
    FUZZ_CHECK(std::u16string(columns.prefix) + std::u16string(columns.date) == text);
    FUZZ_CHECK(columns.date.find(u'\t') == std::u16string_view::npos);
    FUZZ_CHECK(columns.prefix.empty() || columns.prefix.back() == u'\t');

    const std::optional<std::array<int32_t, 3>> real = readRealDate(columns.date);
    const bool ok = runner.run(columns.date);
    if (real && ok) {
        // The strict rule and the date box read the same three numbers.
        const auto [y, m, d] = *real;
        FUZZ_CHECK(runner.state().RcDate ==
                   fuzz::decimal(y) + u"年" + fuzz::decimal(m) + u"月" + fuzz::decimal(d) + u"日");
    }

    for (const Encoding encoding : {Encoding::Utf8, Encoding::Cp932}) {
        TextSink sink(encoding);
        const std::unique_ptr<ResultFormat> tsv = makeTsvFormat();
        const DateResult r{0, columns.date, ok, runner.state(), runner.message(), columns.prefix};
        const bool written = writeEncodable(*tsv, sink, r);
        const std::vector<std::u16string> rows = rowsOf(sink, encoding);
        FUZZ_CHECK(rows.size() == 1);
        FUZZ_CHECK(tabs(rows[0]) == tabs(tsvHeading()) + tabs(columns.prefix));
        if (encoding == Encoding::Utf8) FUZZ_CHECK(written);

        cli::ChartRun run;
        run.tsv = true;
        run.echoInput = true;
        run.encoding = encoding;
        TextSink chartSink(encoding);
        cli::writeChart(chartSink, text, run, true);
        const std::vector<std::u16string> chartRows = rowsOf(chartSink, encoding);
        FUZZ_CHECK(chartRows.size() == 1);
        FUZZ_CHECK(tabs(chartRows[0]) == tabs(cli::chartTsvHeading(run)) + tabs(columns.prefix));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The converters and the time-zone look-ups want an application object.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("input", 0);
    if (fd < 0) return 0;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (done != size || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return 0;
    }
    LineReader reader(fd);
    DateRunner runner(Correction::None);
    std::string line;
    size_t lines = 0;
    while (reader.next(line)) {
        FUZZ_CHECK(line.find('\n') == std::string::npos);
        FUZZ_CHECK(line.size() <= LineReader::kMaxLineBytes);
        if (lines++ < 8) checkLine(line, runner); // a handful per input keeps the runs fast
    }
    FUZZ_CHECK(reader.bytesConsumed() == size);
    ::close(fd);
    return 0;
}
