#include "command_line.h"

#include "batch.h"
#include "chart_command.h"
#include "compat_command.h"
#include "cp932.h"
#include "date_runner.h"
#include "errors.h"
#include "file_errors.h"
#include "headless_form.h"
#include "line_reader.h"
#include "options.h"
#include "result_formats.h"
#include "text_sink.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace ruvo::cli {

namespace {

// Messages follow the language of the user's locale: Japanese, or else English.
bool japanese() {
    static const bool ja = systemLanguage() == Language::Japanese;
    return ja;
}

QString tr2(const char* ja, const char* en) {
    return QString::fromUtf8(japanese() ? ja : en);
}

void printTo(FILE* stream, const QString& text) {
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stream);
    std::fflush(stream);
}

// A failure that ends the run before any date: the message on standard error, status 2.
int fail(const QString& message) {
    printTo(stderr, QStringLiteral("ruvo: ") + message + QLatin1Char('\n'));
    return kExitUsage;
}

int usageError(const QString& message) {
    printTo(stderr, QStringLiteral("ruvo: ") + message + QLatin1Char('\n') +
                        tr2("詳しくは ruvo --help を見てください。\n",
                            "Try 'ruvo --help' for more information.\n"));
    return kExitUsage;
}

// Why a file operation failed, in the user's language.
QString reason(int errnoValue, FileAccess access);

int outputFailed(const IoFailure& e) {
    return fail(tr2("出力を書けません: ", "cannot write the output: ") +
                reason(e.errnoValue, FileAccess::Write));
}

// The whole text on standard output: status 0, or 2 with the message when it cannot be written.
int printOutput(const QString& text) {
    try {
        writeOrThrow(STDOUT_FILENO, text.toUtf8().toStdString());
    } catch (const IoFailure& e) {
        return outputFailed(e);
    }
    return kExitOk;
}

// A read of the input failed, or a line of it never ended.
int inputFailed(const QString& name, const IoFailure& e) {
    if (e.errnoValue == EFBIG)
        return fail(tr2("%1 の 1 行が 1 GiB を超えています。日付を 1 行に 1 つずつ書いたファイルを"
                        "指定してください",
                        "a line of %1 goes on past 1 GiB; give a file with one date per line")
                        .arg(name));
    return fail(tr2("%1 を読めません: %2", "cannot read %1: %2")
                    .arg(name, reason(e.errnoValue, FileAccess::Read)));
}

QString reason(int errnoValue, FileAccess access) {
    if (japanese())
        return QString::fromStdU16String(errorText(fileErrorNumber(errnoValue, access)));
    return QString::fromLocal8Bit(std::strerror(errnoValue));
}

FormatFactory formatOf(const Options& o) {
    return o.format == OutputFormat::Tsv ? makeTsvFormat : makeRecordFormat;
}

ChartRun chartRunOf(const Options& o) {
    ChartRun r;
    r.settings = o.chartSettings;
    r.sex = o.sex;
    r.tsv = o.format == OutputFormat::Tsv;
    r.header = o.header;
    r.echoInput = o.echoInput;
    r.encoding = o.encoding;
    r.readingYear = o.readingYear;
    r.months = o.months;
    r.pdfFile = o.pdfFile;
    return r;
}

// --record DATE: one date, through the same formats as a batch of one line.
int runRecord(const Options& o) {
    DateRunner runner(o.correction);
    TextSink sink(o.encoding);
    const std::unique_ptr<ResultFormat> format = formatOf(o)();
    const std::u16string text = o.date.toStdU16String();
    const std::u16string_view shown =
        std::u16string_view(text).substr(0, std::min(text.size(), HeadlessForm::kDateBoxMaxLength));
    const bool real = !o.strict || isRealDate(shown);
    bool ok = real && runner.run(text);
    if (o.header) format->begin(sink);
    const DateResult r{0,
                       shown,
                       ok,
                       runner.state(),
                       real ? std::u16string_view(runner.message()) : kNotADate,
                       {},
                       o.echoInput};
    if (!writeEncodable(*format, sink, r)) ok = false;
    try {
        writeOrThrow(STDOUT_FILENO, sink.bytes().view());
    } catch (const IoFailure& e) {
        return outputFailed(e);
    }
    return ok ? kExitOk : kExitDateFailed;
}

// --chart "Y M D [HH:MM]": one birth's chart.
int runChart(const Options& o) {
    const ChartRun run = chartRunOf(o);
    if (!run.pdfFile.isEmpty()) return cli::writeChartPdfFile(o.date.toStdU16String(), run);
    TextSink sink(run.encoding);
    if (run.tsv && run.header) sink.line(chartTsvHeading(run));
    const bool ok = cli::writeChart(sink, o.date.toStdU16String(), run, false);
    try {
        writeOrThrow(STDOUT_FILENO, sink.bytes().view());
    } catch (const IoFailure& e) {
        return outputFailed(e);
    }
    return ok ? kExitOk : kExitDateFailed;
}

// --compat "A" "B": two births compared.
int runCompat(const Options& o) {
    const CompatRun run{o.chartSettings, o.format == OutputFormat::Tsv, o.header};
    TextSink sink(o.encoding);
    const bool ok =
        cli::writeCompat(sink, o.births[0].toStdU16String(), o.births[1].toStdU16String(), run);
    try {
        writeOrThrow(STDOUT_FILENO, sink.bytes().view());
    } catch (const IoFailure& e) {
        return outputFailed(e);
    }
    return ok ? kExitOk : kExitDateFailed;
}

// The bytes of the argument that reads as text: a file name that is not UTF-8 is opened by
// the bytes it was given as, not by the replacement characters of its text.
QByteArray rawArgument(int argc, char* argv[], const QString& text) {
    for (int i = argc - 1; i > 0; --i) {
        if (QString::fromLocal8Bit(argv[i]) == text) return QByteArray(argv[i]);
    }
    return QFile::encodeName(text);
}

// --batch [FILE]: every line of the file or of standard input.
int runBatchMode(const Options& o, int argc, char* argv[]) {
    const bool fromStdin = o.batchFile.isEmpty() || o.batchFile == QLatin1String("-");
    const QByteArray path = rawArgument(argc, argv, o.batchFile);
    const QString name = fromStdin ? tr2("標準入力", "standard input") : o.batchFile;
    int fd = STDIN_FILENO;
    if (!fromStdin) {
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return fail(tr2("%1 を開けません: %2", "cannot open %1: %2")
                            .arg(name, reason(errno, FileAccess::Read)));
        }
    }
    struct FdCloser {
        int fd;
        bool owned;
        ~FdCloser() {
            if (owned) ::close(fd);
        }
    } closer{fd, !fromStdin};

    BatchSettings st;
    st.correction = o.correction;
    st.encoding = o.encoding;
    st.format = formatOf(o);
    st.threads = o.jobs;
    st.strict = o.strict;
    st.echoInput = o.echoInput;
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return fail(
                tr2("%1 はフォルダです。日付を 1 行に 1 つずつ書いたファイルを指定してください",
                    "%1 is a folder; give a file with one date per line")
                    .arg(name));
        if (S_ISREG(info.st_mode)) st.inputSize = static_cast<uint64_t>(info.st_size);
    }
    st.progress = progressWanted(STDOUT_FILENO, STDERR_FILENO);

    if (o.mode == Mode::ChartBatch) {
        LineReader lines(fd);
        try {
            return cli::runChartBatch(lines, STDOUT_FILENO, chartRunOf(o)) == 0 ? kExitOk
                                                                                : kExitDateFailed;
        } catch (const IoFailure& e) {
            if (lines.failed()) return inputFailed(name, e);
            return outputFailed(e);
        }
    }

    TextSink heading(o.encoding);
    if (o.header) st.format()->begin(heading);
    LineReader reader(fd);
    BatchTotals totals;
    try {
        writeOrThrow(STDOUT_FILENO, heading.bytes().view());
    } catch (const IoFailure& e) {
        return outputFailed(e);
    }
    try {
        totals = runBatch(reader, STDOUT_FILENO, st);
    } catch (const IoFailure& e) {
        if (reader.failed()) return inputFailed(name, e);
        return outputFailed(e);
    } catch (const std::bad_alloc&) {
        return fail(tr2("メモリが足りません", "out of memory"));
    } catch (const ThreadFailure& e) {
        QString why = QString::fromLocal8Bit(std::strerror(e.errnoValue));
        if (japanese() && e.errnoValue == EAGAIN)
            why = QStringLiteral("プロセスとスレッドの数が上限に達しています");
        else if (japanese() && e.errnoValue == ENOMEM)
            why = QStringLiteral("メモリが足りません");
        return fail(
            tr2("計算のスレッドを作れません: %1", "cannot start the calculation threads: %1")
                .arg(why));
    }
    return totals.failed == 0 ? kExitOk : kExitDateFailed;
}

} // namespace

// Whether the arguments ask for a PDF page (--pdf FILE or --pdf=FILE).
bool wantsPdf(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") break;
        if (a == "--pdf" || a == "-pdf" || a.substr(0, 6) == "--pdf=" || a.substr(0, 5) == "-pdf=")
            return true;
    }
    return false;
}

bool wantsCommandLine(int argc, char* argv[]) {
    return argc >= 2 && startsCommandLine(argv[1]);
}

int runCommandLine(int argc, char* argv[]) {
    // A closed standard stream is held by /dev/null opened the other way, so that nothing opened
    // later takes its number: output to a closed standard output fails (EBADF) instead of going
    // into some other file, and a closed standard input reads as a failure.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    }
    // Past a file-size limit a write fails with EFBIG (reported, status 2) instead of the signal
    // ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // A core application: no window system is needed, and no GUI platform plugin is loaded;
    // only a PDF page needs fonts, and it gets them from the offscreen platform, without a
    // display.
    std::unique_ptr<QCoreApplication> application;
    if (wantsPdf(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("ruvo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RUVO_VERSION));
    const Language language = japanese() ? Language::Japanese : Language::English;
    Options o;
    const ParseOutcome parsed = parseOptions(QCoreApplication::arguments().mid(1), o, language);
    switch (parsed.kind) {
    case ParseOutcome::Kind::Usage:
        return usageError(parsed.message);
    case ParseOutcome::Kind::Help:
        return printOutput(helpText(language));
    case ParseOutcome::Kind::Version: {
        // The version, and the build's git description when it was built from a checkout.
        const QString build = QStringLiteral(RUVO_GIT_DESCRIPTION);
        return printOutput(
            QStringLiteral("ruvo %1%2\n")
                .arg(QCoreApplication::applicationVersion(),
                     build.isEmpty() ? QString() : QStringLiteral(" (git %1)").arg(build)));
    }
    case ParseOutcome::Kind::Run:
        break;
    }
    // CP932 output needs the converter the window's save uses; without it no byte is written.
    if (o.encoding == Encoding::Cp932 && !cp932Available())
        return fail(tr2("この環境には CP932 の変換がありません。--encoding utf-8 を使ってください",
                        "this system has no CP932 converter; use --encoding utf-8"));
    switch (o.mode) {
    case Mode::Record:
        return runRecord(o);
    case Mode::Chart:
        return runChart(o);
    case Mode::Compat:
        return runCompat(o);
    case Mode::Batch:
    case Mode::ChartBatch:
        break;
    }
    return runBatchMode(o, argc, argv);
}

} // namespace ruvo::cli
