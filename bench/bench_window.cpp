// Time from Enter in the date box to the repainted window, in the process: the key event goes
// through the window's own event handling (calculation and label updates), then the whole window
// is painted synchronously on the offscreen platform.
#include "ruvo_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_EnterToRepaint(benchmark::State& state) {
    QTemporaryDir dir;
    ruvo::RUVO w(dir.path());
    w.show();
    QApplication::processEvents();
    auto* box = qobject_cast<QLineEdit*>(w.control(ruvo::Ctl::TYMD));
    const QString dates[] = {QStringLiteral("1984 5 12"), QStringLiteral("2000 2 29")};
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        box->setText(dates[k++ % 2]);
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        w.repaint();
    }
    if (w.state().DKNS != 43 && w.state().DKNS != 54) state.SkipWithError("wrong result");
}
BENCHMARK(BM_EnterToRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Offscreen, on the screen of a common desktop (Qt's default offscreen screen is narrower
    // than the window, which would then be measured inside its scroll area).
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" RUVO_OFFSCREEN_SCREEN);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
