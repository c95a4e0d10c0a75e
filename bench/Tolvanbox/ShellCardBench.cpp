// A shell card, offscreen, in a 1200 x 800 window over the program's own
// in-process box, running a command that prints 1 GiB of output (64-byte
// lines from yes): the box keeps each run's output bounded and the card
// follows it by long poll, so the window keeps drawing while it streams.
// - every GUI frame while the output streams under 16 ms (the longest and
//   the 99th percentile are reported);
// - resident growth from before the card opened under 64 MB.
// A pass is one turn of the event loop: the poll answers that arrived and
// the lines they brought into the card; a frame is a pass that painted the
// output. Both the longest pass (the GUI never stalls) and the painted
// frames are reported, so the figure is never a mean over passes that drew
// nothing.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/shellcard/ShellCardModel.h"
#include "TolvanUI/models/shellcard/ShellCards.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shellcard/ShellCardView.h"
#include "TolvanUI/views/shellcard/ShellLinesView.h"
#include "TolvanUI/views/shellcard/ShellOutputArea.h"
#include "Tolvanbox/WindowSession.h"
#include "bench/support/BenchProgramWindow.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/CardBenchTable.h"
#include "bench/support/WindowFrames.h"

namespace {

using namespace tolvan;
using namespace tolvan::ui;
using tolvan::bench::PaintCount;
using tolvan::bench::quantile;

// 2^24 lines of 63 letters and a line feed: exactly 1 GiB.
constexpr const char* kCommand =
    "yes abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijk | head -c 1073741824";

bool waitFor(const std::function<bool()>& condition, int ms = 120'000) { return QTest::qWaitFor(condition, ms); }

struct ShellBench {
    tolvan::bench::BenchProgramWindow program{[](const std::function<bool()>& c) { return waitFor(c); }};
    std::filesystem::path rootPath = program.dir() / "work";

    ShellBench() {
        std::filesystem::create_directories(rootPath);
        if (!program.openWindow()) std::abort();
        program.addFolderRoot(rootPath);
        if (program.model().projectList().roots().empty()) std::abort();
        program.show(1200, 800);
    }
    ~ShellBench() {}
};

ShellBench& bench() { return tolvan::bench::BenchWindow<ShellBench>::shared(); }

void BM_StreamOneGibibyte(benchmark::State& state) {
    ShellBench& b = bench();
    AppModel& model = b.program.session()->model();
    for (auto _ : state) {
        QCoreApplication::processEvents();
        const double before = tolvan::bench::residentMegabytes();
        const auto card = model.shellCards().openShellCard(model.projectList().roots().front().id, kCommand);
        auto* shell = card ? dynamic_cast<ShellCardModel*>(&card->model()) : nullptr;
        ShellCardView* view = nullptr;
        if (!shell || !waitFor([&] { return (view = b.program.window()->findChild<ShellCardView*>()) != nullptr; })) {
            state.SkipWithError("the shell card never showed");
            return;
        }
        PaintCount painted(view->outputArea().outputView().viewport());
        auto running = shell->run();
        std::vector<double> frames;
        double longestPass = 0;
        std::size_t passes = 0;
        double peak = before;
        QElapsedTimer total;
        total.start();
        while (shell->busy() && total.elapsed() < 600'000) {
            const int paintsBefore = painted.count;
            QElapsedTimer pass;
            pass.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const double ms = static_cast<double>(pass.nsecsElapsed()) / 1e6;
            longestPass = std::max(longestPass, ms);
            if (painted.count > paintsBefore) frames.push_back(ms);
            if (++passes % 256 == 0) peak = std::max(peak, tolvan::bench::residentMegabytes());
        }
        peak = std::max(peak, tolvan::bench::residentMegabytes());
        if (shell->busy() || shell->history().runs().empty()) {
            state.SkipWithError("the run never ended");
            return;
        }
        const ShellRun& done = shell->history().runs().front();
        state.counters["max_pass_ms"] = longestPass;
        state.counters["passes"] = static_cast<double>(passes);
        state.counters["max_frame_ms"] = frames.empty() ? -1 : *std::max_element(frames.begin(), frames.end());
        state.counters["p99_frame_ms"] = frames.empty() ? -1 : quantile(frames, 0.99);
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["paints"] = painted.count;
        state.counters["seconds"] = static_cast<double>(total.elapsed()) / 1e3;
        state.counters["lines"] = static_cast<double>(done.output.count);
        state.counters["exit"] = done.status.exitCode.value_or(-1);
        state.counters["growth_mb"] = peak - before;
        model.workspace().closing().closeCards({card->id()});
    }
}
BENCHMARK(BM_StreamOneGibibyte)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        tolvan::bench::BenchWindow<ShellBench>::drop();
        using namespace tolvan::bench;
        const char* name = "BM_StreamOneGibibyte";
        const double longestPass = counterOf(runs, name, "max_pass_ms");
        const double longestFrame = counterOf(runs, name, "max_frame_ms");
        const double p99Frame = counterOf(runs, name, "p99_frame_ms");
        const double growth = counterOf(runs, name, "growth_mb");
        char line[600];
        std::snprintf(line, sizeof line,
                      "shell card streaming 1 GiB (%.0f lines, exit %.0f) in %.1f s: painted frame p99 %.2f ms longest "
                      "%.2f ms over %.0f painted frames; longest event loop pass %.2f ms of %.0f (goal under 16 for "
                      "each) · resident growth %.1f MB (goal 64)",
                      counterOf(runs, name, "lines"), counterOf(runs, name, "exit"), counterOf(runs, name, "seconds"),
                      p99Frame, longestFrame, counterOf(runs, name, "frames"), longestPass,
                      counterOf(runs, name, "passes"), growth);
        return withGoals(line, {atMost("frame_p99_ms", p99Frame, 16), atMost("longest_frame_ms", longestFrame, 16),
                                atMost("longest_pass_ms", longestPass, 16), atMost("resident_growth_MB", growth, 64)});
    });
    return status;
}
