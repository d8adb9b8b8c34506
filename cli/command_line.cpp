#include "command_line.h"

#include "batch.h"
#include "chart_command.h"
#include "date_runner.h"
#include "errors.h"
#include "file_errors.h"
#include "headless_form.h"
#include "line_reader.h"
#include "result_formats.h"
#include "text_sink.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QString>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ruvo::cli {

namespace {

// The options that select the command line when they come first.
constexpr std::array<const char*, 17> kCommandLineOptions{
    "--record",       "--batch",       "--correction", "--encoding",  "--format",
    "--jobs",         "--help",        "-h",           "--version",   "--chart",
    "--sex",          "--late-rat",    "--clock-fix",  "--longitude", "--summer-time-fix",
    "--hidden-stems", "--age-rounding"};

// Messages follow the language of the user's locale: Japanese, or else English.
bool japanese() {
    static const bool ja = QLocale::system().language() == QLocale::Japanese;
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
        writeAll(STDOUT_FILENO, text.toUtf8().toStdString());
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

const char* const kHelpJa = R"(使い方: ruvo --record 日付 [オプション]
        ruvo --batch [ファイル] [オプション]
        ruvo --chart "日付 [時:分]" [--sex m|f] [オプション]
        ruvo --batch [ファイル] --chart [オプション]
        ruvo                       (ウィンドウを開きます)

生年月日の四柱推命をウィンドウなしで計算します。結果はウィンドウの「データ保存」と
1 バイトまで同じです。

  --record 日付          日付 (例 "1984 5 12": 西暦年・月・日を半角空白で区切る) の
                         記録 9 行を出力します。日付は「生年月日」欄と同じに読みます。
  --batch [ファイル]     ファイル (UTF-8) から 1 行に 1 つずつ日付を読み、それぞれの結果を
                         出力します。ファイルを省くか "-" のときは標準入力から読みます。
  --correction 種類      節入りの補正: none (既定、Enter と同じ)、month (F5 月節入り)、
                         year (F6 年節入り)
  --format 形式          record (既定): 記録 9 行、日付と日付の間に空行 1 行
                         tsv: 見出し行と、日付ごとにタブ区切りの 1 行 (表計算ソフト用)
  --encoding 文字コード  utf-8 (既定、改行 LF) または cp932 (改行 CR LF、
                         「データ保存」と同じバイト列)
  --jobs N               N 個のスレッドで計算します (既定: CPU コアの数)
  --chart                命式 (時柱・蔵干・大運など) を、命式ウィンドウの「コピー」と同じ
                         テキストで出力します。日付は "1984 5 12 23:30" (時刻は省略可、
                         日本時間)。--batch と一緒に使うと、1 行に "年 月 日 [時:分] [M|F]"
                         を読みます。--format tsv で見出し行と 1 行ずつのタブ区切り
  --sex m|f              --chart の性別 (省くと大運なし)
  --late-rat 流儀        子の刻: night (既定、夜子時)、day23 (23時で日替わり)、same (当日の子)
  --clock-fix 種類       時刻補正: none (既定)、local (地方時差)、equation (地方時差＋均時差)
  --longitude 度         時刻補正の東経 (既定 135)
  --summer-time-fix      1948～1951年の夏時刻の期間は 1 時間引きます
  --hidden-stems 数え方  蔵干: days (既定、暦日数)、time (経過時間)、main (本気のみ)
  --age-rounding 端数    立運の端数: nearest (既定、四捨五入)、down (切り捨て)、up (切り上げ)
  -h, --help             この説明を表示して終了します
  --version              版を表示して終了します

計算に失敗した日付は、結果の代わりにプログラムのエラー文 ("6  オーバーフローしました。"
など) になり、残りの日付の計算は続きます。入力が大きいときは、標準エラーが端末であれば
進み具合を表示します。

終了コード: 0 すべて計算できた、1 計算に失敗した日付がある、
            2 引数が使えない・入力が読めない・出力が書けない

例:
  ruvo --record "1984 5 12"
  ruvo --record "1984 2 3" --correction year --encoding cp932 >> 結果.txt
  ruvo --batch 生年月日.txt --format tsv --encoding cp932 > 命式.tsv
  ruvo --chart "1984 5 12 23:30" --sex m
  ruvo --batch 出生.txt --chart --format tsv > 命式.tsv
)";

const char* const kHelpEn = R"(Usage: ruvo --record DATE [options]
       ruvo --batch [FILE] [options]
       ruvo --chart "DATE [HH:MM]" [--sex m|f] [options]
       ruvo --batch [FILE] --chart [options]
       ruvo                       (opens the window)

Calculates the Four Pillars (四柱推命) of birth dates without the window, with results that are
byte for byte those of the window's save.

  --record DATE        print the nine record lines of DATE ("1984 5 12": Western year, month
                       and day separated by blanks), read exactly as the date box reads it
  --batch [FILE]       read date texts, one per line, from FILE (UTF-8), or from standard
                       input without FILE or with "-", and write the result of each
  --correction KIND    solar-term (節入り) correction: none (default, like Enter), month
                       (like F5) or year (like F6)
  --format FORMAT      record (default): the nine record lines, an empty line between dates;
                       tsv: a heading row and one tab-separated row per date (for spreadsheets)
  --encoding ENCODING  utf-8 (default, LF line ends) or cp932 (CR LF: the bytes the window's
                       save writes)
  --jobs N             calculate on N threads (default: one per core)
  --chart              write the full chart (命式: hour pillar, hidden stems, luck pillars ...)
                       as the chart window's copy button gives it; DATE as "1984 5 12 23:30"
                       (the time, JST, may be left out). With --batch, each line reads
                       "Y M D [HH:MM] [M|F]". --format tsv: a heading row and one row each
  --sex m|f            the sex for --chart (without it, no luck pillars)
  --late-rat SCHOOL    the 子 hour: night (default, 夜子時), day23 (the day changes at
                       23:00), same (当日の子)
  --clock-fix KIND     clock correction: none (default), local (longitude), equation
                       (longitude and the equation of time)
  --longitude DEG      degrees east for the clock correction (default 135)
  --summer-time-fix    take the hour off inside Japan's 1948–1951 summer time
  --hidden-stems HOW   hidden stems: days (default, calendar days), time (elapsed time),
                       main (main stem only)
  --age-rounding HOW   the luck pillars' start age: nearest (default), down, up
  -h, --help           show this help and exit
  --version            show the version and exit

A date whose calculation fails gives the program's error text in place of its result
("6  オーバーフローしました。"), and the other dates are still calculated. With a large input
and standard error on a terminal, a progress bar shows there.

Exit status: 0 every date calculated; 1 some date failed; 2 unusable arguments, an unreadable
input or a failed output.

Examples:
  ruvo --record "1984 5 12"
  ruvo --record "1984 2 3" --correction year --encoding cp932 >> results.txt
  ruvo --batch dates.txt --format tsv > pillars.tsv
  ruvo --chart "1984 5 12 23:30" --sex m
  ruvo --batch births.txt --chart --format tsv > charts.tsv
)";

// The formats --format offers, by name.
struct FormatChoice {
    const char* name;
    FormatFactory make;
};
constexpr std::array<FormatChoice, 2> kFormats{
    {{"record", makeRecordFormat}, {"tsv", makeTsvFormat}}};

// Everything the arguments ask for, checked.
struct Options {
    std::optional<QString> record; // --record DATE
    bool batch = false;            // --batch [FILE]
    QString batchFile;             // empty or "-": standard input
    QByteArray batchPath;          // its name as the bytes given, for opening it
    Correction correction = Correction::None;
    Encoding encoding = Encoding::Utf8;
    FormatFactory format = makeRecordFormat;
    unsigned jobs = 0;
    bool chart = false;     // --chart
    QString chartBirth;     // the birth of --chart without --batch
    cli::ChartRun chartRun; // its settings, sex and output
};

// The value of a chart option as one of its names' places, or -1.
int choiceOf(const QString& value, std::initializer_list<const char*> names) {
    int k = 0;
    for (const char* n : names) {
        if (value == QLatin1String(n)) return k;
        ++k;
    }
    return -1;
}

// Parses the arguments into options; returns an exit status when the run ends here (help,
// version, unusable arguments).
std::optional<int> parseArguments(const QStringList& args, Options& o) {
    QCommandLineParser p;
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    const QCommandLineOption record(QStringLiteral("record"), QString(), QStringLiteral("DATE"));
    const QCommandLineOption batch(QStringLiteral("batch"), QString());
    const QCommandLineOption correction(QStringLiteral("correction"), QString(),
                                        QStringLiteral("KIND"));
    const QCommandLineOption encoding(QStringLiteral("encoding"), QString(),
                                      QStringLiteral("ENCODING"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption jobs(QStringLiteral("jobs"), QString(), QStringLiteral("N"));
    const QCommandLineOption chart(QStringLiteral("chart"), QString());
    const QCommandLineOption sex(QStringLiteral("sex"), QString(), QStringLiteral("SEX"));
    const QCommandLineOption lateRat(QStringLiteral("late-rat"), QString(), QStringLiteral("S"));
    const QCommandLineOption clockFix(QStringLiteral("clock-fix"), QString(), QStringLiteral("K"));
    const QCommandLineOption longitude(QStringLiteral("longitude"), QString(),
                                       QStringLiteral("DEG"));
    const QCommandLineOption summerFix(QStringLiteral("summer-time-fix"), QString());
    const QCommandLineOption hidden(QStringLiteral("hidden-stems"), QString(), QStringLiteral("H"));
    const QCommandLineOption rounding(QStringLiteral("age-rounding"), QString(),
                                      QStringLiteral("R"));
    p.addOptions({help, version, record, batch, correction, encoding, format, jobs, chart, sex,
                  lateRat, clockFix, longitude, summerFix, hidden, rounding});
    p.addPositionalArgument(QStringLiteral("FILE"), QString(), QStringLiteral("[FILE]"));

    if (!p.parse(args)) return usageError(p.errorText());
    if (p.isSet(help)) return printOutput(QString::fromUtf8(japanese() ? kHelpJa : kHelpEn));
    if (p.isSet(version)) {
        // The version, and the build's git description when it was built from a checkout.
        const QString build = QStringLiteral(RUVO_GIT_DESCRIPTION);
        return printOutput(
            QStringLiteral("ruvo %1%2\n")
                .arg(QCoreApplication::applicationVersion(),
                     build.isEmpty() ? QString() : QStringLiteral(" (git %1)").arg(build)));
    }
    for (const QCommandLineOption* single : {&record, &correction, &encoding, &format, &jobs, &sex,
                                             &lateRat, &clockFix, &longitude, &hidden, &rounding}) {
        if (p.values(*single).size() > 1)
            return usageError(tr2("--%1 は 1 回だけ指定できます", "--%1 is given more than once")
                                  .arg(single->names().constLast()));
    }

    o.batch = p.isSet(batch);
    o.chart = p.isSet(chart);
    if (p.isSet(record)) o.record = p.value(record);
    if (o.chart) {
        if (o.record)
            return usageError(tr2("--record と --chart は一緒に使えません",
                                  "--record and --chart cannot be used together"));
        if (p.isSet(correction))
            return usageError(tr2("--chart は節入りの時刻で月を決めます。--correction は使えません",
                                  "--chart follows the 節 moments itself; --correction does not "
                                  "apply"));
        const QStringList rest = p.positionalArguments();
        if (!o.batch && rest.size() != 1)
            return usageError(tr2("--chart \"年 月 日 [時:分]\" と日付を 1 つ指定してください",
                                  "give one birth: --chart \"Y M D [HH:MM]\""));
        if (o.batch && rest.size() > 1)
            return usageError(
                tr2("余分な引数: %1", "unexpected argument: %1").arg(rest.constLast()));
        if (o.batch && !rest.isEmpty()) o.batchFile = rest.first();
        if (!o.batch) o.chartBirth = rest.first();
        cli::ChartRun& r = o.chartRun;
        struct Choice {
            const QCommandLineOption* option;
            std::initializer_list<const char*> names;
            std::function<void(int)> set;
        };
        const Choice choices[] = {
            {&sex,
             {"m", "f"},
             [&](int k) { r.sex = k == 0 ? chart::Sex::Male : chart::Sex::Female; }},
            {&lateRat,
             {"night", "day23", "same"},
             [&](int k) { r.settings.lateRat = static_cast<chart::LateRat>(k); }},
            {&clockFix,
             {"none", "local", "equation"},
             [&](int k) { r.settings.clockFix = static_cast<chart::ClockFix>(k); }},
            {&hidden,
             {"days", "time", "main"},
             [&](int k) { r.settings.hiddenCount = static_cast<chart::HiddenCount>(k); }},
            {&rounding,
             {"nearest", "down", "up"},
             [&](int k) { r.settings.ageRounding = static_cast<chart::AgeRounding>(k); }},
        };
        for (const Choice& c : choices) {
            if (!p.isSet(*c.option)) continue;
            const QString v = p.value(*c.option).toLower();
            const int k = choiceOf(v, c.names);
            if (k < 0) {
                QStringList names;
                for (const char* n : c.names)
                    names << QString::fromLatin1(n);
                return usageError(tr2("--%1 は %2 のどれかです: %3", "--%1 takes %2, not: %3")
                                      .arg(c.option->names().constLast(),
                                           names.join(QLatin1Char('/')), p.value(*c.option)));
            }
            c.set(k);
        }
        if (o.batch && p.isSet(sex))
            return usageError(tr2("--batch --chart では性別を各行に書きます (M|F)",
                                  "with --batch --chart each line names its sex (M|F)"));
        if (p.isSet(longitude)) {
            bool ok = false;
            const double lon = p.value(longitude).toDouble(&ok);
            if (!ok || !(lon >= -180 && lon <= 180)) // a NaN is not a longitude
                return usageError(tr2("--longitude は -180 から 180 の数です: %1",
                                      "--longitude takes a number from -180 to 180, not: %1")
                                      .arg(p.value(longitude)));
            r.settings.longitude = lon;
        }
        r.settings.summerTimeFix = p.isSet(summerFix);
        if (p.isSet(format)) {
            const QString v = p.value(format);
            if (v != QLatin1String("tsv"))
                return usageError(tr2("--chart の --format は tsv だけです: %1",
                                      "--format with --chart takes tsv only, not: %1")
                                      .arg(v));
            r.tsv = true;
        }
        if (p.isSet(encoding)) {
            const QString v = p.value(encoding).toLower();
            if (v == QLatin1String("cp932"))
                r.encoding = Encoding::Cp932;
            else if (v != QLatin1String("utf-8") && v != QLatin1String("utf8"))
                return usageError(tr2("--encoding は utf-8 か cp932 です: %1",
                                      "--encoding takes utf-8 or cp932, not: %1")
                                      .arg(p.value(encoding)));
        }
        return std::nullopt;
    }
    for (const QCommandLineOption* chartOnly :
         {&sex, &lateRat, &clockFix, &longitude, &summerFix, &hidden, &rounding}) {
        if (p.isSet(*chartOnly))
            return usageError(tr2("--%1 は --chart と一緒に使います", "--%1 goes with --chart")
                                  .arg(chartOnly->names().constLast()));
    }
    if (o.batch && o.record)
        return usageError(tr2("--record と --batch は一緒に使えません",
                              "--record and --batch cannot be used together"));
    if (!o.batch && !o.record)
        return usageError(tr2("--record 日付 か --batch [ファイル] を指定してください",
                              "give --record DATE or --batch [FILE]"));
    const QStringList rest = p.positionalArguments();
    if (rest.size() > (o.batch ? 1 : 0))
        return usageError(tr2("余分な引数: %1", "unexpected argument: %1").arg(rest.constLast()));
    if (o.batch && !rest.isEmpty()) o.batchFile = rest.first();

    if (p.isSet(correction)) {
        const QString v = p.value(correction);
        if (v == QLatin1String("none"))
            o.correction = Correction::None;
        else if (v == QLatin1String("month"))
            o.correction = Correction::Month;
        else if (v == QLatin1String("year"))
            o.correction = Correction::Year;
        else
            return usageError(tr2("--correction は none、month、year のどれかです: %1",
                                  "--correction takes none, month or year, not: %1")
                                  .arg(v));
    }
    if (p.isSet(encoding)) {
        const QString v = p.value(encoding).toLower();
        if (v == QLatin1String("utf-8") || v == QLatin1String("utf8"))
            o.encoding = Encoding::Utf8;
        else if (v == QLatin1String("cp932"))
            o.encoding = Encoding::Cp932;
        else
            return usageError(tr2("--encoding は utf-8 か cp932 です: %1",
                                  "--encoding takes utf-8 or cp932, not: %1")
                                  .arg(p.value(encoding)));
    }
    if (p.isSet(format)) {
        const QString v = p.value(format);
        const FormatChoice* found = nullptr;
        for (const FormatChoice& f : kFormats) {
            if (v == QLatin1String(f.name)) found = &f;
        }
        if (found == nullptr)
            return usageError(
                tr2("--format は record か tsv です: %1", "--format takes record or tsv, not: %1")
                    .arg(v));
        o.format = found->make;
    }
    if (p.isSet(jobs)) {
        bool ok = false;
        const uint n = p.value(jobs).toUInt(&ok);
        if (!ok || n < 1 || n > 256)
            return usageError(tr2("--jobs は 1 から 256 の数です: %1",
                                  "--jobs takes a number from 1 to 256, not: %1")
                                  .arg(p.value(jobs)));
        o.jobs = n;
    }
    return std::nullopt;
}

// --record DATE: one date, through the same formats as a batch of one line.
int runRecord(const Options& o) {
    DateRunner runner(o.correction);
    TextSink sink(o.encoding);
    const std::unique_ptr<ResultFormat> format = o.format();
    const std::u16string text = o.record->toStdU16String();
    const bool ok = runner.run(text);
    format->begin(sink);
    const std::u16string_view shown =
        std::u16string_view(text).substr(0, std::min(text.size(), HeadlessForm::kDateBoxMaxLength));
    format->write(sink, DateResult{0, shown, ok, runner.state(), runner.message()});
    try {
        writeAll(STDOUT_FILENO, sink.bytes().view());
    } catch (const IoFailure& e) {
        return outputFailed(e);
    }
    return ok ? kExitOk : kExitDateFailed;
}

// --chart "Y M D [HH:MM]": one birth's chart.
int runChart(const Options& o) {
    TextSink sink(o.chartRun.encoding);
    if (o.chartRun.tsv) sink.line(chart::tsvHeader());
    const bool ok = cli::writeChart(sink, o.chartBirth.toStdU16String(), o.chartRun, false);
    try {
        writeAll(STDOUT_FILENO, sink.bytes().view());
    } catch (const IoFailure& e) {
        return outputFailed(e);
    }
    return ok ? kExitOk : kExitDateFailed;
}

// --batch [FILE]: every line of the file or of standard input.
int runBatchMode(const Options& o) {
    const bool fromStdin = o.batchFile.isEmpty() || o.batchFile == QLatin1String("-");
    const QString name = fromStdin ? tr2("標準入力", "standard input") : o.batchFile;
    int fd = STDIN_FILENO;
    if (!fromStdin) {
        fd = ::open(o.batchPath.constData(), O_RDONLY | O_CLOEXEC);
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
    st.format = o.format;
    st.threads = o.jobs;
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return fail(
                tr2("%1 はフォルダです。日付を 1 行に 1 つずつ書いたファイルを指定してください",
                    "%1 is a folder; give a file with one date per line")
                    .arg(name));
        if (S_ISREG(info.st_mode)) st.inputSize = static_cast<uint64_t>(info.st_size);
    }
    st.progress = ::isatty(STDERR_FILENO) == 1;

    if (o.chart) {
        LineReader lines(fd);
        try {
            return cli::runChartBatch(lines, STDOUT_FILENO, o.chartRun) == 0 ? kExitOk
                                                                             : kExitDateFailed;
        } catch (const IoFailure& e) {
            if (lines.failed()) return inputFailed(name, e);
            return outputFailed(e);
        }
    }

    TextSink heading(o.encoding);
    o.format()->begin(heading);
    LineReader reader(fd);
    BatchTotals totals;
    try {
        writeAll(STDOUT_FILENO, heading.bytes().view());
    } catch (const IoFailure& e) {
        return outputFailed(e);
    }
    try {
        totals = runBatch(reader, STDOUT_FILENO, st);
    } catch (const IoFailure& e) {
        if (reader.failed()) return inputFailed(name, e);
        return outputFailed(e);
    }
    return totals.failed == 0 ? kExitOk : kExitDateFailed;
}

// The bytes of the argument that reads as text: a file name that is not UTF-8 is opened by
// the bytes it was given as, not by the replacement characters of its text.
QByteArray rawArgument(int argc, char* argv[], const QString& text) {
    for (int i = argc - 1; i > 0; --i) {
        if (QString::fromLocal8Bit(argv[i]) == text) return QByteArray(argv[i]);
    }
    return QFile::encodeName(text);
}

} // namespace

bool wantsCommandLine(int argc, char* argv[]) {
    if (argc < 2) return false;
    const std::string_view first = argv[1];
    for (const char* option : kCommandLineOptions) {
        const std::string_view o = option;
        if (first == o ||
            (first.size() > o.size() && first.substr(0, o.size()) == o && first[o.size()] == '='))
            return true;
    }
    return false;
}

int runCommandLine(int argc, char* argv[]) {
    // A closed standard stream is held by /dev/null opened the other way, so that nothing opened
    // later takes its number: output to a closed standard output fails (EBADF) instead of going
    // into some other file, and a closed standard input reads as a failure.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    }
    // A core application: no window system is needed, and no GUI platform plugin is loaded.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ruvo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RUVO_VERSION));
    Options o;
    if (const std::optional<int> status = parseArguments(QCoreApplication::arguments(), o))
        return *status;
    o.batchPath = rawArgument(argc, argv, o.batchFile);
    if (o.chart && !o.batch) return runChart(o);
    if (o.record) return runRecord(o);
    return runBatchMode(o);
}

} // namespace ruvo::cli
