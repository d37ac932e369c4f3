// The main window as a user meets it, with 1000 points (x evenly over
// [0, 1]), and a chart window over the same plot data, as the program makes
// one; nothing connects it to the main window, so it stays hidden:
//  - ObliczToResult/m: from the press of "Oblicz" to the report in the box
//    (the check against the accurate fit may still run after it);
//  - EventLoopDuringOblicz: during Oblicz at degree 999, the longest the
//    window's event loop went without turning (what a right-click menu or a
//    repaint waits at most), and the delay of an event posted just after
//    the press;
//  - Memory: resident size after start and after ten Oblicz at degree 999
//    with their checks;
//  - QuickPresses: processor time the whole program uses for ten presses
//    of "Oblicz" 100 ms apart at degree 330 until all work has ended;
//  - PasteOneLine: "Wklej" of 50 MB of blank-separated numbers on one line
//    (about 4.2 million points, of which the table takes 1000): the time to
//    the notice and the most resident memory the paste adds.
// Run with QT_QPA_PLATFORM=offscreen (the default here).

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <cmath>
#include <ctime>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "BenchApplication.h"
#include "chart/ChartWindow.h"
#include "config/Settings.h"
#include "fit/PlotData.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PointModel.h"
#include "platform/DecimalSeparator.h"
#include "platform/Memory.h"
#include "platform/NumberText.h"
#include "widgets/ScrollBar.h"

namespace {

constexpr int kPoints = 1000;

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The most resident memory since the last ResetPeak, in MB.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    double kilobytes = 0;
    while (status >> key && key != "VmHWM:") status.ignore(1 << 10, '\n');
    status >> kilobytes;
    return kilobytes / 1024.0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <typename T>
T* Find(QWidget* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

// The program's windows over 1000 points, the version check off.
struct Program {
    QTemporaryDir dir;
    dopas::fit::PlotData plot;
    dopas::FolderMemory folders;
    std::unique_ptr<dopas::config::Settings> settings;
    std::unique_ptr<dopas::MainWindow> main;
    std::unique_ptr<dopas::ChartWindow> chart;

    Program() {
        dopas::ReturnLargeBlocksAtOnce();  // as the program does at start-up
        BenchApplication("WindowBench");
        const std::string exeDir = dir.path().toStdString() + "/";
        settings = std::make_unique<dopas::config::Settings>(exeDir);
        settings->WriteVersionCheck(false);
        main = std::make_unique<dopas::MainWindow>(*settings, plot, folders, exeDir);
        main->Start();
        chart = std::make_unique<dopas::ChartWindow>(plot, folders);
        main->show();
        // The points typed into the grid's cells.
        auto* points = main->findChild<dopas::PointModel*>(QStringLiteral("pointModel"));
        points->SetCount(kPoints);
        const char separator = dopas::SystemDecimalSeparator();
        for (int i = 0; i < kPoints; ++i) {
            const double x = static_cast<double>(i) / (kPoints - 1);
            const double y = std::sin(6 * x) + 0.01 * ((i * 37) % 11);
            points->setData(points->index(0, i), QString::fromStdString(dopas::FloatToStr(x, separator)));
            points->setData(points->index(1, i), QString::fromStdString(dopas::FloatToStr(y, separator)));
        }
        Settle();
    }

    void SetDegree(int degree) { Find<dopas::ScrollBar>(main.get(), "degreeBar")->SetPosition(degree); }
    void Press() { Find<QPushButton>(main.get(), "computeButton")->click(); }
    bool HasResult() { return !main->Computing() && !Find<QPlainTextEdit>(main.get(), "resultBox")->toPlainText().isEmpty(); }
    // Runs the event loop until the report is in the box.
    void WaitForResult() {
        while (!HasResult()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    // Until every background task (the checks) has ended and its result is shown.
    void Settle() {
        for (int round = 0; round < 3; ++round) {
            QThreadPool::globalInstance()->waitForDone();
            QApplication::processEvents();
        }
    }
};

void ObliczToResult(benchmark::State& state) {
    Program program;
    program.SetDegree(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        program.Press();
        program.WaitForResult();
        state.PauseTiming();
        program.Settle();
        state.ResumeTiming();
    }
}

void EventLoopDuringOblicz(benchmark::State& state) {
    Program program;
    program.SetDegree(999);
    double longestGapMs = 0, postedDelayMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestGapMs = std::max(longestGapMs, (now - last) / 1e6);
            last = now;
        });
        program.Press();
        clock.restart();
        last = 0;
        QTimer::singleShot(0, [&] { postedDelayMs = clock.nsecsElapsed() / 1e6; });
        ticker.start();
        program.WaitForResult();
        ticker.stop();
        state.PauseTiming();
        program.Settle();
        state.ResumeTiming();
    }
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["posted_event_ms"] = postedDelayMs;
}

void Memory(benchmark::State& state) {
    for (auto _ : state) {
        Program program;
        program.Settle();
        const double atStart = ResidentMegabytes();
        program.SetDegree(999);
        for (int i = 0; i < 10; ++i) {
            program.Press();
            program.WaitForResult();
            program.Settle();
        }
        state.counters["rss_start_MB"] = atStart;
        state.counters["rss_after_ten_999_MB"] = ResidentMegabytes();
    }
}

void QuickPresses(benchmark::State& state) {
    Program program;
    program.SetDegree(330);
    for (auto _ : state) {
        const double before = ProcessSeconds();
        for (int i = 0; i < 10; ++i) {
            program.Press();
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 100) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        program.WaitForResult();
        program.Settle();
        state.counters["cpu_s"] = ProcessSeconds() - before;
    }
}

void PasteOneLine(benchmark::State& state) {
    Program program;
    std::string line;
    while (line.size() < 50'000'000) line += std::to_string(10000 + line.size() % 90000) + " 67890 ";
    QGuiApplication::clipboard()->setText(QString::fromLatin1(line));
    line = std::string();
    // The notice of the points left out is answered at once.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    answer.start(1);
    for (auto _ : state) {
        ResetPeak();
        const double before = ResidentMegabytes();
        Find<QAction>(program.main.get(), "pastePointsAction")->trigger();
        state.counters["peak_added_MB"] = PeakMegabytes() - before;
    }
}

}  // namespace

BENCHMARK(ObliczToResult)->Arg(2)->Arg(999)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(EventLoopDuringOblicz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Memory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(QuickPresses)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(PasteOneLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
