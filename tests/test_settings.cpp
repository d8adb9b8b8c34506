// The settings file RUVO.INI: the tokenizer, loading, writing and opening it in the editor.
#include "settings_file.h"

#include "cp932.h"
#include "errors.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace ruvo;
using namespace Qt::StringLiterals;
using namespace ruvo::test;

namespace {

// A text with its blanks, CRs and LFs made visible, as a row name.
QByteArray shown(const QString& text) {
    QString t = text;
    t.replace(u' ', u'␣').replace(u'\r', u'␍').replace(u'\n', u'␊');
    return t.isEmpty() ? QByteArray("(empty text)") : t.toUtf8();
}

// A program folder of its own, with a state and a window surface pointing at it, and its
// settings file.
struct ProgramFolder : FolderWindow {
    QString iniPath() const { return path(QStringLiteral("RUVO.INI")); }
    void writeIni(const QByteArray& bytes) const {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    QByteArray readIni() const {
        QFile file(iniPath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll();
    }
    // Slots and labels holding "old n" before a load, so that untouched ones show.
    void fillSlots() {
        for (int n = 0; n <= 10; ++n) {
            s.Mmry[static_cast<std::size_t>(n)] = u"old " + QString::number(n).toStdU16String();
            f.texts[slotLabel(n)] = s.Mmry[static_cast<std::size_t>(n)];
        }
    }
};

// Sets (or with a null value unsets) an environment variable until the object goes.
class EnvSetting {
public:
    EnvSetting(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvSetting() {
        if (wasSet_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool wasSet_;
};

// A surface whose event processing runs a command, as a key press during a load would.
class ReentrantForm : public FakeForm {
public:
    ReentrantForm(CalcState& s, void (*command)(CalcState&, Form&))
        : FakeForm(s), s_(s), cmd_(command) {}
    void processEvents() override {
        FakeForm::processEvents();
        s_.Mmry[0] = u"changed";
        texts.erase(Ctl::LMsg);
        cmd_(s_, *this);
        slot0AfterCommand << qs(s_.Mmry[0]);
        messageAfterCommand << qs(text(Ctl::LMsg));
    }
    QStringList slot0AfterCommand, messageAfterCommand;

private:
    CalcState& s_;
    void (*cmd_)(CalcState&, Form&);
};

// A surface whose event processing fails once the given number of pairs has been applied.
class FailingForm : public FakeForm {
public:
    FailingForm(CalcState& s, int failAt, int32_t number)
        : FakeForm(s), failAt_(failAt), number_(number) {}
    void processEvents() override {
        FakeForm::processEvents();
        if (processEventsCalls == failAt_) throw RuvoError(number_);
    }

private:
    int failAt_;
    int32_t number_;
};

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void tokenizerTrace();
    void tokenizerPairs_data();
    void tokenizerPairs();
    void tokenizerFailure_data();
    void tokenizerFailure();
    void tokenizerKeyAtTheEnd_data();
    void tokenizerKeyAtTheEnd();

    void loadMissingFile();
    void loadOnlyM3();
    void loadFile_data();
    void loadFile();
    void loadInvalidCp932();
    void loadJapaneseValue();
    void loadUnreadableFile_data();
    void loadUnreadableFile();
    void loadFailureEndsLoad();
    void loadStopsAtTheSizeLimit_data();
    void loadStopsAtTheSizeLimit();
    void specialFileInPlaceOfTheSettings_data();
    void specialFileInPlaceOfTheSettings();
    void loadIgnoresSecondLoad_data();
    void loadIgnoresSecondLoad();
    void loadIgnoresWriteAndEdit_data();
    void loadIgnoresWriteAndEdit();

    void newCommandMessage_data();
    void newCommandMessage();

    void writeThenLoad();
    void writeJapaneseAsCp932();
    void writeFailure_data();
    void writeFailure();
    void writeFullDiskKeepsTheOldFile();
    void writeInPlaceWhereTheFolderTakesNoNewFiles();
    void userCopyWhereTheProgramFolderIsReadOnly();
    void writeRefusesWhatTheFileCannotHold_data();
    void writeRefusesWhatTheFileCannotHold();

    void editStartsEditor_data();
    void editStartsEditor();
};

void TestSettings::tokenizerTrace() {
    CalcState s;
    s.INIBuf = u"DtDr=D:\\data\r\nM0=1990 1 1\r\n";
    QCOMPARE(s.INIBuf.size(), std::size_t{27});
    s.INIPos = 1;

    CmChTrI(s);
    QCOMPARE(qs(s.INIKey), u"DtDr");
    QCOMPARE(qs(s.INIVal), u"D:\\data");
    QCOMPARE(s.INIEnd, 0);
    QCOMPARE(s.INIPos, 13);
    QCOMPARE(s.TknStart, 6);

    CmChTrI(s);
    QCOMPARE(qs(s.INIKey), u"M0");
    QCOMPARE(qs(s.INIVal), u"1990 1 1");
    QCOMPARE(s.INIEnd, 0);
    QCOMPARE(s.INIPos, 26);
    QCOMPARE(s.TknStart, 18);

    CmChTrI(s);
    QCOMPARE(s.INIEnd, 1);
    QCOMPARE(s.INIPos, 28);
    QCOMPARE(qs(s.INIKey), u"M0"); // the last pair stays
    QCOMPARE(qs(s.INIVal), u"1990 1 1");
}

void TestSettings::tokenizerPairs_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QList<int>>("statuses");

    auto row = [](const QString& text, const QStringList& keys, const QStringList& values,
                  const QList<int>& statuses) {
        QTest::newRow(shown(text).constData()) << text << keys << values << statuses;
    };
    row(u"  DtDr  =  D:\\data  \r\n"_s, {u"DtDr"_s}, {u"D:\\data  "_s}, {0});
    row(u"; note\r\nM1=2000 2 2\r\n"_s, {u"M1"_s}, {u"2000 2 2"_s}, {0});
    row(u"M1 = 2000 2 2"_s, {u"M1"_s}, {u"2000 2 2"_s}, {2});
    row(u"DtDr=A\rM0=1 2 3\r"_s, {u"DtDr"_s, u"M0"_s}, {u"A"_s, u"1 2 3"_s}, {0, 0});
    row(u"DtDr=A\nM0=1 2 3\n"_s, {u"DtDr"_s, u"M0"_s}, {u"A"_s, u"1 2 3"_s}, {0, 0});
    row(u"A B =1\r\n"_s, {u"A B"_s}, {u"1"_s}, {0});
    row(u"AB ;x=1\r\nM2=5\r\n"_s, {u"M2"_s}, {u"5"_s}, {0});
    row(u"AB;x=1\r\n"_s, {u"AB;x"_s}, {u"1"_s}, {0});
    row(u"M3=\r\n"_s, {u"M3"_s}, {QString()}, {0});
    row(u"M1=   "_s, {u"M1"_s}, {QString()}, {2});
    row(u"M5=a=b\r\n"_s, {u"M5"_s}, {u"a=b"_s}, {0});
    row(u"M1=1 ; note\r\n"_s, {u"M1"_s}, {u"1 ; note"_s}, {0});
    row(u"text\r\nM6=7 7 7\r\n"_s, {u"M6"_s}, {u"7 7 7"_s}, {0});
    row(u"=M8=1\r\n"_s, {u"M8"_s}, {u"1"_s}, {0});
    row(u"M1=1\r\nM10"_s, {u"M1"_s}, {u"1"_s}, {0});
    row(u"M1=1\n\r\nM2=2\r\n"_s, {u"M1"_s, u"M2"_s}, {u"1"_s, u"2"_s}, {0, 0});
    row(QString(), {}, {}, {});
    // A CR does not end a key: it becomes part of it.
    row(u"A\rB=1\r\n"_s, {u"A\rB"_s}, {u"1"_s}, {0});
    // Only the ASCII blank is skipped; a tab or a full-width blank is an ordinary character.
    row(u"M1=\t1\r\n"_s, {u"M1"_s}, {u"\t1"_s}, {0});
    row(u"\u3000M1=1\r\n"_s, {u"\u3000M1"_s}, {u"1"_s}, {0});
    row(u"; only a comment"_s, {}, {}, {});
    row(u"M1=1\nM2=2"_s, {u"M1"_s, u"M2"_s}, {u"1"_s, u"2"_s}, {0, 2});
}

void TestSettings::tokenizerPairs() {
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);
    QFETCH(QList<int>, statuses);

    CalcState s;
    s.INIBuf = text.toStdU16String();
    s.INIPos = 1;
    QStringList gotKeys, gotValues;
    QList<int> gotStatuses;
    for (int call = 0;; ++call) {
        QVERIFY2(call < 100, "the tokenizer never reported the end of the text");
        CmChTrI(s);
        if (s.INIEnd == 1) break;
        gotKeys << qs(s.INIKey);
        gotValues << qs(s.INIVal);
        gotStatuses << s.INIEnd;
    }
    QCOMPARE(gotKeys, keys);
    QCOMPARE(gotValues, values);
    QCOMPARE(gotStatuses, statuses);
}

void TestSettings::tokenizerFailure_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("number");
    QTest::newRow("INIPos at the bottom of the 32-bit range") << INT_MIN << 6;
    QTest::newRow("INIPos 0") << 0 << 5;
}

void TestSettings::tokenizerFailure() {
    QFETCH(int, position);
    QFETCH(int, number);
    CalcState s;
    s.INIBuf = u"M1=1\r\n";
    s.INIPos = position;
    s.INIEnd = 1;
    s.INIKey = u"before";
    try {
        CmChTrI(s);
        QFAIL("no failure reported");
    } catch (const RuvoError& e) {
        QCOMPARE(e.number(), number);
    }
    QCOMPARE(s.INIEnd, 0); // set before the failure, left as it stood
    QCOMPARE(qs(s.INIKey), u"before");
}

void TestSettings::tokenizerKeyAtTheEnd_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    // Words without "=" are cut at each blank; the key cut last stays after the end of the text.
    QTest::newRow("words to the end") << u"ab cd ef"_s << u"ab cd"_s;
    QTest::newRow("words to an LF") << u"ab cd ef\n"_s << u"ab cd"_s;
    QTest::newRow("blanks after the words") << u"ab cd  "_s << u"ab cd"_s;
    QTest::newRow("one word") << u"abc"_s << u"before"_s;
}

void TestSettings::tokenizerKeyAtTheEnd() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    CalcState s;
    s.INIBuf = text.toStdU16String();
    s.INIPos = 1;
    s.INIKey = u"before";
    CmChTrI(s);
    QCOMPARE(s.INIEnd, int16_t{1});
    QCOMPARE(qs(s.INIKey), key);
}

void TestSettings::loadMissingFile() {
    ProgramFolder pf;
    pf.s.Mmry[0] = u"1999 9 9";
    pf.s.DtDr = u"/elsewhere";
    pf.s.INIBuf = u"previous";
    pf.f.texts[Ctl::LBsYMD] = u"";
    pf.f.texts[Ctl::LM1] = u"1234 56 78";

    INILoad(pf.s, pf.f);

    QCOMPARE(pf.s.ErrNm, 53);
    QCOMPARE(qs(pf.f.text(Ctl::LMsg)), u"RUVO.INI がない");
    QCOMPARE(qs(pf.s.DtDr), pf.dir.path());
    QCOMPARE(qs(pf.s.Mmry[0]), u"0 1 1");
    QCOMPARE(qs(pf.f.text(Ctl::LBsYMD)), QString());
    QCOMPARE(qs(pf.f.text(Ctl::LM1)), u"1234 56 78");
    QCOMPARE(qs(pf.s.Mmry[1]), QString());
    QCOMPARE(qs(pf.s.INIBuf), u"previous");
    QCOMPARE(pf.f.processEventsCalls, 0);
    QVERIFY(!QFile::exists(pf.iniPath())); // reading does not create the file
    QVERIFY(!pf.s.INILoading);
}

void TestSettings::loadOnlyM3() {
    ProgramFolder pf;
    pf.fillSlots();
    pf.s.DtDr = u"/elsewhere";
    pf.s.ErrNm = 53;
    pf.writeIni("M3=2000 1 1\r\n");

    INILoad(pf.s, pf.f);

    QCOMPARE(pf.s.ErrNm, 0);
    QCOMPARE(qs(pf.s.Mmry[3]), u"2000 1 1");
    QCOMPARE(qs(pf.f.text(Ctl::LM3)), u"2000 1 1");
    QCOMPARE(qs(pf.s.DtDr), pf.dir.path());
    QCOMPARE(qs(pf.s.Mmry[0]), u"0 1 1");
    QCOMPARE(qs(pf.f.text(Ctl::LBsYMD)), u"old 0");
    for (int n : {1, 2, 4, 5, 6, 7, 8, 9, 10}) {
        const QString old = u"old "_s + QString::number(n);
        QCOMPARE(qs(pf.s.Mmry[static_cast<std::size_t>(n)]), old);
        QCOMPARE(qs(pf.f.text(slotLabel(n))), old);
    }
    QVERIFY(!pf.f.texts.contains(Ctl::LMsg));
    QCOMPARE(qs(pf.s.INIBuf), u"M3=2000 1 1\r\n");
    QCOMPARE(pf.f.processEventsCalls, 1); // once after each pair
}

void TestSettings::loadFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("dataFolder"); // "" = the program folder
    QTest::addColumn<QString>("baseCaption");
    QTest::addColumn<QStringList>("slotTexts"); // Mmry(0)..(10); labels 1..10 follow their slot

    const QStringList old{u"0 1 1"_s, u"old 1"_s, u"old 2"_s, u"old 3"_s, u"old 4"_s, u"old 5"_s,
                          u"old 6"_s, u"old 7"_s, u"old 8"_s, u"old 9"_s, u"old 10"_s};
    const QStringList every{u"1990 1 1"_s, u"2001 1 1"_s, u"2002 2 2"_s,  u"2003 3 3"_s,
                            u"2004 4 4"_s, u"2005 5 5"_s, u"2006 6 6"_s,  u"2007 7 7"_s,
                            u"2008 8 8"_s, u"2009 9 9"_s, u"2010 10 10"_s};
    auto everyKey = [&](const QByteArray& lineEnd) {
        QByteArray text = "DtDr=/data" + lineEnd;
        for (int n = 0; n <= 10; ++n) {
            text += "M" + QByteArray::number(n) + "=" + every[n].toLatin1() + lineEnd;
        }
        return text;
    };

    QTest::newRow("every key, CR LF") << everyKey("\r\n") << u"/data"_s << every[0] << every;
    QTest::newRow("every key, LF only") << everyKey("\n") << u"/data"_s << every[0] << every;
    QTest::newRow("every key, CR only") << everyKey("\r") << u"/data"_s << every[0] << every;
    QTest::newRow("dtdr m1 DTDR M01") << QByteArray("dtdr=/x\r\nm1=1 1 1\r\nDTDR=/y\r\nM01=1\r\n")
                                      << QString() << u"old 0"_s << old;
    QStringList twice = old;
    twice[1] = u"2 2 2"_s;
    QTest::newRow("M1 twice") << QByteArray("M1=1 1 1\r\nM1=2 2 2\r\n") << QString() << u"old 0"_s
                              << twice;
    QStringList empty4 = old;
    empty4[4] = QString();
    QTest::newRow("M4=") << QByteArray("M4=\r\n") << QString() << u"old 0"_s << empty4;
    QStringList blanks = old;
    blanks[1] = u"2000 2 2  "_s;
    QTest::newRow("blanks around M1")
        << QByteArray("  M1  =  2000 2 2  \r\n") << QString() << u"old 0"_s << blanks;
    QStringList base = old;
    base[0] = u"1984 5 12"_s;
    QTest::newRow("comment then M0 without line end")
        << QByteArray("; base\r\nM0=1984 5 12") << QString() << u"1984 5 12"_s << base;
    QTest::newRow("empty file") << QByteArray() << QString() << u"old 0"_s << old;
}

void TestSettings::loadFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, dataFolder);
    QFETCH(QString, baseCaption);
    QFETCH(QStringList, slotTexts);

    ProgramFolder pf;
    pf.fillSlots();
    pf.writeIni(bytes);
    INILoad(pf.s, pf.f);

    QCOMPARE(pf.s.ErrNm, 0);
    QVERIFY(!pf.f.texts.contains(Ctl::LMsg));
    QCOMPARE(qs(pf.s.DtDr), dataFolder.isEmpty() ? pf.dir.path() : dataFolder);
    QCOMPARE(qs(pf.f.text(Ctl::LBsYMD)), baseCaption);
    for (int n = 0; n <= 10; ++n) {
        QCOMPARE(qs(pf.s.Mmry[static_cast<std::size_t>(n)]), slotTexts[n]);
        if (n > 0) QCOMPARE(qs(pf.f.text(slotLabel(n))), slotTexts[n]);
    }
}

void TestSettings::loadInvalidCp932() {
    // A lone lead byte before the CR, a lead byte with a bad trail byte, and bytes CP932 never
    // uses: each becomes a substitute and the pairs after them still load.
    ProgramFolder pf;
    pf.writeIni("M1=\x81\r\nM2=\x81\x20x\r\nM3=\xFD\xFE\xFF 3\r\nM4=4 4 4\r\n");
    INILoad(pf.s, pf.f);

    QCOMPARE(pf.s.ErrNm, 0);
    QCOMPARE(pf.s.Mmry[1].size(), std::size_t{1}); // one substitute, the CR left alone
    const std::u16string sub = pf.s.Mmry[1];
    QCOMPARE(qs(pf.s.Mmry[2]), qs(sub + u" x"));
    QCOMPARE(qs(pf.s.Mmry[3]), qs(sub + sub + sub + u" 3"));
    QCOMPARE(qs(pf.s.Mmry[4]), u"4 4 4");
    QCOMPARE(qs(pf.f.text(Ctl::LM4)), u"4 4 4");
}

void TestSettings::loadJapaneseValue() {
    // 表 is 95 5C in CP932: its trail byte is the backslash's byte.
    ProgramFolder pf;
    pf.writeIni("DtDr=D:\\\x95\x5C\\\x83\x66\x81\x5B\x83\x5E\r\nM1=\x8F\xBA\x98\x61 1 1\r\n");
    INILoad(pf.s, pf.f);
    QCOMPARE(qs(pf.s.DtDr), u"D:\\表\\データ");
    QCOMPARE(qs(pf.s.Mmry[1]), u"昭和 1 1");
    QCOMPARE(qs(pf.f.text(Ctl::LM1)), u"昭和 1 1");
}

void TestSettings::loadUnreadableFile_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("number");
    // A folder in the file's place cannot be read as a file, for root too.
    QTest::newRow("RUVO.INI is a folder") << true << 75;
    QTest::newRow("RUVO.INI without read permission") << false << 70;
}

void TestSettings::loadUnreadableFile() {
    QFETCH(bool, folder);
    QFETCH(int, number);
    ProgramFolder pf;
    pf.fillSlots();
    if (folder) {
        QVERIFY(QDir(pf.dir.path()).mkdir(QStringLiteral("RUVO.INI")));
    } else {
        if (geteuid() == 0) QSKIP("root reads a file without read permission");
        pf.writeIni("M1=1 1 1\r\n");
        QVERIFY(QFile::setPermissions(pf.iniPath(), QFile::WriteOwner));
    }
    pf.s.INIBuf = u"previous";

    INILoad(pf.s, pf.f);

    QCOMPARE(pf.s.ErrNm, number);
    QCOMPARE(qs(pf.f.text(Ctl::LMsg)), u"エラー  ErrNm="_s + QString::number(number));
    QCOMPARE(qs(pf.s.INIBuf), u"previous");
    QCOMPARE(qs(pf.s.DtDr), pf.dir.path());
    QCOMPARE(qs(pf.s.Mmry[0]), u"0 1 1");
    QCOMPARE(qs(pf.s.Mmry[1]), u"old 1");

    // The editor is not started on a file that cannot be read.
    INIFEdt_Click(pf.s, pf.f);
    QVERIFY(pf.f.started.empty());
}

void TestSettings::loadFailureEndsLoad() {
    QTemporaryDir dir;
    CalcState s;
    FailingForm f(s, 2, 57);
    f.folder = dir.path().toStdU16String();
    {
        QFile file(dir.filePath(QStringLiteral("RUVO.INI")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("M1=1 1 1\r\nM2=2 2 2\r\nM3=3 3 3\r\n");
    }

    INILoad(s, f);

    QCOMPARE(qs(f.text(Ctl::LMsg)), u"57  デバイス I/O エラーです。");
    QCOMPARE(qs(s.Mmry[1]), u"1 1 1");
    QCOMPARE(qs(s.Mmry[2]), u"2 2 2");
    QCOMPARE(qs(s.Mmry[3]), QString());
    QCOMPARE(s.ErrNm, 0);
    QVERIFY(!s.INILoading);
}

void TestSettings::loadStopsAtTheSizeLimit_data() {
    QTest::addColumn<int>("extra");
    QTest::addColumn<int>("number");
    QTest::newRow("one mebibyte loads") << 0 << 0;
    QTest::newRow("one byte more is out of memory") << 1 << 7;
}

void TestSettings::loadStopsAtTheSizeLimit() {
    QFETCH(int, extra);
    QFETCH(int, number);
    ProgramFolder pf;
    pf.fillSlots();
    // One line: "M1=" and a value that fills the file to the size.
    const QByteArray head = "M1=";
    pf.writeIni(head + QByteArray((1 << 20) + extra - head.size(), 'x'));

    INILoad(pf.s, pf.f);

    QCOMPARE(pf.s.ErrNm, number);
    if (number == 0) {
        QCOMPARE(pf.s.Mmry[1].size(), std::size_t{(1 << 20) - 3});
    } else {
        QCOMPARE(qs(pf.f.text(Ctl::LMsg)), u"エラー  ErrNm=7"_s);
        QCOMPARE(qs(pf.s.Mmry[1]), u"old 1");
    }
}

void TestSettings::specialFileInPlaceOfTheSettings_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << u"fifo"_s;
    QTest::newRow("socket") << u"socket"_s;
    QTest::newRow("link to a device") << u"device"_s;
}

void TestSettings::specialFileInPlaceOfTheSettings() {
    QFETCH(QString, kind);
    ProgramFolder pf;
    bool made = false;
    if (kind == u"fifo") made = makeFifo(pf.iniPath());
    if (kind == u"socket") made = makeSocketFile(pf.iniPath());
    // The device is the test's own node (root only), never one of /dev.
    QTemporaryDir nodes;
    const QString node = nodes.filePath(QStringLiteral("null"));
    if (kind == u"device") made = makeNullDevice(node) && QFile::link(node, pf.iniPath());
    if (!made) QSKIP("this file system cannot hold such a file, or making a device needs root");
    pf.fillSlots();
    const QString e75 = u"エラー  ErrNm=75"_s;

    // Loading, Ctrl+N and Ctrl+I refuse it at once: nothing read, applied or started.
    HangGuard guard("reading or writing a special RUVO.INI");
    INILoad(pf.s, pf.f);
    QCOMPARE(pf.s.ErrNm, 75);
    QCOMPARE(qs(pf.f.text(Ctl::LMsg)), e75);
    QCOMPARE(qs(pf.s.Mmry[1]), u"old 1");
    INIFNew_Click(pf.s, pf.f);
    QCOMPARE(qs(pf.f.text(Ctl::LMsg)), e75);
    INIFEdt_Click(pf.s, pf.f);
    QVERIFY(pf.f.started.empty());

    // Writing refuses it and leaves it in place.
    pf.f.texts[Ctl::LMsg] = u"";
    INIFRc_Click(pf.s, pf.f);
    QCOMPARE(qs(pf.f.text(Ctl::LMsg)), e75);
    const QFileInfo info(pf.iniPath());
    if (kind == u"fifo") QVERIFY(isFifo(pf.iniPath()));
    if (kind == u"device") {
        QCOMPARE(info.symLinkTarget(), node);
        QVERIFY(isCharDevice(node));
    }
    QCOMPARE(QDir(pf.dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{u"RUVO.INI"_s});
}

void TestSettings::loadIgnoresSecondLoad_data() {
    QTest::addColumn<bool>("command");
    QTest::newRow("INIFNew_Click") << true;
    QTest::newRow("INILoad") << false;
}

void TestSettings::loadIgnoresSecondLoad() {
    QFETCH(bool, command);
    QTemporaryDir dir;
    CalcState s;
    ReentrantForm f(s, command ? INIFNew_Click : INILoad);
    f.folder = dir.path().toStdU16String();
    {
        QFile file(dir.filePath(QStringLiteral("RUVO.INI")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("M1=1 1 1\r\nM2=2 2 2\r\n");
    }

    INIFNew_Click(s, f);

    // The commands run inside the load changed nothing: no reset of slot 0, no message.
    QCOMPARE(f.processEventsCalls, 2);
    QCOMPARE(f.slot0AfterCommand, QStringList({u"changed"_s, u"changed"_s}));
    QCOMPARE(f.messageAfterCommand, QStringList({QString(), QString()}));
    QCOMPARE(qs(s.Mmry[1]), u"1 1 1");
    QCOMPARE(qs(s.Mmry[2]), u"2 2 2");
    QCOMPARE(qs(f.text(Ctl::LMsg)), u"INIファイルで初期化");
    QVERIFY(!s.INILoading);

    // Once the load has ended, the next one runs.
    FakeForm plain(s);
    plain.folder = f.folder;
    INIFNew_Click(s, plain);
    QCOMPARE(qs(s.Mmry[0]), u"0 1 1");
    QCOMPARE(plain.processEventsCalls, 2);
}

void TestSettings::loadIgnoresWriteAndEdit_data() {
    QTest::addColumn<bool>("write");
    QTest::newRow("INIFRc_Click") << true;
    QTest::newRow("INIFEdt_Click") << false;
}

void TestSettings::loadIgnoresWriteAndEdit() {
    // Both would replace INIBuf under the running load.
    QFETCH(bool, write);
    QTemporaryDir dir;
    CalcState s;
    ReentrantForm f(s, write ? INIFRc_Click : INIFEdt_Click);
    f.folder = dir.path().toStdU16String();
    const QByteArray bytes = "M1=1 1 1\r\nM2=2 2 2\r\nM3=3 3 3\r\n";
    {
        QFile file(dir.filePath(QStringLiteral("RUVO.INI")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    INILoad(s, f);

    QCOMPARE(qs(s.Mmry[3]), u"3 3 3");
    QCOMPARE(qs(s.INIBuf), QString::fromLatin1(bytes));
    QVERIFY(f.started.empty());
    QFile file(dir.filePath(QStringLiteral("RUVO.INI")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void TestSettings::newCommandMessage_data() {
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("file with M1") << true << QByteArray("M1=1 1 1\r\n") << u"INIファイルで初期化"_s;
    QTest::newRow("file without known keys")
        << true << QByteArray("X=1\r\n") << u"INIファイルで初期化"_s;
    QTest::newRow("no file") << false << QByteArray() << u"RUVO.INI がない"_s;
}

void TestSettings::newCommandMessage() {
    QFETCH(bool, withFile);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    ProgramFolder pf;
    if (withFile) pf.writeIni(bytes);
    INIFNew_Click(pf.s, pf.f);
    QCOMPARE(qs(pf.f.text(Ctl::LMsg)), message);
}

void TestSettings::writeThenLoad() {
    ProgramFolder pf;
    pf.writeIni(QByteArray(500, 'x')); // replaced whole
    pf.s.DtDr = u"/home/user/data";
    pf.s.Mmry = {u"0 1 1", u"1984 5 12", u"", u"  2000 1 1", u"a=b ; c",   u"1 2 3  ",
                 u"",      u"",          u"", u"",           u"2025 12 31"};

    INIFRc_Click(pf.s, pf.f);

    QCOMPARE(qs(pf.f.text(Ctl::LMsg)), u"INIファイルに記録 ");
    const QByteArray expected = "DtDr=/home/user/data\r\n"
                                "M0=0 1 1\r\n"
                                "M1=1984 5 12\r\n"
                                "M2=\r\n"
                                "M3=  2000 1 1\r\n"
                                "M4=a=b ; c\r\n"
                                "M5=1 2 3  \r\n"
                                "M6=\r\n"
                                "M7=\r\n"
                                "M8=\r\n"
                                "M9=\r\n"
                                "M10=2025 12 31\r\n"
                                "\r\n";
    QCOMPARE(pf.readIni(), expected);
    QCOMPARE(qs(pf.s.INIBuf), QString::fromLatin1(expected.chopped(2)));

    CalcState loaded;
    FakeForm f(loaded);
    f.folder = pf.f.folder;
    loaded.Mmry[6] = u"stale"; // emptied by M6=
    INILoad(loaded, f);
    QCOMPARE(qs(loaded.DtDr), u"/home/user/data");
    for (int n = 0; n <= 10; ++n) {
        const auto i = static_cast<std::size_t>(n);
        const QString want = n == 3 ? u"2000 1 1"_s : qs(pf.s.Mmry[i]); // leading blanks lost
        QCOMPARE(qs(loaded.Mmry[i]), want);
        QCOMPARE(qs(f.text(slotLabel(n))), want);
    }
}

void TestSettings::writeJapaneseAsCp932() {
    ProgramFolder pf;
    pf.s.DtDr = u"D:\\表\\データ";
    pf.s.Mmry[1] = u"昭和 1 1";
    INIFRc_Click(pf.s, pf.f);
    const QByteArray bytes = pf.readIni();
    QVERIFY(bytes.startsWith("DtDr=D:\\\x95\x5C\\\x83\x66\x81\x5B\x83\x5E\r\nM0=\r\n"
                             "M1=\x8F\xBA\x98\x61 1 1\r\n"));
    QVERIFY(bytes.endsWith("M10=\r\n\r\n"));
}

void TestSettings::writeFailure_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("number");
    QTest::newRow("program folder is a regular file") << u"file"_s << 76;
    QTest::newRow("RUVO.INI is a folder") << u"folder"_s << 75;
    QTest::newRow("program folder read-only, no file yet, no home") << u"readonly"_s << 70;
}

void TestSettings::writeFailure() {
    QFETCH(QString, setup);
    QFETCH(int, number);
    // Without a home there is no settings file of the user's own to write instead.
    const EnvSetting noHome("HOME", QByteArray());
    const EnvSetting noConfig("XDG_CONFIG_HOME", QByteArray());
    ProgramFolder pf;
    if (setup == u"file") {
        const QString path = pf.dir.filePath(QStringLiteral("plain"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        pf.f.folder = path.toStdU16String();
    } else if (setup == u"folder") {
        QVERIFY(QDir(pf.dir.path()).mkdir(QStringLiteral("RUVO.INI")));
    } else {
        if (geteuid() == 0) QSKIP("root writes into a read-only folder");
        QVERIFY(QFile::setPermissions(pf.dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    }
    pf.s.Mmry[1] = u"new";

    INIFRc_Click(pf.s, pf.f);
    if (setup == u"readonly") {
        QFile::setPermissions(pf.dir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!QFile::exists(pf.iniPath()));
    }

    QCOMPARE(qs(pf.f.text(Ctl::LMsg)), u"エラー  ErrNm="_s + QString::number(number));
    QVERIFY(qs(pf.s.INIBuf).contains(u"M1=new\r\n"));
}

void TestSettings::writeFullDiskKeepsTheOldFile() {
    ProgramFolder pf;
    const QByteArray old = "M1=old\r\n";
    pf.writeIni(old);
    pf.s.Mmry[1] = u"new";
    {
        // Far fewer bytes than the twelve lines need: the write fails part-way.
        FileSizeLimit limit(16);
        if (!limit.ok()) QSKIP("the file size limit cannot be lowered here");
        INIFRc_Click(pf.s, pf.f);
    }
    QCOMPARE(qs(pf.f.text(Ctl::LMsg)), u"エラー  ErrNm=61"_s);
    QCOMPARE(pf.readIni(), old);
    QCOMPARE(QDir(pf.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"RUVO.INI"_s});
}

void TestSettings::writeInPlaceWhereTheFolderTakesNoNewFiles() {
    if (geteuid() == 0) QSKIP("folder permissions do not stop root");
    // No settings folder of the user's own: the program folder's file is the only one.
    const EnvSetting noHome("HOME", QByteArray());
    const EnvSetting noConfig("XDG_CONFIG_HOME", QByteArray());
    ProgramFolder pf;
    const QByteArray old = "M1=old, the settings saved the last time\r\n";
    pf.writeIni(old);
    QVERIFY(QFile::setPermissions(pf.dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    pf.s.Mmry[1] = u"new";
    {
        // Room for the old file but not for the new one: the write in place fails part-way,
        // and the file must hold exactly its old bytes again.
        FileSizeLimit limit(64);
        QVERIFY(limit.ok());
        INIFRc_Click(pf.s, pf.f);
    }
    QCOMPARE(qs(pf.f.text(Ctl::LMsg)), u"エラー  ErrNm=61"_s);
    QCOMPARE(pf.readIni(), old);

    // Without the limit the same write succeeds in place.
    INIFRc_Click(pf.s, pf.f);
    QFile::setPermissions(pf.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(qs(pf.f.text(Ctl::LMsg)), u"INIファイルに記録 "_s);
    QCOMPARE(pf.readIni(), toCp932(pf.s.INIBuf + u"\r\n"));
    QVERIFY(pf.readIni().contains("\r\nM1=new\r\n"));
}

// A program installed for every user: its folder is not the user's to write, so the user gets a
// settings file of his own, made from the program's copy at the first edit or write.
void TestSettings::userCopyWhereTheProgramFolderIsReadOnly() {
    if (geteuid() == 0) QSKIP("folder permissions do not stop root");
    QTemporaryDir home;
    const EnvSetting homeVar("HOME", QFile::encodeName(home.path()));
    const EnvSetting noConfig("XDG_CONFIG_HOME", QByteArray());
    const QString user = home.filePath(QStringLiteral(".config/RUVO/RUVO.INI"));
    ProgramFolder pf;
    const QByteArray shipped = "DtDr=/data\r\nM1=1 1 1\r\n";
    pf.writeIni(shipped);
    QVERIFY(QFile::setPermissions(pf.dir.path(), QFile::ReadOwner | QFile::ExeOwner));

    // Until the user writes, the program folder's copy is read.
    INILoad(pf.s, pf.f);
    QCOMPARE(pf.s.ErrNm, 0);
    QCOMPARE(qs(pf.s.Mmry[1]), u"1 1 1");
    QVERIFY(!QFile::exists(user));

    // Ctrl+I makes the user's copy and opens that one.
    INIFEdt_Click(pf.s, pf.f);
    QCOMPARE(readAll(user), shipped);
    QCOMPARE(pf.f.started.size(), std::size_t{1});
    QCOMPARE(qs(pf.f.started[0].second.at(0)), user);

    // Ctrl+R writes the user's copy; the program's stays as shipped; the next load reads it.
    pf.s.Mmry[1] = u"2 2 2";
    INIFRc_Click(pf.s, pf.f);
    QCOMPARE(qs(pf.f.text(Ctl::LMsg)), u"INIファイルに記録 "_s);
    QVERIFY(readAll(user).contains("\r\nM1=2 2 2\r\n"));
    QCOMPARE(pf.readIni(), shipped);
    pf.s.Mmry[1] = u"changed";
    INILoad(pf.s, pf.f);
    QCOMPARE(qs(pf.s.Mmry[1]), u"2 2 2");
    QFile::setPermissions(pf.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Where the program's folder is writable, its own file is used, as before.
    QCOMPARE(settingsPath(pf.f), pf.iniPath());
    QCOMPARE(settingsReadPath(pf.f), pf.iniPath());
}

void TestSettings::writeRefusesWhatTheFileCannotHold_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("slot3");
    QTest::newRow("accented letter") << u"/home/user/café"_s << u"1 1 1"_s;
    QTest::newRow("emoji") << u"/data/\U0001F600"_s << u"1 1 1"_s;
    QTest::newRow("wave dash U+301C") << u"/data"_s << u"1984\u301C"_s;
    QTest::newRow("minus sign U+2212") << u"/data"_s << u"\u22121 1 1"_s;
    QTest::newRow("CR LF in a slot") << u"/data"_s << u"1984 5 12\r\nDtDr=/"_s;
    QTest::newRow("LF in the folder") << u"/data\nM1=1 1 1"_s << u"1 1 1"_s;
    QTest::newRow("CR in a slot") << u"/data"_s << u"1\r2"_s;
}

void TestSettings::writeRefusesWhatTheFileCannotHold() {
    QFETCH(QString, folder);
    QFETCH(QString, slot3);
    ProgramFolder pf;
    const QByteArray old = "M1=old\r\n";
    pf.writeIni(old);
    pf.s.DtDr = folder.toStdU16String();
    pf.s.Mmry[3] = slot3.toStdU16String();

    INIFRc_Click(pf.s, pf.f);

    QCOMPARE(qs(pf.f.text(Ctl::LMsg)), u"エラー  ErrNm=5"_s);
    QCOMPARE(pf.readIni(), old);
    QVERIFY(qs(pf.s.INIBuf).contains(u"M3="_s + slot3 + u"\r\n"_s));
}

void TestSettings::editStartsEditor_data() {
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<int>("startError");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("errVal");
    QTest::newRow("file present") << true << 0 << QString() << 4242.0;
    QTest::newRow("no file") << false << 0 << u"RUVO.INI がない"_s << -1.0;
    QTest::newRow("editor fails to start") << true << 70 << u"エラー  ErrNm=70"_s << -1.0;
}

void TestSettings::editStartsEditor() {
    QFETCH(bool, withFile);
    QFETCH(int, startError);
    QFETCH(QString, message);
    QFETCH(double, errVal);
    ProgramFolder pf;
    if (withFile) pf.writeIni("M1=1 1 1\r\n");
    pf.f.startError = startError;
    pf.s.ErrVal = -1.0;

    INIFEdt_Click(pf.s, pf.f);

    QCOMPARE(qs(pf.f.text(Ctl::LMsg)), message);
    QVERIFY(std::holds_alternative<double>(pf.s.ErrVal));
    QCOMPARE(std::get<double>(pf.s.ErrVal), errVal);
    if (withFile && startError == 0) {
        QCOMPARE(pf.f.started.size(), std::size_t{1});
        QCOMPARE(qs(pf.f.started[0].first), u"xdg-open");
        QCOMPARE(pf.f.started[0].second.size(), std::size_t{1});
        QCOMPARE(qs(pf.f.started[0].second[0]), pf.iniPath());
        QCOMPARE(qs(pf.s.INIBuf), u"M1=1 1 1\r\n"); // refreshed, nothing applied
        QCOMPARE(qs(pf.s.Mmry[1]), QString());
    } else {
        QVERIFY(pf.f.started.empty());
    }
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
