// The table card over the program's real in-process box, offscreen, on a
// SQLite table of 1,000,000 rows x 10 columns:
// - the first page shows (painted with rows) within 100 ms of opening the card;
// - scrolling the grid a screen at a time from top to bottom paints with a
//   median frame under 8 ms and a 99th percentile under 16 ms, and the grid
//   keeps a bounded window of rows (resident growth after the whole scroll
//   under 100 MB);
// - staging 10,000 cell edits and building their write preview takes under
//   200 ms.
// The card fills a 1280 x 900 window. A frame is one scroll step: the
// scroll, the events it causes and the paint.
// Waiting for the box's next page at the end of the rows read so far is not
// part of any frame.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/grid/GridEditTexts.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableLoads.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/grid/GridCellEditor.h"
#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/table/TableCardRows.h"
#include "TolvanUI/views/table/TableCardView.h"
#include "Tolvanbox/DesktopBox.h"
#include "Tolvanbox/WindowSession.h"
#include "bench/support/BenchProgramWindow.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/CardBenchTable.h"
#include "bench/support/WindowFrames.h"

namespace {

using namespace tolvan;
using namespace tolvan::ui;

constexpr int kRows = 1'000'000;
constexpr int kEdits = 10'000;
const std::string kConnection = "bench";

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 60'000); }

// One program window over a box that knows the SQLite table.
struct TableBench {
    tolvan::bench::BenchProgramWindow program{[](const std::function<bool()>& c) { return waitFor(c); }};
    DBTable table;

    TableBench() {
        tolvan::bench::makeCardBenchTable(program.dir() / "items.sqlite");
        if (!program.openWindow()) std::abort();
        program.window()->resize(1280, 900);
        if (!program.addSQLiteConnection(kConnection, program.dir() / "items.sqlite", DBAccess::Preview)) std::abort();
        const DBSchema schema = program.box().newClient()->schema(kConnection, true);
        table = schema.tables.front();
    }

    struct Open {
        std::shared_ptr<WorkspaceCard> card;
        TableCardModel* model = nullptr;
        TableCardView* view = nullptr;
    };

    Open open() {
        Open o;
        o.card = program.session()->model().openers().openTableCard(kConnection, table, {}, std::nullopt);
        // The card fills the window, so a screen is as many rows as a person sees.
        program.session()->model().workspace().setFocusMode(true);
        o.model = static_cast<TableCardModel*>(&o.card->model());
        return o;
    }

    void close(const Open& o) {
        program.session()->model().workspace().close(o.card->id());
        QCoreApplication::processEvents();
    }
};

TableBench& bench() { return tolvan::bench::BenchWindow<TableBench>::shared(); }

void paint(QWidget& widget, QImage& canvas) {
    QPainter painter(&canvas);
    widget.render(&painter);
}

void BM_FirstPage(benchmark::State& state) {
    TableBench& b = bench();
    QImage canvas(1280, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        TableBench::Open o = b.open();
        const bool shown = QTest::qWaitFor(
            [&] {
                o.view = b.program.window()->findChild<TableCardView*>();
                return o.view && o.view->isVisible() && o.model->grid().rowCount() > 0 && !o.model->loads().loading();
            },
            60'000);
        if (!shown) {
            state.SkipWithError("the first page never showed");
            return;
        }
        paint(*o.view, canvas);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        b.close(o);
    }
}
BENCHMARK(BM_FirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollToTheEnd(benchmark::State& state) {
    TableBench& b = bench();
    QImage canvas(1280, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        TableBench::Open o = b.open();
        if (!waitFor([&] {
                o.view = b.program.window()->findChild<TableCardView*>();
                return o.view && o.view->isVisible() && o.model->grid().rowCount() > 0 && !o.model->loads().loading();
            })) {
            state.SkipWithError("the first page never showed");
            return;
        }
        paint(*o.view, canvas);
        const double before = tolvan::bench::residentMegabytes();
        QScrollBar* bar = o.view->rows().grid()->table()->verticalScrollBar();
        std::vector<double> frames;
        frames.reserve(kRows / 20);
        QElapsedTimer clock;
        for (;;) {
            if (bar->value() >= bar->maximum()) {
                // The end of what was read so far: wait, outside any frame,
                // for the next page, unless the table ends here.
                if (!o.model->loads().next() && !o.model->loads().loading()) break;
                const auto rows = o.model->grid().rowCount();
                if (!waitFor([&] { return o.model->grid().rowCount() > rows || !o.model->loads().next(); })) break;
                QCoreApplication::processEvents();
                if (bar->value() >= bar->maximum()) continue;
            }
            clock.start();
            bar->setValue(bar->value() + bar->pageStep());
            QCoreApplication::processEvents();
            paint(*o.view, canvas);
            frames.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        const double growth = tolvan::bench::residentMegabytes() - before;
        std::sort(frames.begin(), frames.end());
        const auto at = [&](double q) {
            return frames.empty() ? 0.0
                                  : frames[std::min(frames.size() - 1, static_cast<std::size_t>(q * frames.size()))];
        };
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["median_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["growth_MB"] = growth;
        state.counters["rows"] = static_cast<double>(o.model->grid().rowCount());
        state.counters["rows_in_memory"] = static_cast<double>(o.model->grid().rows.loadedCount());
        b.close(o);
    }
}
BENCHMARK(BM_ScrollToTheEnd)->Unit(benchmark::kSecond)->Iterations(1);

void BM_StageAndPreview(benchmark::State& state) {
    TableBench& b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        TableBench::Open o = b.open();
        if (!waitFor([&] { return o.model->grid().rowCount() > 0 && !o.model->loads().loading(); })) {
            state.SkipWithError("the first page never showed");
            return;
        }
        // Enough rows in memory for 10,000 cells, 5 columns a row.
        while (o.model->grid().rowCount() < kEdits / 5) {
            const auto rows = o.model->grid().rowCount();
            o.model->loads().loadMore();
            if (!waitFor([&] { return o.model->grid().rowCount() > rows; })) break;
        }
        GridEditor& editor = o.model->editor();
        const GridData& grid = o.model->grid();
        state.ResumeTiming();
        int staged = 0;
        for (std::int64_t row = 0; staged < kEdits; ++row)
            for (std::int64_t column = 1; column <= 5 && staged < kEdits; ++column, ++staged) {
                const GridData::Row* loaded = grid.row(row);
                editor.setCell(row, column, CellEdit::value("edited " + std::to_string(staged)),
                               loaded ? (*loaded)[static_cast<std::size_t>(column)] : std::nullopt);
            }
        editor.writer().showStatements(grid);
        const auto& sheet = editor.writer().sheet();
        const QString text = sheet ? GridEditTexts::statementsText(sheet->statements) : QString();
        benchmark::DoNotOptimize(text);
        // The grid and the edit bar show the staged cells on the next turn.
        QCoreApplication::processEvents();
        state.PauseTiming();
        state.counters["staged"] = static_cast<double>(editor.changeCount());
        state.counters["statements"] = sheet ? static_cast<double>(sheet->statements.size()) : 0.0;
        editor.writer().closeSheet();
        editor.discard();
        b.close(o);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StageAndPreview)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        tolvan::bench::BenchWindow<TableBench>::drop();
        using tolvan::bench::counterOf;
        using tolvan::bench::millisOf;
        char line[400];
        std::snprintf(
            line, sizeof line,
            "first page %.1f ms (goal 100) · frame median %.2f ms p99 %.2f ms (goals 8, 16) over %.0f frames · "
            "resident growth %.1f MB (goal 100) · 10,000 edits staged and previewed %.1f ms (goal 200) "
            "(1,000,000 rows x 10 columns)",
            millisOf(runs, "BM_FirstPage"), counterOf(runs, "BM_ScrollToTheEnd", "median_ms"),
            counterOf(runs, "BM_ScrollToTheEnd", "p99_ms"), counterOf(runs, "BM_ScrollToTheEnd", "frames"),
            counterOf(runs, "BM_ScrollToTheEnd", "growth_MB"), millisOf(runs, "BM_StageAndPreview"));
        using tolvan::bench::atMost;
        return tolvan::bench::withGoals(
            line, {atMost("first_page_ms", millisOf(runs, "BM_FirstPage"), 100),
                   atMost("frame_median_ms", counterOf(runs, "BM_ScrollToTheEnd", "median_ms"), 8),
                   atMost("frame_p99_ms", counterOf(runs, "BM_ScrollToTheEnd", "p99_ms"), 16),
                   atMost("resident_growth_MB", counterOf(runs, "BM_ScrollToTheEnd", "growth_MB"), 100),
                   atMost("stage_preview_ms", millisOf(runs, "BM_StageAndPreview"), 200)});
    });
    return status;
}
