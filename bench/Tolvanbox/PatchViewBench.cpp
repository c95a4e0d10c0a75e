// The patch view, offscreen, on a diff of 20,000 changed lines over 200
// files (C++ sources, 100 changed lines each in five hunks of ten removed and
// ten added lines between context lines):
// - opening: from the moment the box's answer is in hand (the file diffs as
//   records) to the patch scroll view's first painted screen of the first
//   file. Timed: the first file's patch source (syntax tokens of both
//   versions and the word diff of every hunk) and its unified document,
//   built on a worker of a thread pool and handed back to the GUI thread,
//   then shown in a 900 x 1000 scroll view and painted (text view and
//   gutter) through the window's own repaint. The other 199 files are not
//   built for that screen; building all 200 is reported beside it.
// - scrolling: a file of 20,000 changed lines (the box's limit) shown whole;
//   each frame moves the vertical scroll bar one page and runs the events,
//   which repaint the text view and the gutter. Frames without a repaint of
//   the text view are counted (none should be). Beside each frame's wall
//   time, the GUI thread's own CPU time in it: on a busy machine the two part
//   where the thread waited to be scheduled, which the code cannot help.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QThreadPool>

#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/patch/PatchSource.h"
#include "TolvanUI/models/patch/PatchState.h"
#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"
#include "TolvanUI/views/patch/PatchGutter.h"
#include "TolvanUI/views/patch/PatchScrollView.h"
#include "TolvanUI/views/patch/PatchTextView.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/WindowFrames.h"

namespace {

using namespace tolvan;
using namespace tolvan::ui;
using tolvan::bench::PaintCount;
using tolvan::bench::quantile;

constexpr int kFiles = 200;
constexpr int kHunksPerFile = 5;
constexpr int kChangedPerHunk = 20;  // 10 removed, 10 added
constexpr int kFrames = 400;

// The calling thread's CPU time so far.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool spinUntil(const std::function<bool()>& condition, int ms = 60'000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents();
    }
    return true;
}

std::string sourceLine(std::mt19937& random, int n) {
    static const char* kLines[] = {
        "    const auto value = compute(items[%d], \"label\");  // keep the order",
        "    if (count > %d && !done) return std::nullopt;",
        "    /* a block comment about %d things */ total += step;",
        "    std::vector<int> values(%d, 0);",
        "    for (int i = 0; i < %d; ++i) sum += weights[i] * 2.5;",
    };
    char line[160];
    std::snprintf(line, sizeof line, kLines[random() % 5], n);
    return line;
}

// One file's diff: hunks of 3 context lines, `removed` removed and `added`
// added lines, 3 context lines, spread 60 lines apart.
GitFileDiff makeFile(std::mt19937& random, int index, int hunks, int removed, int added) {
    GitFileDiff file;
    file.path = "src/module" + std::to_string(index) + "/file" + std::to_string(index) + ".cpp";
    std::int64_t oldAt = 10, newAt = 10;
    for (int h = 0; h < hunks; ++h) {
        GitHunk hunk;
        hunk.oldStart = oldAt;
        hunk.newStart = newAt;
        hunk.oldCount = 6 + removed;
        hunk.newCount = 6 + added;
        hunk.header = "@@ -" + std::to_string(oldAt) + "," + std::to_string(hunk.oldCount) + " +" +
                      std::to_string(newAt) + "," + std::to_string(hunk.newCount) + " @@ int function" +
                      std::to_string(h) + "()";
        std::int64_t o = oldAt, n = newAt;
        const auto context = [&] {
            hunk.lines.push_back({GitDiffLine::Kind::Context, sourceLine(random, static_cast<int>(n)), o++, n++});
        };
        for (int i = 0; i < 3; ++i) context();
        for (int i = 0; i < removed; ++i)
            hunk.lines.push_back({GitDiffLine::Kind::Removed, sourceLine(random, i), o++, std::nullopt});
        for (int i = 0; i < added; ++i)
            hunk.lines.push_back({GitDiffLine::Kind::Added, sourceLine(random, i + 1), std::nullopt, n++});
        for (int i = 0; i < 3; ++i) context();
        file.hunks.push_back(std::move(hunk));
        oldAt = o + 60;
        newAt = n + 60;
    }
    file.newLines = newAt + 40;
    return file;
}

struct PatchViewBench {
    std::vector<GitFileDiff> answer;  // the box's file diffs, as they arrive
    GitFileDiff large;
    QThreadPool pool;
    PatchState state;
    EditorFontChoices font{EditorFontChoices::defaultFamily(), 13};

    PatchViewBench() {
        std::mt19937 random(20240501);
        for (int f = 0; f < kFiles; ++f)
            answer.push_back(makeFile(random, f, kHunksPerFile, kChangedPerHunk / 2, kChangedPerHunk / 2));
        large = makeFile(random, 9999, 100, 100, 100);  // 20,000 changed lines
        pool.setMaxThreadCount(4);
        state.hunkActions = {GitStageCommand::Stage, GitStageCommand::Discard};
    }

    // Builds one file's documents on the pool and hands them back.
    PatchDocument::Documents buildOffThread(const GitFileDiff& file) {
        PatchDocument::Documents docs;
        bool done = false;
        // The closure outlives its coroutine, whose frame reads the captures through it.
        const auto run = [&]() -> QCoro::Task<> {
            PatchDocument::Documents built;
            // Named, not a temporary of the await: g++ 12 may destroy such temporaries twice.
            std::function<void()> work = [&, copy = file] {
                const PatchSource source = PatchSource::make(copy, GitFileChange::Status::Modified);
                built = PatchDocument::build(source, state, nullptr, PatchLayout::Unified, font);
            };
            co_await runOnPool(pool, std::move(work));
            docs = std::move(built);
            done = true;
        };
        auto task = run();
        spinUntil([&] { return done; });
        return docs;
    }
};

PatchViewBench& bench() { return tolvan::bench::BenchWindow<PatchViewBench>::shared(); }

void BM_OpenFirstFile(benchmark::State& state) {
    PatchViewBench& b = bench();
    std::vector<double> times;
    int unpainted = 0;
    for (auto _ : state) {
        auto pane = std::make_unique<PatchScrollView>();
        pane->resize(900, 1000);
        pane->QWidget::show();
        QCoreApplication::processEvents();
        auto* textPaints = new PaintCount(pane->textView());
        auto* gutterPaints = new PaintCount(pane->gutter());
        const int textBefore = textPaints->count;
        const int gutterBefore = gutterPaints->count;
        QElapsedTimer clock;
        clock.start();
        const auto docs = b.buildOffThread(b.answer.front());
        pane->show(docs.front());
        const bool painted =
            spinUntil([&] { return textPaints->count > textBefore && gutterPaints->count > gutterBefore; }, 10'000);
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!painted) ++unpainted;
        times.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["median_ms"] = quantile(times, 0.5);
    state.counters["max_ms"] = quantile(times, 1.0);
    state.counters["unpainted"] = unpainted;
}
BENCHMARK(BM_OpenFirstFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BuildAllFiles(benchmark::State& state) {
    PatchViewBench& b = bench();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::size_t rows = 0;
        for (const GitFileDiff& file : b.answer)
            rows += static_cast<std::size_t>(b.buildOffThread(file)[0]->rowCount());
        benchmark::DoNotOptimize(rows);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.counters["all_ms"] = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_BuildAllFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollLargeFile(benchmark::State& state) {
    PatchViewBench& b = bench();
    PatchScrollView pane;
    pane.resize(900, 1000);
    pane.QWidget::show();
    QElapsedTimer building;
    building.start();
    const auto docs = b.buildOffThread(b.large);
    const double buildMs = static_cast<double>(building.nsecsElapsed()) / 1e6;
    pane.show(docs.front());
    QCoreApplication::processEvents();
    auto* paints = new PaintCount(pane.textView());
    QScrollBar* bar = pane.verticalScrollBar();
    std::vector<double> frames;
    std::vector<double> cpu;
    int unpainted = 0;
    for (auto _ : state) {
        bar->setValue(0);
        QCoreApplication::processEvents();
        for (int i = 0; i < kFrames; ++i) {
            if (bar->value() >= bar->maximum()) bar->setValue(0), QCoreApplication::processEvents();
            QElapsedTimer clock;
            const double cpuBefore = threadCpuMs();
            clock.start();
            const int before = paints->count;
            bar->setValue(bar->value() + bar->pageStep());
            QCoreApplication::processEvents();
            frames.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            cpu.push_back(threadCpuMs() - cpuBefore);
            if (paints->count == before) ++unpainted;
        }
        state.SetIterationTime(quantile(frames, 0.5) / 1e3);
    }
    state.counters["median_ms"] = quantile(frames, 0.5);
    state.counters["p99_ms"] = quantile(frames, 0.99);
    state.counters["max_ms"] = quantile(frames, 1.0);
    state.counters["cpu_median_ms"] = quantile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = quantile(cpu, 0.99);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["unpainted"] = unpainted;
    state.counters["rows"] = docs.front()->rowCount();
    state.counters["build_ms"] = buildMs;
}
BENCHMARK(BM_ScrollLargeFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        tolvan::bench::BenchWindow<PatchViewBench>::drop();
        using tolvan::bench::counterOf;
        char line[700];
        std::snprintf(
            line, sizeof line,
            "open the first file to painted median %.1f ms max %.1f ms (goal 300), %.0f unpainted; all 200 "
            "files built in %.0f ms · scroll a page at a time frame median %.2f ms p99 %.2f ms max %.2f ms "
            "(goals 8 and 16; GUI-thread CPU per frame median %.2f ms p99 %.2f ms) over %.0f frames of a %.0f-row file "
            "built in %.0f ms, %.0f without a repaint "
            "(20,000 changed lines over 200 files)",
            counterOf(runs, "BM_OpenFirstFile", "median_ms"), counterOf(runs, "BM_OpenFirstFile", "max_ms"),
            counterOf(runs, "BM_OpenFirstFile", "unpainted"), counterOf(runs, "BM_BuildAllFiles", "all_ms"),
            counterOf(runs, "BM_ScrollLargeFile", "median_ms"), counterOf(runs, "BM_ScrollLargeFile", "p99_ms"),
            counterOf(runs, "BM_ScrollLargeFile", "max_ms"), counterOf(runs, "BM_ScrollLargeFile", "cpu_median_ms"),
            counterOf(runs, "BM_ScrollLargeFile", "cpu_p99_ms"), counterOf(runs, "BM_ScrollLargeFile", "frames"),
            counterOf(runs, "BM_ScrollLargeFile", "rows"), counterOf(runs, "BM_ScrollLargeFile", "build_ms"),
            counterOf(runs, "BM_ScrollLargeFile", "unpainted"));
        using tolvan::bench::atMost;
        return tolvan::bench::withGoals(
            line, {atMost("open_median_ms", counterOf(runs, "BM_OpenFirstFile", "median_ms"), 300),
                   atMost("frame_median_ms", counterOf(runs, "BM_ScrollLargeFile", "median_ms"), 8),
                   atMost("frame_p99_ms", counterOf(runs, "BM_ScrollLargeFile", "p99_ms"), 16)});
    });
    return status;
}
