// ruvo --compat: the TSV row and the text of a pair worked out by hand from the relation
// tables, a birth that cannot be charted, and the arguments it refuses.
#include "options.h"
#include "program_run.h"

#include <QTest>

using namespace ruvo;
using namespace ruvo::cli;
using namespace ruvo::test;

namespace {

Run runProgram(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("LC_ALL"));
    return runProcess(QStringLiteral(RUVO_PROGRAM), args, {}, env);
}

// A: 1984-05-12 12:00 男, 甲子 己巳 丙午 甲午. B: 1984-06-06 女 (after 芒種), 甲子 庚午 辛未.
const QString kA = QStringLiteral("1984 5 12 12:00 m");
const QString kB = QStringLiteral("1984 6 6 f");

} // namespace

class TestCompatCli : public QObject {
    Q_OBJECT
private slots:
    // 丙 and 辛 combine (水), and 己 with B's year 甲 (土). B's 未 meets A's 午 twice (支合) and
    // with 巳 makes 巳午未 twice (A's 午 stands in two pillars); A's day 午 clashes with B's 子 and
    // punishes B's 午; B's 未 harms A's 子. Neither day branch is in the other's 空亡 (丙午: 寅卯,
    // 辛未: 戌亥).
    void tsvOfAKnownPair() {
        const Run r = runProgram({QStringLiteral("--compat"), kA, kB, QStringLiteral("--format"),
                                  QStringLiteral("tsv")});
        QCOMPARE(r.status, 0);
        QCOMPARE(
            QString::fromUtf8(r.out),
            QStringLiteral(
                "a_pillars\tb_pillars\tb_from_a\ta_from_b\tkangou\trelations\t"
                "a_day_in_b_kuubou\tb_day_in_a_kuubou\ta_gogyou\tb_gogyou\tsum_gogyou\n"
                "甲子 己巳 丙午 甲午\t甲子 庚午 辛未\t正財\t正官\t"
                "干合 A日干・B日干 (丙辛 水) / 干合 A月干・B年干 (己甲 土)\t"
                "支合 A日支・B日支 (午未) / 支合 A時支・B日支 (午未) / "
                "方合 A月支・A日支・B日支 (巳午未 火) / 方合 A月支・A時支・B日支 (巳午未 火) / "
                "冲 A日支・B年支 (午子) / 刑 A日支・B月支 (午午 自刑) / 害 A年支・B日支 (子未)\t"
                "\t\t2/4/1/0/1\t1/1/1/2/1\t3/5/2/2/2\n"));
        QVERIFY(r.err.isEmpty());

        // Without the heading row: the one row alone.
        const Run bare = runProgram({QStringLiteral("--compat"), kA, kB, QStringLiteral("--format"),
                                     QStringLiteral("tsv"), QStringLiteral("--no-header")});
        QCOMPARE(bare.status, 0);
        QCOMPARE(bare.out.count('\n'), 1);
        QVERIFY(bare.out.startsWith("甲子 己巳 丙午 甲午\t"));
    }

    // The text: both births and pillars, then the facts as the window lists them.
    void textOfAKnownPair() {
        const Run r = runProgram({QStringLiteral("--compat"), kA, kB});
        QCOMPARE(r.status, 0);
        const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
        QCOMPARE(lines.mid(0, 7),
                 QStringList({QStringLiteral("A 生年月日 1984年5月12日 12:00 (JST) 男"),
                              QStringLiteral("A 四柱 甲子 己巳 丙午 甲午"),
                              QStringLiteral("B 生年月日 1984年6月6日 時刻なし 女"),
                              QStringLiteral("B 四柱 甲子 庚午 辛未"), QString(),
                              QStringLiteral("通変星 Aから見たB: 正財 / Bから見たA: 正官"),
                              QStringLiteral("干合 A日干・B日干 (丙辛 水)")}));
        QVERIFY(lines.contains(QStringLiteral("空亡 B日支 未 はAの空亡 寅卯 に入らない")));
        QVERIFY(lines.contains(QStringLiteral("五行 合計 木3 火5 土2 金2 水2 (14字)")));
    }

    // A birth that cannot be charted: its letter and reason in place of the result, status 1;
    // in TSV the line keeps the heading's number of fields.
    void birthThatCannotBeCharted() {
        const Run r = runProgram({QStringLiteral("--compat"), kA, QStringLiteral("1984 13 1"),
                                  QStringLiteral("--format"), QStringLiteral("tsv")});
        QCOMPARE(r.status, 1);
        const QList<QByteArray> lines = r.out.split('\n');
        QCOMPARE(lines.size(), 3); // heading, reason, and the empty rest after the last LF
        QVERIFY2(lines[1].startsWith("B: "), lines[1].constData());
        QCOMPARE(lines[1].count('\t'), lines[0].count('\t'));

        const Run bad = runProgram({QStringLiteral("--compat"), QStringLiteral("1984 5"), kB});
        QCOMPARE(bad.status, 1);
        QCOMPARE(QString::fromUtf8(bad.out),
                 QStringLiteral("A: 命式: 「年 月 日 [時:分] [M|F]」の形で書いてください\n"));
    }

    void refusedArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString a = kA, b = kB;
        QTest::newRow("one birth") << QStringList{"--compat", a} << "give two births";
        QTest::newRow("three births") << QStringList{"--compat", a, b, a} << "give two births";
        QTest::newRow("--sex") << QStringList{"--compat", a, b, "--sex", "m"}
                               << "--sex cannot be used with --compat";
        QTest::newRow("--chart") << QStringList{"--compat", a, b, "--chart"}
                                 << "--chart cannot be used with --compat";
        QTest::newRow("--pdf") << QStringList{"--compat", a, b, "--pdf", "x.pdf"}
                               << "--pdf cannot be used with --compat";
        QTest::newRow("format record") << QStringList{"--compat", a, b, "--format", "record"}
                                       << "--format with --compat takes tsv only, not: record";
        QTest::newRow("--no-header alone")
            << QStringList{"--compat", a, b, "--no-header"} << "--no-header goes with --format tsv";
    }
    void refusedArguments() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        Options o;
        const ParseOutcome r = parseOptions(args, o, Language::English);
        QCOMPARE(r.kind, ParseOutcome::Kind::Usage);
        QVERIFY2(r.message.startsWith(message), qPrintable(r.message));
    }

    // The chart settings go with --compat and reach both charts.
    void chartSettingsAreTaken() {
        Options o;
        const ParseOutcome r = parseOptions({"--compat", kA, kB, "--late-rat", "day23",
                                             "--clock-fix", "local", "--longitude", "139.7"},
                                            o, Language::English);
        QCOMPARE(r.kind, ParseOutcome::Kind::Run);
        QCOMPARE(o.mode, Mode::Compat);
        QCOMPARE(o.births, QStringList({kA, kB}));
        QCOMPARE(o.chartSettings.lateRat, chart::LateRat::DayAt23);
        QCOMPARE(o.chartSettings.longitude, 139.7);
    }
};

QTEST_APPLESS_MAIN(TestCompatCli)
#include "test_compat_cli.moc"
