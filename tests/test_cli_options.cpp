// The command line's pieces that need no running program: the arguments read into options, the
// columns of an input line, the strict date check, the birth line of a chart, the corrections
// of a date against the window's keys, the CP932 guard of the output, and when a progress bar
// may be drawn.
#include "batch.h"
#include "chart_command.h"
#include "date_runner.h"
#include "headless_form.h"
#include "operations.h"
#include "options.h"
#include "result_formats.h"
#include "test_support.h"
#include "text_sink.h"

#include <QTest>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using namespace ruvo;
using namespace ruvo::cli;
using namespace ruvo::test;

namespace {

// What the command line writes of one calculated date: its TSV row and its record block.
QString written(std::u16string_view text, bool ok, const CalcState& s,
                std::u16string_view message) {
    // Both formats write into one sink, so a single string comparison covers the TSV row and the
    // record block together; UTF-8 holds any text, so nothing is refused for its encoding here.
    TextSink sink(Encoding::Utf8);
    // Each factory builds a fresh format object, and the result always carries index 0, so two
    // outputs differ only when the text, the flag, the state or the message differs.
    for (FormatFactory make : {makeTsvFormat, makeRecordFormat})
        make()->write(sink, DateResult{0, text, ok, s, message});
    // The sink's bytes are UTF-8, so they are decoded as UTF-8; the explicit size keeps any
    // embedded zero bytes in the string.
    return QString::fromUtf8(sink.bytes().view().data(),
                             static_cast<qsizetype>(sink.bytes().view().size()));
}

// The same after a user's keys in a window that has just started: the text typed into the date
// box, Enter, then F5 or F6.
QString byTheKeys(const std::u16string& text, Correction correction) {
    CalcState s;
    HeadlessForm f(s);
    // The window must be set up as at its start before any key; without this the form's state
    // would not match what a user sees when typing the first date.
    formLoadStart(s, f);
    f.setText(Ctl::TYMD, text);
    // Enter makes the date box read its text; a refused text leaves a message in LMsg, which the
    // later steps check.
    TYMD_KeyDown(s, f, KeyEnter, 0);
    // A correction is applied only when one was asked for, so Correction values other than Month
    // and Year leave the state as Enter left it.
    if (correction == Correction::Month) STIRM_Click(s, f);
    if (correction == Correction::Year) STIRY_Click(s, f);
    // The message is copied before ChRc runs, so the output reflects what Enter and the correction
    // key showed.
    const std::u16string message = f.textRef(Ctl::LMsg);
    // ChRc runs only when the form showed no message, so a refused text is written with the state
    // as the keys left it.
    if (message.empty()) ChRc(s);
    // The success flag is derived from the message alone: an empty LMsg counts as a calculated
    // date, and any text in it counts as a failure.
    return written(text, message.empty(), s, message);
}

// An open descriptor closed at the end of its scope.
struct Fd {
    // -1 marks a descriptor that was never opened, or that openpty or pipe left unset, so the
    // destructor closes nothing.
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

// QTest runs each private slot as one test; a slot named with _data supplies the rows that the
// slot of the same name without the suffix fetches with QFETCH.
class TestCliOptions : public QObject {
    Q_OBJECT
private slots:
    void usageErrors_data();
    void usageErrors();
    void valuesInAnyCase();
    void modesAndTheirValues();
    void messagesInTheUsersLanguage();
    void whichArgumentsStartTheCommandLine_data();
    void whichArgumentsStartTheCommandLine();
    void columnsOfALine();
    void realDates_data();
    void realDates();
    void birthLines_data();
    void birthLines();
    void correctionsAsTheKeysGiveThem();
    void unencodableTextNeverWritten();
    void progressOnlyOnItsOwnTerminal();
};

// Each row pairs arguments with a piece of the expected English message; matching a piece lets the
// rest of the wording change without breaking the test.
void TestCliOptions::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message"); // a part of the English message
    auto row = [](const char* name, const QStringList& args, const char* message) {
        QTest::newRow(name) << args << QString::fromUtf8(message);
    };
    // The unknown option is reported whether it comes after the mode flag or before it.
    row("unknown option", {"--batch", "--colour"}, "unknown option: --colour");
    row("unknown option first", {"--colour", "--batch"}, "unknown option: --colour");
    row("a value missing", {"--batch", "--jobs"}, "--jobs needs a value");
    row("a flag with a value", {"--batch=x"}, "--batch takes no value");
    // The separate-value spelling and the "=" spelling count as the same option, so giving one of
    // each is refused as a repeat.
    row("a value given twice", {"--batch", "--format", "tsv", "--format=tsv"}, "more than once");
    // Every value is checked whatever the mode.
    row("chart with jobs abc", {"--chart", "1984 5 12", "--jobs", "abc"}, "--jobs takes");
    row("chart with no threads", {"--chart", "1984 5 12", "--jobs", "0"}, "--jobs takes");
    row("batch chart with 257 threads", {"--batch", "--chart", "--jobs", "257"}, "--jobs takes");
    row("record with a bad sex", {"--record", "1984 5 12", "--sex", "x"}, "--sex takes m/f");
    row("chart with a bad encoding", {"--chart", "1984 5 12", "--encoding", "latin1"},
        "--encoding takes");
    row("chart with a bad correction", {"--chart", "1984 5 12", "--correction", "sideways"},
        "--correction takes");
    // A longitude needs a clock fix other than none; the next row shows that NONE in capitals is
    // still none.
    row("longitude without a clock fix", {"--chart", "1984 5 12 10:00", "--longitude", "139.5"},
        "--longitude goes with --clock-fix");
    row("longitude with clock fix none",
        {"--chart", "1984 5 12", "--clock-fix", "NONE", "--longitude", "139.5"},
        "--longitude goes with --clock-fix");
    // 181 lies past the largest longitude east, so it is refused even with a clock fix that
    // accepts a longitude.
    row("a longitude out of range",
        {"--chart", "1984 5 12", "--clock-fix", "local", "--longitude", "181"},
        "--longitude takes");
    row("no header without tsv", {"--batch", "--no-header"}, "--no-header goes with --format tsv");
    row("a chart option without the chart", {"--batch", "--late-rat", "day23"},
        "--late-rat goes with --chart");
    // Chart output has only the TSV form, so asking for the record format is a usage error.
    row("chart in the record format", {"--chart", "1984 5 12", "--format", "record"},
        "takes tsv only");
    row("chart without a birth", {"--chart"}, "give one birth");
    // --strict names no mode, so the parser asks for --record DATE or --batch [FILE].
    row("nothing to do", {"--strict"}, "give --record DATE or --batch [FILE]");
}

void TestCliOptions::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    Options o;
    // English messages are requested so that the English fragments in the rows can match.
    const ParseOutcome r = parseOptions(args, o, Language::English);
    QCOMPARE(r.kind, ParseOutcome::Kind::Usage);
    // On failure the actual message is printed, which shows how the wording drifted.
    QVERIFY2(r.message.contains(message), qPrintable(r.message));
}

// Values are matched without regard to case: TSV, Year, CP932, F, DAY23, Equation, MAIN and Up are
// all accepted.
void TestCliOptions::valuesInAnyCase() {
    Options o;
    const ParseOutcome r = parseOptions({"--batch", "--format", "TSV", "--correction", "Year",
                                         "--encoding", "CP932", "--jobs", "3"},
                                        o, Language::English);
    QCOMPARE(r.kind, ParseOutcome::Kind::Run);
    QCOMPARE(o.format, OutputFormat::Tsv);
    QCOMPARE(o.correction, Correction::Year);
    QCOMPARE(o.encoding, Encoding::Cp932);
    // The job count is stored unsigned, hence the 3u literal.
    QCOMPARE(o.jobs, 3u);

    Options c;
    // Unlike --record, --chart refuses an "=" value; the birth must come as its own argument.
    QCOMPARE(parseOptions({"--chart=1984 5 12 10:00", "--sex", "F", "--late-rat", "DAY23",
                           "--clock-fix", "Equation", "--longitude", "139.5", "--hidden-stems",
                           "MAIN", "--age-rounding", "Up"},
                          c, Language::English)
                 .kind,
             ParseOutcome::Kind::Usage); // --chart takes no value: the birth is an argument
    // The same settings with the birth as a separate argument parse as a run, and the fields below
    // hold what they mapped to.
    QCOMPARE(parseOptions({"--chart", "1984 5 12 10:00", "--sex", "F", "--late-rat", "DAY23",
                           "--clock-fix", "Equation", "--longitude", "139.5", "--hidden-stems",
                           "MAIN", "--age-rounding", "Up"},
                          c, Language::English)
                 .kind,
             ParseOutcome::Kind::Run);
    QCOMPARE(c.sex, chart::Sex::Female);
    // The enum values expected here are the ones the parser gives for DAY23, Equation and MAIN.
    QCOMPARE(c.chartSettings.lateRat, chart::LateRat(1));
    QCOMPARE(c.chartSettings.clockFix, chart::ClockFix(2));
    QCOMPARE(c.chartSettings.longitude, 139.5);
    QCOMPARE(c.chartSettings.hiddenCount, chart::HiddenCount(2));
    QCOMPARE(c.chartSettings.ageRounding, chart::AgeRounding::Up);
}

void TestCliOptions::modesAndTheirValues() {
    struct Case {
        QStringList args;
        Mode mode;
        QString date, file;
    };
    // "-" is kept as the batch file name, "--" lets a name beginning with a dash through, and
    // --chart with --batch selects ChartBatch rather than either mode alone.
    const Case cases[] = {
        {{"--record", "1984 5 12"}, Mode::Record, "1984 5 12", {}},
        {{"--record=1984 5 12"}, Mode::Record, "1984 5 12", {}},
        {{"--batch", "list.txt"}, Mode::Batch, {}, "list.txt"},
        {{"--batch", "-"}, Mode::Batch, {}, "-"},
        {{"--batch", "--", "-odd name"}, Mode::Batch, {}, "-odd name"},
        {{"--chart", "1984 5 12 10:00"}, Mode::Chart, "1984 5 12 10:00", {}},
        {{"--chart", "--batch", "births.txt"}, Mode::ChartBatch, {}, "births.txt"},
    };
    for (const Case& c : cases) {
        // A fresh Options for each case keeps values from an earlier case out of the comparisons.
        Options o;
        QCOMPARE(parseOptions(c.args, o, Language::English).kind, ParseOutcome::Kind::Run);
        QCOMPARE(o.mode, c.mode);
        QCOMPARE(o.date, c.date);
        QCOMPARE(o.batchFile, c.file);
    }
    Options o;
    // --no-header is accepted here because --format tsv is given, the pairing that usageErrors
    // requires.
    QCOMPARE(parseOptions({"--batch", "--format", "tsv", "--no-header", "--echo-input", "--strict"},
                          o, Language::English)
                 .kind,
             ParseOutcome::Kind::Run);
    QVERIFY(!o.header);
    QVERIFY(o.echoInput);
    QVERIFY(o.strict);
    // Help wins over the rest; an unknown option still comes first.
    QCOMPARE(parseOptions({"--batch", "--help"}, o, Language::English).kind,
             ParseOutcome::Kind::Help);
    // The unknown option is reported before --help is acted on, even though --help comes later in
    // the list.
    QCOMPARE(parseOptions({"--nope", "--help"}, o, Language::English).kind,
             ParseOutcome::Kind::Usage);
}

void TestCliOptions::messagesInTheUsersLanguage() {
    Options o;
    const QStringList args{"--batch", "--jobs"};
    // The same usage errors as in English, now worded in Japanese.
    QCOMPARE(parseOptions(args, o, Language::Japanese).message,
             QStringLiteral("--jobs には値が要ります"));
    QCOMPARE(parseOptions({"--colour"}, o, Language::Japanese).message,
             QStringLiteral("不明なオプション: --colour"));
    // The help text starts with its Japanese usage line, and the English help lists --no-header.
    QVERIFY(helpText(Language::Japanese).startsWith(QStringLiteral("使い方: ruvo")));
    QVERIFY(helpText(Language::English).contains(QStringLiteral("--no-header")));
}

// Per the rows, known options (with or without a value), -h and unknown long options start the
// command line, while Qt's own options in either dash form or with a value, plain words and a bare
// "--" do not.
void TestCliOptions::whichArgumentsStartTheCommandLine_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("commandLine");
    QTest::newRow("a known option") << "--record" << true;
    QTest::newRow("a known option with its value") << "--format=tsv" << true;
    QTest::newRow("-h") << "-h" << true;
    QTest::newRow("an unknown long option") << "--colour" << true;
    QTest::newRow("Qt's option, one dash") << "-platform" << false;
    QTest::newRow("Qt's option, two dashes") << "--platform" << false;
    QTest::newRow("Qt's option with its value") << "--style=fusion" << false;
    QTest::newRow("a plain word") << "dates.txt" << false;
    QTest::newRow("two dashes alone") << "--" << false;
}

void TestCliOptions::whichArgumentsStartTheCommandLine() {
    QFETCH(QString, argument);
    QFETCH(bool, commandLine);
    // startsCommandLine takes a std::string, so the QString argument is converted first.
    QCOMPARE(startsCommandLine(argument.toStdString()), commandLine);
}

// Per these cases, everything up to and including the last tab is the prefix, and what follows is
// the date; a line without a tab has an empty prefix.
void TestCliOptions::columnsOfALine() {
    const InputColumns plain = splitColumns(u"1984 5 12");
    QVERIFY(plain.prefix.empty());
    QVERIFY(plain.date == u"1984 5 12");
    const InputColumns two = splitColumns(u"id7\tTanaka\t1984 5 12");
    QVERIFY(two.prefix == u"id7\tTanaka\t");
    QVERIFY(two.date == u"1984 5 12");
    // An empty first column still yields a prefix of one tab, so the empty id column is kept in
    // the output.
    const InputColumns emptyFirst = splitColumns(u"\t1984 5 12");
    QVERIFY(emptyFirst.prefix == u"\t");
}

void TestCliOptions::realDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("real");
    QTest::newRow("plain") << "1984 5 12" << true;
    QTest::newRow("blanks around and between") << "  1984 5  12 " << true;
    QTest::newRow("leading zeros") << "1984 05 012" << true;
    // Unlike the birth-line parser below, the strict check refuses a full-width blank between the
    // numbers.
    QTest::newRow("a full-width blank, which ends the date box's reading")
        << "1984\u30005 12" << false;
    QTest::newRow("29 February of a leap year") << "2000 2 29" << true;
    // 1900 is divisible by 100 but not by 400, so its February has 28 days and the 29th is
    // refused.
    QTest::newRow("29 February of a century") << "1900 2 29" << false;
    QTest::newRow("30 February") << "1984 2 30" << false;
    QTest::newRow("31 April") << "1984 4 31" << false;
    QTest::newRow("month 13") << "1984 13 1" << false;
    QTest::newRow("day 0") << "1984 5 0" << false;
    // A negative year is accepted, but a negative month is not.
    QTest::newRow("a negative year") << "-1 12 31" << true;
    QTest::newRow("a negative month") << "1984 -5 12" << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("ISO form") << "1984-05-12" << false;
    QTest::newRow("Japanese form") << "1984年5月12日" << false;
    QTest::newRow("slashes") << "1984/5/12" << false;
    QTest::newRow("two numbers") << "1984 5" << false;
    QTest::newRow("four numbers") << "1984 5 12 1" << false;
    QTest::newRow("empty") << "" << false;
    // A year too large for 32 bits is refused rather than wrapped.
    QTest::newRow("a year past 32 bits") << "99999999999 5 12" << false;
}

void TestCliOptions::realDates() {
    QFETCH(QString, text);
    QFETCH(bool, real);
    QCOMPARE(isRealDate(u16(text)), real);
}

// The birth parser is looser about blanks than the strict date check: full-width blanks, runs of
// blanks, and line breaks next to a number are all skipped.
void TestCliOptions::birthLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("allowSex");
    // "Y M D H:MM sex" as read; empty: the line is refused with the form's message. The hour
    // and the minute are -1 without a time; the sex is -, M or F.
    QTest::addColumn<QString>("read");
    auto row = [](const char* name, const QString& text, bool allowSex, const char* read) {
        QTest::newRow(name) << text << allowSex << QString::fromUtf8(read);
    };
    row("a date", "1984 5 12", false, "1984 5 12 -1:-1 -");
    row("full-width blanks and runs of blanks", "\u3000 1984\u3000\u3000 5  12 ", false,
        "1984 5 12 -1:-1 -");
    // A plus sign is dropped and leading zeros are ignored: "+1984 -05 0012" reads as year 1984,
    // month -5, day 12, with no range check on the month.
    row("signs and leading zeros", "+1984 -05 0012", false, "1984 -5 12 -1:-1 -");
    row("tabs and line breaks around a number", "\t1984\r 5 12\n", false, "1984 5 12 -1:-1 -");
    row("a byte-order mark before the text", "\uFEFF1984 5 12", false, "1984 5 12 -1:-1 -");
    // The lowest 32-bit year is accepted, while one past the highest is refused, so the year must
    // fit a signed 32-bit value.
    row("the lowest year of 32 bits", "-2147483648 1 1", false, "-2147483648 1 1 -1:-1 -");
    row("a year past 32 bits", "2147483648 1 1", false, "");
    // Tabs around the numbers are skipped, but a tab alone does not separate two numbers.
    row("a tab between two numbers", "1984\t5 12", false, "");
    row("full-width digits", "\uFF11\uFF19\uFF18\uFF14 5 12", false, "");
    row("a decimal point", "1984 5 12.0", false, "");
    row("a sign alone", "1984 + 12", false, "");
    row("a blank after the sign", "1984 - 5 12", false, "");
    row("a hexadecimal number", "0x7C0 5 12", false, "");
    row("two numbers", "1984 5", false, "");
    row("empty", "", false, "");
    // The hour may have one digit, while the minute needs exactly two: "9:05" reads as 9 and 5,
    // and "10:5" is refused.
    row("a time", "1984 5 12 9:05", false, "1984 5 12 9:5 -");
    // The time is not range-checked, so 24:60 is read exactly as written.
    row("a time out of the day, read as written", "1984 5 12 24:60", false, "1984 5 12 24:60 -");
    row("a time without its second minute digit", "1984 5 12 10:5", false, "");
    row("a time with seconds", "1984 5 12 10:05:00", false, "");
    row("a time with full-width digits", "1984 5 12 \uFF11\uFF10:00", false, "");
    // A sex is read only when allowSex is true, and only after any time; the letters m/M/F and the
    // kanji are accepted, while a word or a full-width letter is refused.
    row("a time and a sex", "1984 5 12 23:30 m", true, "1984 5 12 23:30 M");
    row("a sex in kanji", "1984 5 12 女", true, "1984 5 12 -1:-1 F");
    row("a sex in capitals", "1984 5 12 F", true, "1984 5 12 -1:-1 F");
    row("a sex where none may be given", "1984 5 12 M", false, "");
    row("a full-width letter for the sex", "1984 5 12 \uFF2D", true, "");
    row("a word for the sex", "1984 5 12 male", true, "");
    row("the sex before the time", "1984 5 12 M 10:00", true, "");
    row("two sexes", "1984 5 12 M F", true, "");
    row("two times", "1984 5 12 10:00 11:00", true, "");
    row("a sixth part", "1984 5 12 10:00 M x", true, "");
}

void TestCliOptions::birthLines() {
    QFETCH(QString, text);
    QFETCH(bool, allowSex);
    QFETCH(QString, read);
    // error starts non-empty so the test can prove that parseBirth clears it on success and
    // replaces it on failure.
    std::u16string error = u"left over";
    const std::optional<chart::Birth> b = parseBirth(u16(text), allowSex, error);
    if (read.isEmpty()) {
        QVERIFY(!b);
        // Every refusal gives the same message, whatever part of the line failed.
        QCOMPARE(qs(error), QStringLiteral("命式: 「年 月 日 [時:分] [M|F]」の形で書いてください"));
        return;
    }
    QVERIFY(b);
    QVERIFY(error.empty());
    // A sex that is neither male nor female prints as '-', matching the rows that give none.
    const char sex = b->sex == chart::Sex::Male ? 'M' : b->sex == chart::Sex::Female ? 'F' : '-';
    // A missing hour or minute prints as -1 through value_or, which produces the "-1:-1" in the
    // expected strings.
    QCOMPARE(QStringLiteral("%1 %2 %3 %4:%5 %6")
                 .arg(b->year)
                 .arg(b->month)
                 .arg(b->day)
                 .arg(b->hour.value_or(-1))
                 .arg(b->minute.value_or(-1))
                 .arg(QLatin1Char(sex)),
             read);
}

// The command line's DateRunner must write exactly what the window writes after the same keys, for
// every text below and for both corrections.
void TestCliOptions::correctionsAsTheKeysGiveThem() {
    // Every day of the years the solar-term rows cover, then texts the date box reads oddly:
    // numbers beyond 32 bits (the reader keeps the number before), months outside 1..12, dates
    // whose pass overflows, texts with other characters.
    std::vector<std::u16string> texts;
    // These are the years the solar-term rows cover.
    for (int32_t y = 1583; y <= 2199; ++y) {
        for (int32_t m = 1; m <= 12; ++m) {
            // Month lengths other than February come from this formula: m=1 gives 30+(1%2)=31, m=4
            // gives 30, m=8 gives 30+((8+1)%2)=31, m=9 gives 30+(10%2)=30, and m=12 gives 31.
            const int32_t days = m == 2 ? februaryDays(y) : 30 + ((m + m / 8) % 2);
            for (int32_t d = 1; d <= days; ++d)
                texts.push_back(u16(QStringLiteral("%1 %2 %3").arg(y).arg(m).arg(d)));
        }
    }
    // These odd texts cover the edges of the valid range, numbers wider than 32 bits, blanks,
    // signs, other separators and trailing words.
    for (const char16_t* odd : {u"1985 2 3",
                                u"99999999999 5 12",
                                u"1984 13 1",
                                u"1985 2 4",
                                u"1984 0 1",
                                u"1984 2 30",
                                u"1984 05 012",
                                u"  1984  5 12  ",
                                u"  1984  5 12  extra",
                                u"",
                                u"1984/5/12",
                                u"0 1 1",
                                u"-1 12 31",
                                u"2200 1 5",
                                u"1582 12 31",
                                u"5885100 1 1",
                                u"-2147483648 1 1",
                                u"-178956971 1 1",
                                u"1984 2147483647 1",
                                u"1984 1 99999999999",
                                u"1984\u30005 12",
                                u"+1984 5 12",
                                u"1984.5 5 12"}) {
        texts.emplace_back(odd);
    }
    // The runner is created once per correction and reused for every text, while byTheKeys starts
    // a new window each time; any state a runner carries from one line to the next therefore shows
    // up as a difference.
    for (const Correction correction : {Correction::Month, Correction::Year}) {
        // One runner through all of them, as a worker of a batch takes its lines.
        DateRunner runner(correction);
        // Only the first differing text is kept in full; the rest are only counted.
        size_t differing = 0;
        QString first;
        for (const std::u16string& t : texts) {
            const bool ok = runner.run(t);
            const QString got = written(t, ok, runner.state(), runner.message());
            const QString want = byTheKeys(t, correction);
            // The post-increment stores first only when the count was zero before this mismatch.
            if (got != want && differing++ == 0) first = qs(t) + u'\n' + got + u'\n' + want;
        }
        // On failure the message shows the count, then the first text with the runner's output and
        // the window's output.
        QVERIFY2(differing == 0, qPrintable(QString::number(differing) + u' ' + first));
    }
}

void TestCliOptions::unencodableTextNeverWritten() {
    CalcState s;
    // ChRc on a fresh state provides a calculated result to write.
    ChRc(s);
    // A TSV row whose input CP932 cannot hold: the row says so, and its cells stay in place.
    TextSink sink(Encoding::Cp932);
    const std::unique_ptr<ResultFormat> tsv = makeTsvFormat();
    // A text that CP932 can hold is written normally, and writeEncodable reports true.
    QVERIFY(writeEncodable(*tsv, sink, DateResult{0, u"1984 5 12", true, s, u""}));
    QVERIFY(
        !writeEncodable(*tsv, sink, DateResult{1, u"é ♥ 😀 1984 5 12", true, s, u"", u"id\tx\t"}));
    QStringDecoder fromCp932("CP932");
    const QString text =
        fromCp932(QByteArray(sink.bytes().view().data(), qsizetype(sink.bytes().view().size())));
    // No replacement character after decoding shows that no byte sequence CP932 cannot map was
    // written.
    QVERIFY(!text.contains(QChar(0xFFFD)));
    const QStringList rows = text.split(QStringLiteral("\r\n"));
    // Rows end in CRLF, so the last line end leaves an empty third part.
    QCOMPARE(rows.size(), 3); // the good row, the failed one, nothing after the last line end
    const QStringList failedRow = rows[1].split(QLatin1Char('\t'));
    // The failed row keeps its 2 prefix cells plus 19 result cells, so the columns stay in place.
    QCOMPARE(failedRow.size(), 2 + 19);
    // The prefix cells and the input cell are blank: none of the row's own text is written, not
    // even its prefix, which CP932 could hold.
    QVERIFY(failedRow[0].isEmpty() && failedRow[1].isEmpty() && failedRow[2].isEmpty());
    QCOMPARE(failedRow.last(), qs(unencodableMessage()));
    QVERIFY(!sink.bytes().view().empty() &&
            sink.bytes().view().find("\xFC\xFC") == std::string_view::npos);

    // A chart whose birth text cannot be held fails the same way; the ▶ marks become ★.
    ChartRun run;
    run.encoding = Encoding::Cp932;
    run.sex = chart::Sex::Male;
    run.echoInput = true;
    TextSink chartSink(Encoding::Cp932);
    // The heart in the birth text cannot be held in CP932, so writeChart reports false even though
    // echoInput would otherwise repeat the text.
    QVERIFY(!writeChart(chartSink, u"1984 5 12 10:00 ♥", run, false));
    // The failed chart writes nothing but the unencodable message, framed by CRLF line ends.
    QCOMPARE(fromCp932(QByteArray(chartSink.bytes().view().data(),
                                  qsizetype(chartSink.bytes().view().size()))),
             QStringLiteral("\r\n") + qs(unencodableMessage()) + QStringLiteral("\r\n"));
    // The sink is cleared so that the second chart's bytes are decoded on their own.
    chartSink.bytes().clear();
    const bool charted = writeChart(chartSink, u"1984 5 12 10:00", run, false);
    const QString chartText = fromCp932(
        QByteArray(chartSink.bytes().view().data(), qsizetype(chartSink.bytes().view().size())));
    QVERIFY2(charted, qPrintable(chartText));
    // With CP932 output the ★ marks appear in place of ▶, and no replacement characters appear.
    QVERIFY(chartText.contains(QStringLiteral("★")));
    QVERIFY(!chartText.contains(QChar(0xFFFD)));
}

// progressWanted is given the results descriptor first and the progress bar's descriptor second,
// as the cases below show.
void TestCliOptions::progressOnlyOnItsOwnTerminal() {
    Fd master1, slave1, master2, slave2, pipeRead, pipeWrite;
    // Without pseudo-terminals the test cannot run, so it is skipped rather than failed.
    if (::openpty(&master1.fd, &slave1.fd, nullptr, nullptr, nullptr) != 0 ||
        ::openpty(&master2.fd, &slave2.fd, nullptr, nullptr, nullptr) != 0)
        QSKIP("no pseudo-terminals here");
    int p[2];
    QVERIFY(::pipe(p) == 0);
    pipeRead.fd = p[0];
    pipeWrite.fd = p[1];
    QVERIFY(!progressWanted(slave1.fd, slave1.fd)); // the results on the same terminal
    // Reopening the terminal by its name gives a second descriptor to the same device; O_NOCTTY
    // keeps it from becoming the test's controlling terminal.
    const int again = ::open(::ttyname(slave1.fd), O_RDWR | O_NOCTTY);
    QVERIFY(again >= 0);
    // The reopened descriptor is wrapped so it is closed along with the others.
    Fd sameTerminal{again};
    QVERIFY(!progressWanted(sameTerminal.fd, slave1.fd)); // the same terminal opened twice
    QVERIFY(progressWanted(pipeWrite.fd, slave1.fd));     // results into a pipe
    QVERIFY(progressWanted(slave2.fd, slave1.fd));        // results on another terminal
    QVERIFY(!progressWanted(slave1.fd, pipeWrite.fd));    // no terminal for the bar
}

// QTEST_GUILESS_MAIN builds a main that runs these tests with a QCoreApplication, so no display is
// needed.
QTEST_GUILESS_MAIN(TestCliOptions)
#include "test_cli_options.moc"
