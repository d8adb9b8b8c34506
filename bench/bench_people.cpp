// The list of people at 100,000: opening its file, opening the window (file, first search and
// the table filled), and search as you type, both in the list alone and through the window's
// search box (query and table refilled, window repainted); CSV import of 10,000 rows and export
// of the 100,000. The list is filled once, in a temporary folder, with names built from common
// family and given names.
#include "file_io.h"
#include "people_csv.h"
#include "people_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

constexpr int kPeople = 100000;

const QString& listPath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("people.db"));
        const QStringList family = {u"佐藤"_qs, u"鈴木"_qs, u"高橋"_qs,   u"田中"_qs, u"伊藤"_qs,
                                    u"渡辺"_qs, u"山本"_qs, u"中村"_qs,   u"小林"_qs, u"加藤"_qs,
                                    u"吉田"_qs, u"山田"_qs, u"佐々木"_qs, u"山口"_qs, u"松本"_qs};
        const QStringList familyKana = {
            u"さとう"_qs,   u"すずき"_qs,   u"たかはし"_qs, u"たなか"_qs,   u"いとう"_qs,
            u"わたなべ"_qs, u"やまもと"_qs, u"なかむら"_qs, u"こばやし"_qs, u"かとう"_qs,
            u"よしだ"_qs,   u"やまだ"_qs,   u"ささき"_qs,   u"やまぐち"_qs, u"まつもと"_qs};
        const QStringList given = {u"花子"_qs,   u"一郎"_qs, u"美咲"_qs, u"健太"_qs,
                                   u"由紀子"_qs, u"翔"_qs,   u"陽菜"_qs, u"大輔"_qs,
                                   u"恵"_qs,     u"誠"_qs,   u"愛"_qs};
        const QStringList givenKana = {u"はなこ"_qs, u"いちろう"_qs, u"みさき"_qs, u"けんた"_qs,
                                       u"ゆきこ"_qs, u"しょう"_qs,   u"ひな"_qs,   u"だいすけ"_qs,
                                       u"めぐみ"_qs, u"まこと"_qs,   u"あい"_qs};
        std::vector<ruvo::Person> people;
        people.reserve(kPeople);
        for (int i = 0; i < kPeople; ++i) {
            ruvo::Person person;
            const auto f = static_cast<qsizetype>(i % family.size());
            const auto g = static_cast<qsizetype>((i / 7) % given.size());
            person.name = QStringLiteral("%1 %2%3").arg(family[f], given[g]).arg(i);
            person.kana = QStringLiteral("%1 %2").arg(familyKana[f], givenKana[g]);
            person.birthDate = QDate(1930, 1, 1).addDays(i % 30000);
            person.birthplace = i % 3 == 0 ? u"東京都"_qs : u"大阪府"_qs;
            person.note = QStringLiteral("note %1").arg(i);
            people.push_back(person);
        }
        ruvo::PeopleDb(p).addMany(people);
        return p;
    }();
    return path;
}

// Texts typed one key at a time: a common name, a reading, a birth date, and a text no one
// matches (the whole list is read to find that out).
const QStringList& typed() {
    static const QStringList t = {u"山"_qs,   u"山田"_qs,    u"やまだ"_qs,
                                  u"1984"_qs, u"1984-05"_qs, u"該当なし"_qs};
    return t;
}

void BM_OpenListFile(benchmark::State& state) {
    const QString path = listPath();
    for (auto _ : state) {
        ruvo::PeopleDb db(path);
        benchmark::DoNotOptimize(db.schemaVersion());
    }
}
BENCHMARK(BM_OpenListFile)->Unit(benchmark::kMillisecond);

// From making the window to its first paint: the file opened, the first people read, the table
// filled. Timed by hand, since closing the window waits for the index it started making.
void BM_OpenWindow(benchmark::State& state) {
    const QString path = listPath();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        ruvo::PeopleWindow w(path);
        w.show(); // opens the file, searches, fills the table
        w.repaint();
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        if (w.shownCount() != ruvo::PeopleWindow::kShownPeople) {
            state.SkipWithError("the table is not full");
        }
    }
}
BENCHMARK(BM_OpenWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

// The search through the file (what the window does until its index is built).
void BM_SearchList(benchmark::State& state) {
    ruvo::PeopleDb db(listPath());
    const QString text = typed()[static_cast<qsizetype>(state.range(0))];
    state.SetLabel(text.toStdString());
    std::size_t found = 0;
    for (auto _ : state)
        found = db.search(text, ruvo::PeopleWindow::kShownPeople + 1).size();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchList)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The search in memory alone.
void BM_SearchIndex(benchmark::State& state) {
    ruvo::PeopleDb db(listPath());
    const ruvo::PeopleIndex index(db.searchKeys());
    const QString text = typed()[static_cast<qsizetype>(state.range(0))];
    state.SetLabel(text.toStdString());
    std::size_t found = 0;
    for (auto _ : state)
        found = index.find(text, ruvo::PeopleWindow::kShownPeople + 1).size();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchIndex)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Making the index, as the window does in the background after opening and after each change.
void BM_BuildIndex(benchmark::State& state) {
    const QString path = listPath();
    for (auto _ : state) {
        ruvo::PeopleDb db(path);
        const ruvo::PeopleIndex index(db.searchKeys());
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

void BM_SearchAsYouType(benchmark::State& state) {
    ruvo::PeopleWindow w(listPath());
    w.show();
    while (!w.searchIndexReady()) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("PeopleSearch"));
    const QString text = typed()[static_cast<qsizetype>(state.range(0))];
    state.SetLabel(text.toStdString());
    for (auto _ : state) {
        state.PauseTiming();
        box->clear();
        state.ResumeTiming();
        box->setText(text); // one key: the query, the table refilled, the window repainted
        w.repaint();
    }
    state.counters["shown"] = static_cast<double>(w.shownCount());
}
BENCHMARK(BM_SearchAsYouType)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Typing a text key by key into the search box, as a person does: each key after the first
// narrows the rows of the one before when the first found them all. The time is per key (wall);
// cpu_ms_per_key is the process's CPU time per key.
void BM_TypeKeyByKey(benchmark::State& state) {
    ruvo::PeopleWindow w(listPath());
    w.show();
    while (!w.searchIndexReady()) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("PeopleSearch"));
    const QString text = typed()[static_cast<qsizetype>(state.range(0))];
    state.SetLabel(text.toStdString());
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    };
    double cpu = 0;
    for (auto _ : state) {
        box->clear();
        w.repaint();
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = cpuNow();
        for (qsizetype n = 1; n <= text.size(); ++n) {
            box->setText(text.left(n));
            w.repaint();
        }
        cpu += cpuNow() - cpuStart;
        state.SetIterationTime(static_cast<double>(wall.nsecsElapsed()) / 1e9 /
                               static_cast<double>(text.size()));
    }
    state.counters["cpu_ms_per_key"] =
        cpu * 1e3 / static_cast<double>(state.iterations()) / static_cast<double>(text.size());
    state.counters["shown"] = static_cast<double>(w.shownCount());
}
BENCHMARK(BM_TypeKeyByKey)->DenseRange(0, 5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Reading and writing 10,000 rows of CSV into a new list in one transaction, as 「インポート…」
// does in its worker thread (the list's file made outside the timing).
void BM_ImportCsv(benchmark::State& state) {
    QByteArray csv = "name,kana,birth_date,birth_time,sex,birthplace,note\r\n";
    for (int i = 0; i < 10000; ++i) {
        csv += QStringLiteral(
                   "山田 花子%1,やまだ はなこ,1984-05-%2,23:30,f,大阪府,\"初回, \"\"転職\"\"\n"
                   "2 行目\"\r\n")
                   .arg(i)
                   .arg(i % 28 + 1, 2, 10, QChar(u'0'))
                   .toUtf8();
    }
    QTemporaryDir dir;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<ruvo::PeopleDb>(
            dir.filePath(QStringLiteral("import%1.db").arg(round++)));
        state.ResumeTiming();
        const ruvo::CsvImportResult r = ruvo::importPeopleCsv(*db, csv, false);
        if (r.imported != 10000) state.SkipWithError("not every row imported");
    }
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);

// The whole list of 100,000 to a CSV file, as 「エクスポート…」 does.
void BM_ExportCsv(benchmark::State& state) {
    ruvo::PeopleDb db(listPath());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("people.csv"));
    for (auto _ : state)
        ruvo::writeWholeFile(file, ruvo::writePeopleCsv(db.all(), ruvo::CsvEncoding::Utf8));
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
