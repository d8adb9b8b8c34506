// The command line's pieces that need no running program: the arguments read into options, the
// columns of an input line, the strict date check, the CP932 guard of the output, and when a
// progress bar may be drawn.
#include "batch.h"
#include "chart_command.h"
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

// An open descriptor closed at the end of its scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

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
    void unencodableTextNeverWritten();
    void progressOnlyOnItsOwnTerminal();
};

void TestCliOptions::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message"); // a part of the English message
    auto row = [](const char* name, const QStringList& args, const char* message) {
        QTest::newRow(name) << args << QString::fromUtf8(message);
    };
    row("unknown option", {"--batch", "--colour"}, "unknown option: --colour");
    row("unknown option first", {"--colour", "--batch"}, "unknown option: --colour");
    row("a value missing", {"--batch", "--jobs"}, "--jobs needs a value");
    row("a flag with a value", {"--batch=x"}, "--batch takes no value");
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
    row("longitude without a clock fix", {"--chart", "1984 5 12 10:00", "--longitude", "139.5"},
        "--longitude goes with --clock-fix");
    row("longitude with clock fix none",
        {"--chart", "1984 5 12", "--clock-fix", "NONE", "--longitude", "139.5"},
        "--longitude goes with --clock-fix");
    row("a longitude out of range",
        {"--chart", "1984 5 12", "--clock-fix", "local", "--longitude", "181"},
        "--longitude takes");
    row("no header without tsv", {"--batch", "--no-header"}, "--no-header goes with --format tsv");
    row("a chart option without the chart", {"--batch", "--late-rat", "day23"},
        "--late-rat goes with --chart");
    row("chart in the record format", {"--chart", "1984 5 12", "--format", "record"},
        "takes tsv only");
    row("chart without a birth", {"--chart"}, "give one birth");
    row("nothing to do", {"--strict"}, "give --record DATE or --batch [FILE]");
}

void TestCliOptions::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    Options o;
    const ParseOutcome r = parseOptions(args, o, Language::English);
    QCOMPARE(r.kind, ParseOutcome::Kind::Usage);
    QVERIFY2(r.message.contains(message), qPrintable(r.message));
}

void TestCliOptions::valuesInAnyCase() {
    Options o;
    const ParseOutcome r = parseOptions({"--batch", "--format", "TSV", "--correction", "Year",
                                         "--encoding", "CP932", "--jobs", "3"},
                                        o, Language::English);
    QCOMPARE(r.kind, ParseOutcome::Kind::Run);
    QCOMPARE(o.format, OutputFormat::Tsv);
    QCOMPARE(o.correction, Correction::Year);
    QCOMPARE(o.encoding, Encoding::Cp932);
    QCOMPARE(o.jobs, 3u);

    Options c;
    QCOMPARE(parseOptions({"--chart=1984 5 12 10:00", "--sex", "F", "--late-rat", "DAY23",
                           "--clock-fix", "Equation", "--longitude", "139.5", "--hidden-stems",
                           "MAIN", "--age-rounding", "Up"},
                          c, Language::English)
                 .kind,
             ParseOutcome::Kind::Usage); // --chart takes no value: the birth is an argument
    QCOMPARE(parseOptions({"--chart", "1984 5 12 10:00", "--sex", "F", "--late-rat", "DAY23",
                           "--clock-fix", "Equation", "--longitude", "139.5", "--hidden-stems",
                           "MAIN", "--age-rounding", "Up"},
                          c, Language::English)
                 .kind,
             ParseOutcome::Kind::Run);
    QCOMPARE(c.sex, chart::Sex::Female);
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
        Options o;
        QCOMPARE(parseOptions(c.args, o, Language::English).kind, ParseOutcome::Kind::Run);
        QCOMPARE(o.mode, c.mode);
        QCOMPARE(o.date, c.date);
        QCOMPARE(o.batchFile, c.file);
    }
    Options o;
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
    QCOMPARE(parseOptions({"--nope", "--help"}, o, Language::English).kind,
             ParseOutcome::Kind::Usage);
}

void TestCliOptions::messagesInTheUsersLanguage() {
    Options o;
    const QStringList args{"--batch", "--jobs"};
    QCOMPARE(parseOptions(args, o, Language::Japanese).message,
             QStringLiteral("--jobs には値が要ります"));
    QCOMPARE(parseOptions({"--colour"}, o, Language::Japanese).message,
             QStringLiteral("不明なオプション: --colour"));
    QVERIFY(helpText(Language::Japanese).startsWith(QStringLiteral("使い方: ruvo")));
    QVERIFY(helpText(Language::English).contains(QStringLiteral("--no-header")));
}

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
    QCOMPARE(startsCommandLine(argument.toStdString()), commandLine);
}

void TestCliOptions::columnsOfALine() {
    const InputColumns plain = splitColumns(u"1984 5 12");
    QVERIFY(plain.prefix.empty());
    QVERIFY(plain.date == u"1984 5 12");
    const InputColumns two = splitColumns(u"id7\tTanaka\t1984 5 12");
    QVERIFY(two.prefix == u"id7\tTanaka\t");
    QVERIFY(two.date == u"1984 5 12");
    const InputColumns emptyFirst = splitColumns(u"\t1984 5 12");
    QVERIFY(emptyFirst.prefix == u"\t");
}

void TestCliOptions::realDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("real");
    QTest::newRow("plain") << "1984 5 12" << true;
    QTest::newRow("blanks around and between") << "  1984 5  12 " << true;
    QTest::newRow("leading zeros") << "1984 05 012" << true;
    QTest::newRow("a full-width blank, which ends the date box's reading")
        << "1984\u30005 12" << false;
    QTest::newRow("29 February of a leap year") << "2000 2 29" << true;
    QTest::newRow("29 February of a century") << "1900 2 29" << false;
    QTest::newRow("30 February") << "1984 2 30" << false;
    QTest::newRow("31 April") << "1984 4 31" << false;
    QTest::newRow("month 13") << "1984 13 1" << false;
    QTest::newRow("day 0") << "1984 5 0" << false;
    QTest::newRow("a negative year") << "-1 12 31" << true;
    QTest::newRow("a negative month") << "1984 -5 12" << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("ISO form") << "1984-05-12" << false;
    QTest::newRow("Japanese form") << "1984年5月12日" << false;
    QTest::newRow("slashes") << "1984/5/12" << false;
    QTest::newRow("two numbers") << "1984 5" << false;
    QTest::newRow("four numbers") << "1984 5 12 1" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a year past 32 bits") << "99999999999 5 12" << false;
}

void TestCliOptions::realDates() {
    QFETCH(QString, text);
    QFETCH(bool, real);
    QCOMPARE(isRealDate(u16(text)), real);
}

void TestCliOptions::unencodableTextNeverWritten() {
    CalcState s;
    ChRc(s);
    // A TSV row whose input CP932 cannot hold: the row says so, and its cells stay in place.
    TextSink sink(Encoding::Cp932);
    const std::unique_ptr<ResultFormat> tsv = makeTsvFormat();
    QVERIFY(writeEncodable(*tsv, sink, DateResult{0, u"1984 5 12", true, s, u""}));
    QVERIFY(
        !writeEncodable(*tsv, sink, DateResult{1, u"é ♥ 😀 1984 5 12", true, s, u"", u"id\tx\t"}));
    QStringDecoder fromCp932("CP932");
    const QString text =
        fromCp932(QByteArray(sink.bytes().view().data(), qsizetype(sink.bytes().view().size())));
    QVERIFY(!text.contains(QChar(0xFFFD)));
    const QStringList rows = text.split(QStringLiteral("\r\n"));
    QCOMPARE(rows.size(), 3); // the good row, the failed one, nothing after the last line end
    const QStringList failedRow = rows[1].split(QLatin1Char('\t'));
    QCOMPARE(failedRow.size(), 2 + 19);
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
    QVERIFY(!writeChart(chartSink, u"1984 5 12 10:00 ♥", run, false));
    QCOMPARE(fromCp932(QByteArray(chartSink.bytes().view().data(),
                                  qsizetype(chartSink.bytes().view().size()))),
             QStringLiteral("\r\n") + qs(unencodableMessage()) + QStringLiteral("\r\n"));
    chartSink.bytes().clear();
    const bool charted = writeChart(chartSink, u"1984 5 12 10:00", run, false);
    const QString chartText = fromCp932(
        QByteArray(chartSink.bytes().view().data(), qsizetype(chartSink.bytes().view().size())));
    QVERIFY2(charted, qPrintable(chartText));
    QVERIFY(chartText.contains(QStringLiteral("★")));
    QVERIFY(!chartText.contains(QChar(0xFFFD)));
}

void TestCliOptions::progressOnlyOnItsOwnTerminal() {
    Fd master1, slave1, master2, slave2, pipeRead, pipeWrite;
    if (::openpty(&master1.fd, &slave1.fd, nullptr, nullptr, nullptr) != 0 ||
        ::openpty(&master2.fd, &slave2.fd, nullptr, nullptr, nullptr) != 0)
        QSKIP("no pseudo-terminals here");
    int p[2];
    QVERIFY(::pipe(p) == 0);
    pipeRead.fd = p[0];
    pipeWrite.fd = p[1];
    QVERIFY(!progressWanted(slave1.fd, slave1.fd)); // the results on the same terminal
    const int again = ::open(::ttyname(slave1.fd), O_RDWR | O_NOCTTY);
    QVERIFY(again >= 0);
    Fd sameTerminal{again};
    QVERIFY(!progressWanted(sameTerminal.fd, slave1.fd)); // the same terminal opened twice
    QVERIFY(progressWanted(pipeWrite.fd, slave1.fd));     // results into a pipe
    QVERIFY(progressWanted(slave2.fd, slave1.fd));        // results on another terminal
    QVERIFY(!progressWanted(slave1.fd, pipeWrite.fd));    // no terminal for the bar
}

QTEST_GUILESS_MAIN(TestCliOptions)
#include "test_cli_options.moc"
