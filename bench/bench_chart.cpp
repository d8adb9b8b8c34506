// Cost of one full chart: the pillars, hidden stems, stars and luck pillars of a birth with a time
// and a sex, of births spread over every year the chart covers, and the chart's text as the window
// copies it and its TSV row.
#include "chart.h"
#include "chart_text.h"

#include <benchmark/benchmark.h>

namespace {

ruvo::chart::Birth birth() {
    ruvo::chart::Birth b;
    b.year = 1984;
    b.month = 5;
    b.day = 12;
    b.hour = 23;
    b.minute = 30;
    b.sex = ruvo::chart::Sex::Male;
    return b;
}

void BM_MakeChart(benchmark::State& state) {
    const ruvo::chart::Birth b = birth();
    const ruvo::chart::Settings s;
    for (auto _ : state)
        benchmark::DoNotOptimize(ruvo::chart::makeChart(b, s));
}
BENCHMARK(BM_MakeChart);

// One birth a year over 1583–2199, each chart reading other years' 節 than the one before.
void BM_MakeChartSpread(benchmark::State& state) {
    ruvo::chart::Birth b = birth();
    const ruvo::chart::Settings s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ruvo::chart::makeChart(b, s));
        b.year = b.year == 2199 ? 1583 : b.year + 1;
    }
}
BENCHMARK(BM_MakeChartSpread);

void BM_ChartText(benchmark::State& state) {
    const ruvo::chart::Chart c = ruvo::chart::makeChart(birth(), ruvo::chart::Settings{});
    for (auto _ : state)
        benchmark::DoNotOptimize(ruvo::chart::chartText(c, {2026, 12, 13}));
}
BENCHMARK(BM_ChartText);

void BM_TsvRow(benchmark::State& state) {
    const ruvo::chart::Chart c = ruvo::chart::makeChart(birth(), ruvo::chart::Settings{});
    for (auto _ : state)
        benchmark::DoNotOptimize(ruvo::chart::tsvRow(c));
}
BENCHMARK(BM_TsvRow);

} // namespace

BENCHMARK_MAIN();
