// Cost of one date on the command line (calculation, record lines, the TSV row or the record
// block), with and without a correction, the throughput of a whole batch on one and on two
// threads, and one chart line of --batch --chart to its TSV row.
#include "batch.h"
#include "chart_command.h"
#include "chart_text.h"
#include "date_runner.h"
#include "line_reader.h"
#include "result_formats.h"
#include "text_sink.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace ruvo;

// Random valid dates of 1900 to 2100 as the date box reads them.
std::vector<std::u16string> randomDates(size_t n) {
    std::mt19937 rng(1984);
    std::uniform_int_distribution<int> year(1900, 2100), month(1, 12), day(1, 28);
    std::vector<std::u16string> dates;
    dates.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string t = std::to_string(year(rng)) + ' ' + std::to_string(month(rng)) + ' ' +
                              std::to_string(day(rng));
        dates.emplace_back(t.begin(), t.end());
    }
    return dates;
}

void oneDate(benchmark::State& state, FormatFactory makeFormat,
             Correction correction = Correction::None) {
    const std::vector<std::u16string> dates = randomDates(1000);
    DateRunner runner(correction);
    TextSink sink(Encoding::Utf8);
    const auto format = makeFormat();
    size_t i = 0;
    for (auto _ : state) {
        const std::u16string& d = dates[i++ % dates.size()];
        const bool ok = runner.run(d);
        format->write(sink, DateResult{i, d, ok, runner.state(), runner.message()});
        if (sink.bytes().view().size() > (1 << 20)) sink.bytes().clear();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// One date: Enter in a fresh window, ChRc, and its TSV row in UTF-8.
void BM_DateToTsvRow(benchmark::State& state) {
    oneDate(state, makeTsvFormat);
}
BENCHMARK(BM_DateToTsvRow);

// The same with the year correction (Enter, then F6).
void BM_DateToTsvRowYearCorrection(benchmark::State& state) {
    oneDate(state, makeTsvFormat, Correction::Year);
}
BENCHMARK(BM_DateToTsvRowYearCorrection);

// One date as its record block in UTF-8.
void BM_DateToRecordBlock(benchmark::State& state) {
    oneDate(state, makeRecordFormat);
}
BENCHMARK(BM_DateToRecordBlock);

// 100,000 dates read from an in-memory file and written as TSV to /dev/null, on 1 or 2 threads.
void BM_BatchTsv(benchmark::State& state) {
    std::string text;
    for (const std::u16string& d : randomDates(100000)) {
        text.append(d.begin(), d.end());
        text += '\n';
    }
    const int in = memfd_create("dates", 0);
    const int out = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || ::write(in, text.data(), text.size()) != ssize_t(text.size())) {
        state.SkipWithError("cannot set up the files");
        return;
    }
    BatchSettings settings;
    settings.format = makeTsvFormat;
    settings.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        ::lseek(in, 0, SEEK_SET);
        LineReader reader(in);
        const BatchTotals totals = runBatch(reader, out, settings);
        if (totals.dates != 100000 || totals.failed != 0) state.SkipWithError("wrong totals");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100000);
    ::close(in);
    ::close(out);
}
BENCHMARK(BM_BatchTsv)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Birth lines "Y M D HH:MM M|F" of 1583 to 2199, from a fixed seed.
std::vector<std::u16string> randomBirths(size_t n) {
    std::mt19937 rng(1984);
    std::uniform_int_distribution<int> year(1583, 2199), month(1, 12), day(1, 28), hour(0, 23),
        minute(0, 59), sex(0, 1);
    std::vector<std::u16string> births;
    births.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        char t[40];
        std::snprintf(t, sizeof t, "%d %d %d %02d:%02d %c", year(rng), month(rng), day(rng),
                      hour(rng), minute(rng), sex(rng) != 0 ? 'M' : 'F');
        births.emplace_back(t, t + std::strlen(t));
    }
    return births;
}

// One line of --batch --chart --format tsv: the birth read, its chart, the row in UTF-8 (the
// years' 節 already at hand).
void BM_ChartLineToTsvRow(benchmark::State& state) {
    const std::vector<std::u16string> births = randomBirths(1000);
    cli::ChartRun run;
    run.tsv = true;
    TextSink sink(Encoding::Utf8);
    for (const std::u16string& b : births)
        cli::writeChart(sink, b, run, true);
    size_t i = 0;
    for (auto _ : state) {
        if (!cli::writeChart(sink, births[i++ % births.size()], run, true))
            state.SkipWithError("a birth could not be charted");
        if (sink.bytes().view().size() > (1 << 20)) sink.bytes().clear();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ChartLineToTsvRow);

// A chart's TSV row into a buffer cleared and reused, as the command line writes it.
void BM_TsvRowReused(benchmark::State& state) {
    chart::Birth b;
    b.year = 1984;
    b.month = 5;
    b.day = 12;
    b.hour = 23;
    b.minute = 30;
    b.sex = chart::Sex::Male;
    const chart::Chart c = chart::makeChart(b, chart::Settings{});
    std::u16string row;
    for (auto _ : state) {
        row.clear();
        chart::appendTsvRow(row, c);
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_TsvRowReused);

} // namespace

BENCHMARK_MAIN();
