#include "options.h"

#include <QLocale>
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>

namespace ruvo::cli {

namespace {

// Every long option, without its dashes; options that take a value take the next argument or
// the text after "=".
struct OptionName {
    const char* name;
    bool takesValue;
};
constexpr std::array<OptionName, 23> kOptions{{
    {"record", true},       {"batch", false},           {"correction", true},
    {"encoding", true},     {"format", true},           {"jobs", true},
    {"help", false},        {"version", false},         {"chart", false},
    {"sex", true},          {"late-rat", true},         {"clock-fix", true},
    {"longitude", true},    {"summer-time-fix", false}, {"hidden-stems", true},
    {"age-rounding", true}, {"no-header", false},       {"echo-input", false},
    {"strict", false},      {"reading-year", true},     {"pdf", true},
    {"months", true},       {"compat", false},
}};

// Qt's own options of a window program (QGuiApplication, the X11 platform): "--style" as much as
// "-style" belongs to the window.
constexpr std::array<std::string_view, 27> kQtOptions{"platform",
                                                      "platformpluginpath",
                                                      "platformtheme",
                                                      "plugin",
                                                      "qwindowgeometry",
                                                      "qwindowicon",
                                                      "qwindowtitle",
                                                      "reverse",
                                                      "session",
                                                      "style",
                                                      "stylesheet",
                                                      "widgetcount",
                                                      "display",
                                                      "geometry",
                                                      "title",
                                                      "name",
                                                      "visual",
                                                      "ncols",
                                                      "cmap",
                                                      "nograb",
                                                      "dograb",
                                                      "sync",
                                                      "qmljsdebugger",
                                                      "fn",
                                                      "font",
                                                      "im",
                                                      "inputstyle"};

const char* const kHelpJa = R"(使い方: ruvo --record 日付 [オプション]
        ruvo --batch [ファイル] [オプション]
        ruvo --chart "日付 [時:分]" [--sex m|f] [オプション]
        ruvo --batch [ファイル] --chart [オプション]
        ruvo --compat "日付 [時:分] [m|f]" "日付 [時:分] [m|f]" [オプション]
        ruvo --people import|export|backup ファイル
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
  --longitude 度         時刻補正の東経 (既定 135; --clock-fix local/equation と一緒に)
  --summer-time-fix      1948～1951年の夏時刻の期間は 1 時間引きます
  --hidden-stems 数え方  蔵干: days (既定、暦日数)、time (経過時間)、main (本気のみ)
  --age-rounding 端数    立運の端数: nearest (既定、四捨五入)、down (切り捨て)、up (切り上げ)
  --reading-year 年      --chart の鑑定年 (大運・年運の「現在」)。既定は今年、1900年より前の
                         生まれは 30 歳になる年
  --months 年           --chart の代わりにその年の月運 (寅月から 12 か月) を書きます
  --pdf ファイル         --chart の命式を印刷と同じ A4 1 枚の PDF に書きます (ディスプレイ不要)
  --compat               二人の相性: 二つの生年月日 (--chart と同じ形、時刻と性別は省略可) の
                         命式をくらべ、日干の通変星・干合・支の合冲刑害・空亡・五行を、相性
                         ウィンドウの「コピー」と同じテキストで書きます。--format tsv で
                         見出し行と 1 行 (点数はつけません)
  --no-header            tsv の見出し行を書きません (分けて計算した結果をつなぐとき)
  --echo-input           入力の行を、tsv では最初の列 input に、それ以外では各結果の
                         最初の行に書きます (日付の tsv は初めから列「入力」があります)
  --strict               「年 月 日」の形の実在の日付でない行は計算せず、失敗にします
                         (命式の行はいつもこの読み方です)
  --people 命令 ファイル 名簿 (命式 → 名簿) を扱います: import (CSV を読み込む。悪い行が
                         あれば何も入れません)、export (CSV に書き出す)、backup (写しを作る)
  --skip-bad             --people import で悪い行を飛ばして残りを入れます
  -h, --help             この説明を表示して終了します
  --version              版を表示して終了します

--batch の行にタブがあると、最後の列を日付として読み、その前の列はそのまま出力の行の
最初の列になります (ID などを結果と一緒に運べます)。オプションの値は大文字・小文字を
区別しません。

計算に失敗した日付は、結果の代わりにプログラムのエラー文 ("6  オーバーフローしました。"
など) になり、残りの日付の計算は続きます。--encoding cp932 で書けない文字のある行も
失敗になります (代わりのバイトは書きません)。入力が大きいときは、標準エラーが端末で
標準出力がその端末でなければ、進み具合を表示します。

終了コード: 0 すべて計算できた、1 計算に失敗した日付がある、
            2 引数が使えない・入力が読めない・出力が書けない

例:
  ruvo --record "1984 5 12"
  ruvo --record "1984 2 3" --correction year --encoding cp932 >> 結果.txt
  ruvo --batch 生年月日.txt --format tsv --encoding cp932 > 命式.tsv
  ruvo --chart "1984 5 12 23:30" --sex m
  ruvo --chart "1984 5 12 23:30" --sex m --pdf 命式.pdf
  ruvo --batch 出生.txt --chart --format tsv > 命式.tsv
  ruvo --compat "1984 5 12 23:30 f" "1985 11 23 m" --format tsv
)";

const char* const kHelpEn = R"(Usage: ruvo --record DATE [options]
       ruvo --batch [FILE] [options]
       ruvo --chart "DATE [HH:MM]" [--sex m|f] [options]
       ruvo --batch [FILE] --chart [options]
       ruvo --compat "DATE [HH:MM] [m|f]" "DATE [HH:MM] [m|f]" [options]
       ruvo --people import|export|backup FILE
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
  --longitude DEG      degrees east for the clock correction (default 135; goes with
                       --clock-fix local or equation)
  --summer-time-fix    take the hour off inside Japan's 1948–1951 summer time
  --hidden-stems HOW   hidden stems: days (default, calendar days), time (elapsed time),
                       main (main stem only)
  --age-rounding HOW   the luck pillars' start age: nearest (default), down, up
  --reading-year YEAR  the year --chart is read for (the current luck and yearly pillar);
                       default this year, or for a birth before 1900 the year of age 30
  --months YEAR        write the 月運 of YEAR (twelve months from the 寅 month) instead of
                       the --chart
  --pdf FILE           write the --chart page as the window prints it: one A4 PDF page (no
                       display needed)
  --compat             two people's 相性: the charts of two births (as --chart reads them,
                       time and sex optional) compared: the day stems' stars, 干合, the
                       branches' relations, 空亡 and 五行, as the 相性 window copies them;
                       --format tsv: a heading row and one row (no score is given)
  --no-header          no heading row in tsv output (for joining results computed in parts)
  --echo-input         write the input line as a first column input (tsv) or as the first
                       line of each result (the date tsv has its input column already)
  --strict             a line that is not a real date "Y M D" fails instead of being read
                       as the date box reads it (chart lines are always read this way)
  --people CMD FILE    the list of people (命式 → 名簿): import (a CSV file; nothing is
                       imported when a row is bad), export (to CSV), backup (a copy)
  --skip-bad           with --people import: leave the bad rows out and import the rest
  -h, --help           show this help and exit
  --version            show the version and exit

A --batch line with tabs is read as columns: the last is the date, and the ones before it
are written unchanged as the first columns of its output row (so an ID travels with its row).
Option values are read in any case.

A date whose calculation fails gives the program's error text in place of its result
("6  オーバーフローしました。"), and the other dates are still calculated. So does a line with
a character --encoding cp932 cannot write (no substitute bytes are written). With a large
input, standard error on a terminal and standard output not on that terminal, a progress bar
shows there.

Exit status: 0 every date calculated; 1 some date failed; 2 unusable arguments, an unreadable
input or a failed output.

Examples:
  ruvo --record "1984 5 12"
  ruvo --record "1984 2 3" --correction year --encoding cp932 >> results.txt
  ruvo --batch dates.txt --format tsv > pillars.tsv
  ruvo --chart "1984 5 12 23:30" --sex m
  ruvo --chart "1984 5 12 23:30" --sex m --pdf chart.pdf
  ruvo --batch births.txt --chart --format tsv > charts.tsv
  ruvo --compat "1984 5 12 23:30 f" "1985 11 23 m" --format tsv
)";

// One message in the language of the run.
class Messages {
public:
    explicit Messages(Language l) : ja_(l == Language::Japanese) {}
    QString operator()(const char* ja, const char* en) const {
        return QString::fromUtf8(ja_ ? ja : en);
    }

private:
    bool ja_;
};

const OptionName* findOption(QStringView name) {
    for (const OptionName& o : kOptions) {
        if (name == QLatin1String(o.name)) return &o;
    }
    return nullptr;
}

// The value of a choice as one of its names' places (any case), or -1.
int choiceOf(const QString& value, std::initializer_list<const char*> names) {
    int k = 0;
    for (const char* n : names) {
        if (value.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return k;
        ++k;
    }
    return -1;
}

ParseOutcome usage(QString message) {
    return ParseOutcome{ParseOutcome::Kind::Usage, std::move(message)};
}

} // namespace

Language systemLanguage() {
    return QLocale::system().language() == QLocale::Japanese ? Language::Japanese
                                                             : Language::English;
}

bool startsCommandLine(std::string_view argument) {
    if (argument == "-h") return true;
    if (argument.size() < 3 || argument.substr(0, 2) != "--") return false;
    std::string_view name = argument.substr(2);
    name = name.substr(0, name.find('='));
    for (std::string_view qt : kQtOptions) {
        if (name == qt) return false;
    }
    return true;
}

ParseOutcome parseOptions(const QStringList& arguments, Options& o, Language language) {
    const Messages tr(language);

    // Pass 1: the words into options and their values, and the positional arguments.
    std::map<QString, QStringList> given; // option name -> its values (empty strings for flags)
    QStringList positional;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (optionsEnded || a == QLatin1String("-") || !a.startsWith(QLatin1Char('-'))) {
            positional << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (a == QLatin1String("-h")) {
            given[QStringLiteral("help")] << QString();
            continue;
        }
        // "--name", "--name=value"; a single dash before a word is taken as two.
        const QString word = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype eq = word.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? word : word.left(eq);
        const OptionName* option = findOption(name);
        if (option == nullptr)
            return usage(tr("不明なオプション: %1", "unknown option: %1").arg(a));
        if (!option->takesValue) {
            if (eq >= 0)
                return usage(
                    tr("--%1 は値を取りません: %2", "--%1 takes no value: %2").arg(name, a));
            given[name] << QString();
            continue;
        }
        if (eq >= 0) {
            given[name] << word.mid(eq + 1);
        } else if (i + 1 < arguments.size()) {
            given[name] << arguments[++i];
        } else {
            return usage(tr("--%1 には値が要ります", "--%1 needs a value").arg(name));
        }
    }
    const auto isSet = [&](const char* name) { return given.count(QLatin1String(name)) > 0; };
    const auto value = [&](const char* name) { return given.at(QLatin1String(name)).constFirst(); };

    if (isSet("help")) return ParseOutcome{ParseOutcome::Kind::Help, {}};
    if (isSet("version")) return ParseOutcome{ParseOutcome::Kind::Version, {}};
    for (const auto& [name, values] : given) {
        if (findOption(name)->takesValue && values.size() > 1)
            return usage(
                tr("--%1 は 1 回だけ指定できます", "--%1 is given more than once").arg(name));
    }

    // Pass 2: every value checked, whatever the mode.
    struct Choice {
        const char* option;
        std::initializer_list<const char*> names;
        std::function<void(int)> set;
    };
    chart::Settings& cs = o.chartSettings;
    const Choice choices[] = {
        {"correction",
         {"none", "month", "year"},
         [&](int k) { o.correction = static_cast<Correction>(k); }},
        {"encoding",
         {"utf-8", "utf8", "cp932"},
         [&](int k) { o.encoding = k == 2 ? Encoding::Cp932 : Encoding::Utf8; }},
        {"format",
         {"record", "tsv"},
         [&](int k) { o.format = k == 0 ? OutputFormat::Record : OutputFormat::Tsv; }},
        {"sex", {"m", "f"}, [&](int k) { o.sex = k == 0 ? chart::Sex::Male : chart::Sex::Female; }},
        {"late-rat",
         {"night", "day23", "same"},
         [&](int k) { cs.lateRat = static_cast<chart::LateRat>(k); }},
        {"clock-fix",
         {"none", "local", "equation"},
         [&](int k) { cs.clockFix = static_cast<chart::ClockFix>(k); }},
        {"hidden-stems",
         {"days", "time", "main"},
         [&](int k) { cs.hiddenCount = static_cast<chart::HiddenCount>(k); }},
        {"age-rounding",
         {"nearest", "down", "up"},
         [&](int k) { cs.ageRounding = static_cast<chart::AgeRounding>(k); }},
    };
    for (const Choice& c : choices) {
        if (!isSet(c.option)) continue;
        const int k = choiceOf(value(c.option), c.names);
        if (k < 0) {
            QStringList names;
            for (const char* n : c.names)
                names << QString::fromLatin1(n);
            return usage(
                tr("--%1 は %2 のどれかです: %3", "--%1 takes %2, not: %3")
                    .arg(QLatin1String(c.option), names.join(QLatin1Char('/')), value(c.option)));
        }
        c.set(k);
    }
    if (isSet("jobs")) {
        bool ok = false;
        const uint n = value("jobs").toUInt(&ok);
        if (!ok || n < 1 || n > 256)
            return usage(tr("--jobs は 1 から 256 の数です: %1",
                            "--jobs takes a number from 1 to 256, not: %1")
                             .arg(value("jobs")));
        o.jobs = n;
    }
    if (isSet("longitude")) {
        bool ok = false;
        const double lon = value("longitude").toDouble(&ok);
        if (!ok || !(lon >= -180 && lon <= 180)) // a NaN is not a longitude
            return usage(tr("--longitude は -180 から 180 の数です: %1",
                            "--longitude takes a number from -180 to 180, not: %1")
                             .arg(value("longitude")));
        cs.longitude = lon;
    }
    if (isSet("reading-year")) {
        bool ok = false;
        const int y = value("reading-year").toInt(&ok);
        if (!ok || y < 1583 || y > 2300)
            return usage(tr("--reading-year は 1583 から 2300 の年です: %1",
                            "--reading-year takes a year from 1583 to 2300, not: %1")
                             .arg(value("reading-year")));
        o.readingYear = y;
    }
    if (isSet("months")) {
        bool ok = false;
        const int y = value("months").toInt(&ok);
        if (!ok || y < 1583 || y > 2198)
            return usage(tr("--months は 1583 から 2198 の年です: %1",
                            "--months takes a year from 1583 to 2198, not: %1")
                             .arg(value("months")));
        o.months = y;
    }
    if (isSet("pdf")) {
        if (value("pdf").isEmpty())
            return usage(tr("--pdf にはファイル名が要ります", "--pdf needs a file name"));
        o.pdfFile = value("pdf");
    }
    cs.summerTimeFix = isSet("summer-time-fix");
    o.header = !isSet("no-header");
    o.echoInput = isSet("echo-input");
    o.strict = isSet("strict");

    // Pass 3: the mode, and the options that do not go with it.
    const bool batch = isSet("batch");
    const bool chartMode = isSet("chart");
    const bool record = isSet("record");
    if (record) o.date = value("record");
    if (batch && record)
        return usage(tr("--record と --batch は一緒に使えません",
                        "--record and --batch cannot be used together"));
    if (chartMode && record)
        return usage(tr("--record と --chart は一緒に使えません",
                        "--record and --chart cannot be used together"));
    if (isSet("compat")) {
        for (const char* other : {"record", "batch", "chart", "correction", "sex", "reading-year",
                                  "pdf", "months", "echo-input", "strict", "jobs"}) {
            if (isSet(other))
                return usage(
                    tr("--%1 は --compat と一緒に使えません", "--%1 cannot be used with --compat")
                        .arg(QLatin1String(other)));
        }
        if (isSet("format") && o.format != OutputFormat::Tsv)
            return usage(tr("--compat の --format は tsv だけです: %1",
                            "--format with --compat takes tsv only, not: %1")
                             .arg(value("format")));
        if (isSet("longitude") && cs.clockFix == chart::ClockFix::None)
            return usage(tr("--longitude は --clock-fix local か equation と一緒に使います",
                            "--longitude goes with --clock-fix local or equation"));
        if (isSet("no-header") && o.format != OutputFormat::Tsv)
            return usage(tr("--no-header は --format tsv と一緒に使います",
                            "--no-header goes with --format tsv"));
        if (positional.size() != 2)
            return usage(tr("--compat \"年 月 日 [時:分] [m|f]\" と生年月日を 2 つ指定してください",
                            "give two births: --compat \"Y M D [HH:MM] [m|f]\" \"Y M D ...\""));
        o.mode = Mode::Compat;
        o.births = positional;
        return {};
    }
    if (chartMode) {
        if (isSet("correction"))
            return usage(tr("--chart は節入りの時刻で月を決めます。--correction は使えません",
                            "--chart follows the 節 moments itself; --correction does not "
                            "apply"));
        if (isSet("format") && o.format != OutputFormat::Tsv)
            return usage(tr("--chart の --format は tsv だけです: %1",
                            "--format with --chart takes tsv only, not: %1")
                             .arg(value("format")));
        if (batch && isSet("sex"))
            return usage(tr("--batch --chart では性別を各行に書きます (M|F)",
                            "with --batch --chart each line names its sex (M|F)"));
        if (isSet("pdf") && (batch || isSet("format")))
            return usage(
                tr("--pdf ファイル は --chart の 1 つの命式に使います (--batch、--format なし)",
                   "--pdf FILE goes with one --chart birth, without --batch or --format"));
        if (isSet("longitude") && cs.clockFix == chart::ClockFix::None)
            return usage(tr("--longitude は --clock-fix local か equation と一緒に使います",
                            "--longitude goes with --clock-fix local or equation"));
    } else {
        for (const char* chartOnly :
             {"sex", "late-rat", "clock-fix", "longitude", "summer-time-fix", "hidden-stems",
              "age-rounding", "reading-year", "pdf", "months"}) {
            if (isSet(chartOnly))
                return usage(tr("--%1 は --chart と一緒に使います", "--%1 goes with --chart")
                                 .arg(QLatin1String(chartOnly)));
        }
        if (!batch && !record)
            return usage(tr("--record 日付 か --batch [ファイル] を指定してください",
                            "give --record DATE or --batch [FILE]"));
    }
    if (isSet("no-header") && o.format != OutputFormat::Tsv)
        return usage(tr("--no-header は --format tsv と一緒に使います",
                        "--no-header goes with --format tsv"));

    if (chartMode && !batch) {
        if (positional.size() != 1)
            return usage(tr("--chart \"年 月 日 [時:分]\" と日付を 1 つ指定してください",
                            "give one birth: --chart \"Y M D [HH:MM]\""));
        o.mode = Mode::Chart;
        o.date = positional.first();
        return {};
    }
    if (positional.size() > (batch ? 1 : 0))
        return usage(tr("余分な引数: %1", "unexpected argument: %1").arg(positional.constLast()));
    if (batch && !positional.isEmpty()) o.batchFile = positional.first();
    o.mode = batch ? (chartMode ? Mode::ChartBatch : Mode::Batch) : Mode::Record;
    return {};
}

QString helpText(Language language) {
    return QString::fromUtf8(language == Language::Japanese ? kHelpJa : kHelpEn);
}

} // namespace ruvo::cli
