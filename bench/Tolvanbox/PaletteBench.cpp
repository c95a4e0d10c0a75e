// The command palette over the program's real in-process box, offscreen, in
// a 1400 x 900 window whose project holds a folder of 100,000 files (100
// folders of 1,000), 1,000 of them Python files declaring 5 functions each
// (5,000 symbols), with every fixed action, card and Git entry offered.
// Names are typed one key at a time and erased again. A frame ends when the
// palette's rows have repainted; it starts at the key (its filtering and
// ranking run as the key is handled), or when the box's file or symbol hits
// for the text arrive on the GUI thread (ranked again and repainted). The
// loop waits for events as the program's own loop does, rather than
// spinning. Goal: every frame under 16 ms, the median under 8 ms.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/find/FileSearch.h"
#include "TolvanUI/models/palette/CommandPalette.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/views/palette/CommandPaletteView.h"
#include "TolvanUI/views/palette/PaletteRowList.h"
#include "TolvanUI/views/palette/PanelSearchField.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "Tolvanbox/WindowSession.h"
#include "bench/support/BenchProgramWindow.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/WindowFrames.h"

namespace {

using tolvan::bench::quantile;

using namespace tolvan;
using namespace tolvan::ui;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1'000;
constexpr int kPythonPerFolder = 10;  // 5 functions each
constexpr int kSettleMs = 120;        // after a key, for the box's hits

bool waitFor(const std::function<bool()>& condition, int ms = 120'000) {
    return tolvan::bench::spinUntil(condition, ms);
}

std::string paletteBenchFolder(int i) {
    char name[8];
    std::snprintf(name, sizeof name, "m%03d", i);
    return name;
}

struct PaletteBench {
    tolvan::bench::BenchProgramWindow program{[](const std::function<bool()>& c) { return waitFor(c); }};
    std::filesystem::path rootPath = program.dir() / "big";
    WindowPanels* panels = nullptr;
    CommandPaletteView* view = nullptr;
    std::size_t symbolHits = 0;

    PaletteBench() {
        for (int f = 0; f < kFolders; ++f) {
            const auto folder = rootPath / paletteBenchFolder(f);
            std::filesystem::create_directories(folder);
            for (int i = 0; i < kFilesPerFolder - kPythonPerFolder; ++i)
                std::ofstream(folder / ("record_" + std::to_string(f * kFilesPerFolder + i) + ".txt")) << i << "\n";
            for (int i = 0; i < kPythonPerFolder; ++i) {
                const int n = f * kPythonPerFolder + i;
                std::ofstream py(folder / ("billing_" + std::to_string(n) + ".py"));
                for (int s = 0; s < 5; ++s) py << "def invoice_total_" << n << "_" << s << "(x):\n    return x\n\n";
            }
        }
        // The Python pack from the program's pack folder, so the root's
        // 5,000 functions are indexed as symbols.
        if (!program.installPack("python")) std::abort();
        if (!program.openWindow()) std::abort();
        AppModel& model = program.model();
        program.addFolderRoot(rootPath, false);
        if (!waitFor([&] { return !model.projectList().roots().empty(); })) std::abort();
        // The box indexes on its own time: wait until the last file is found.
        if (!waitFor([&] { return searchOnce(QStringLiteral("record_99989")) > 0; }, 300'000)) std::abort();
        // And until the last function is a symbol.
        if (!waitFor(
                [&] {
                    symbolHits = symbolsOnce(QStringLiteral("invoice_total_999_4"));
                    return symbolHits > 0;
                },
                300'000))
            std::abort();
        program.show(1400, 900);
        panels = program.window()->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly);
        view = program.window()->findChild<CommandPaletteView*>();
        if (!panels || !view) std::abort();
    }

    std::size_t searchOnce(const QString& text) {
        bool finished = false;
        FileSearch& search = program.session()->model().fileSearch();
        auto run = [](FileSearch& s, QString t, bool& f) -> QCoro::Task<> {
            co_await s.findFiles(std::move(t), false);
            f = true;
        }(search, text, finished);
        if (!waitFor([&] { return finished; }, 10'000)) return 0;
        return search.hits().size();
    }
    std::size_t symbolsOnce(const QString& text) {
        bool finished = false;
        FileSearch& search = program.session()->model().fileSearch();
        auto run = [](FileSearch& s, QString t, bool& f) -> QCoro::Task<> {
            co_await s.searchSymbols(std::move(t));
            f = true;
        }(search, text, finished);
        if (!waitFor([&] { return finished; }, 10'000)) return 0;
        return search.symbols().size();
    }
};

PaletteBench& bench() { return tolvan::bench::BenchWindow<PaletteBench>::shared(); }

// Times each paint of a widget to its end: the paint runs inside the filter.
class PaletteBenchPaints : public QObject {
public:
    explicit PaletteBenchPaints(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int count = 0;
    std::function<void()> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || inside_) return false;
        inside_ = true;
        watched->event(event);
        inside_ = false;
        ++count;
        if (painted) painted();
        return true;
    }

private:
    bool inside_ = false;
};

// Runs the loop, waiting for events, until `done` holds or `ms` passed.
void paletteBenchWait(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.start(ms);
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_TypeInThePalette(benchmark::State& state) {
    PaletteBench& b = bench();
    const QStringList words = {QStringLiteral("record_4242"),      QStringLiteral("billing_77"),
                               QStringLiteral("invoice_total_31"), QStringLiteral("new note"),
                               QStringLiteral("/m042 rec"),        QStringLiteral("*invoice_total_5")};
    std::vector<double> keys;
    std::vector<double> frames;
    int unpainted = 0;
    std::size_t rowsSeen = 0;
    FileSearch& search = b.program.session()->model().fileSearch();
    for (auto _ : state) {
        for (const QString& word : words) {
            // A frame runs from its start to the end of the next paint. The
            // hits' arrival is watched before the palette is made, so that
            // a frame opens before the palette ranks them.
            std::optional<QElapsedTimer> open;
            bool fromKey = false;
            const auto arrived = [&] {
                if (open) return;  // the frame already open will show them
                open.emplace();
                open->start();
                fromKey = false;
            };
            const auto files = QObject::connect(&search, &FileSearch::hitsChanged, arrived);
            const auto symbols = QObject::connect(&search, &FileSearch::symbolsChanged, arrived);
            b.panels->openPalette(QString());
            if (!waitFor([&] { return b.view->field() && b.view->field()->hasFocus(); }, 5'000)) {
                state.SkipWithError("the palette never took the focus");
                return;
            }
            open.reset();
            PanelSearchField* field = b.view->field();
            auto* paints = new PaletteBenchPaints(b.view->rows());
            paints->painted = [&] {
                if (!open) return;
                const double ms = static_cast<double>(open->nsecsElapsed()) / 1e6;
                frames.push_back(ms);
                if (fromKey) keys.push_back(ms);
                open.reset();
            };
            const auto press = [&](Qt::Key key, QChar ch) {
                const int before = paints->count;
                open.emplace();
                open->start();
                fromKey = true;
                if (ch.isNull()) QTest::keyClick(field, key);
                else QTest::keyClick(field, ch.toLatin1());
                paletteBenchWait([&] { return paints->count != before; }, 1'000);
                if (paints->count == before) {
                    ++unpainted;
                    open.reset();
                }
                // The hits of this text arrive meanwhile, each a frame.
                paletteBenchWait([] { return false; }, kSettleMs);
                rowsSeen = std::max(rowsSeen, b.view->palette()->rows().size());
            };
            for (const QChar ch : word) press(Qt::Key_unknown, ch);
            for (qsizetype i = 0; i < word.size(); ++i) press(Qt::Key_Backspace, QChar());
            QObject::disconnect(files);
            QObject::disconnect(symbols);
            b.panels->setPaletteOpen(false);
            QCoreApplication::processEvents();
        }
        state.SetIterationTime(quantile(frames, 0.5) / 1e3);
    }
    state.counters["median_ms"] = quantile(frames, 0.5);
    state.counters["p99_ms"] = quantile(frames, 0.99);
    state.counters["max_ms"] = quantile(frames, 1.0);
    state.counters["key_median_ms"] = quantile(keys, 0.5);
    state.counters["key_max_ms"] = quantile(keys, 1.0);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["keys"] = static_cast<double>(keys.size());
    state.counters["unpainted"] = unpainted;
    state.counters["rows"] = static_cast<double>(rowsSeen);
    state.counters["symbols"] = static_cast<double>(b.symbolHits);
}
BENCHMARK(BM_TypeInThePalette)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        tolvan::bench::BenchWindow<PaletteBench>::drop();
        using tolvan::bench::counterOf;
        const char* name = "BM_TypeInThePalette";
        const double median = counterOf(runs, name, "median_ms");
        const double max = counterOf(runs, name, "max_ms");
        char line[600];
        std::snprintf(line, sizeof line,
                      "palette keystroke to repainted rows: frame median %.2f ms p99 %.2f ms max %.2f ms (goal: max "
                      "under 16, median under 8: %s); keystroke alone median %.2f ms max %.2f ms; %.0f frames over "
                      "%.0f keys, %.0f without a repaint, up to %.0f rows (100,000 files, %s symbols indexed)",
                      median, counterOf(runs, name, "p99_ms"), max, max < 16.0 && median < 8.0 ? "met" : "missed",
                      counterOf(runs, name, "key_median_ms"), counterOf(runs, name, "key_max_ms"),
                      counterOf(runs, name, "frames"), counterOf(runs, name, "keys"),
                      counterOf(runs, name, "unpainted"), counterOf(runs, name, "rows"),
                      counterOf(runs, name, "symbols") > 0 ? "5,000" : "no");
        using tolvan::bench::atMost;
        return tolvan::bench::withGoals(line, {atMost("frame_median_ms", median, 8), atMost("frame_max_ms", max, 16)});
    });
    return status;
}
