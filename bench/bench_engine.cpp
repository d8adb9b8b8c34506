// Cost of one calculation pass (date text to every result line), of reading one number and of
// computing the 節 of one year.
#include "astronomy.h"
#include "fake_form.h"
#include "headless_form.h"

#include <benchmark/benchmark.h>

namespace {

using ruvo::CalcState;
using ruvo::Ctl;
using ruvo::test::FakeForm;

// The whole pass over the date box: NTr three times, calendar, indices, and ChSw's names, stars
// and label texts.
void BM_CalculationPass(benchmark::State& state) {
    CalcState s;
    FakeForm f(s);
    f.texts[Ctl::TYMD] = u"1984 5 12";
    for (auto _ : state) {
        ruvo::CLC(s, f);
        benchmark::DoNotOptimize(s.DKNS);
    }
    if (s.DKNS != 43 || !f.text(Ctl::LMsg).empty()) state.SkipWithError("wrong result");
}
BENCHMARK(BM_CalculationPass);

// The same pass through the command line's window surface, whose controls are a plain array.
void BM_CalculationPassHeadless(benchmark::State& state) {
    CalcState s;
    ruvo::HeadlessForm f(s);
    f.setText(Ctl::TYMD, u"1984 5 12");
    for (auto _ : state) {
        ruvo::CLC(s, f);
        benchmark::DoNotOptimize(s.DKNS);
    }
    if (s.DKNS != 43 || !f.text(Ctl::LMsg).empty()) state.SkipWithError("wrong result");
}
BENCHMARK(BM_CalculationPassHeadless);

// Reading the year, month and day of the date text.
void BM_NumberReader(benchmark::State& state) {
    CalcState s;
    const std::u16string text = u"1984 5 12";
    for (auto _ : state) {
        s.NPos = 0;
        ruvo::NTr(s, text);
        ruvo::NTr(s, text);
        ruvo::NTr(s, text);
        benchmark::DoNotOptimize(s.NVal);
    }
    if (s.NVal != 12) state.SkipWithError("wrong result");
}
BENCHMARK(BM_NumberReader);

// The twelve 節 of one year from the Sun's position: twelve searches, each evaluating ERFA's
// Earth ephemeris, aberration and precession–nutation a few times. What the build's table is made
// of; the program looks the moments up instead.
void BM_SectionalTermsOfAYear(benchmark::State& state) {
    int32_t year = 1583;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ruvo::computeSectionalTerms(year));
        year = year == 2199 ? 1583 : year + 1;
    }
    if (ruvo::computeSectionalTerms(2024)[1].jst.day != 4) state.SkipWithError("wrong result");
}
BENCHMARK(BM_SectionalTermsOfAYear)->Unit(benchmark::kMillisecond);

// The same twelve moments as the program gets them, the first time for a year as for any other:
// a lookup in the built-in table, one year after the other over 1583–2199.
void BM_SectionalTermsLookup(benchmark::State& state) {
    int32_t year = 1583;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&ruvo::sectionalTerms(year));
        year = year == 2199 ? 1583 : year + 1;
    }
    if (ruvo::sectionalTerms(2024)[1].jst.day != 4) state.SkipWithError("wrong result");
}
BENCHMARK(BM_SectionalTermsLookup);

} // namespace

BENCHMARK_MAIN();
