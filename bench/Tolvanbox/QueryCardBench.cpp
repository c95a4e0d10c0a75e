// The query card over the program's real in-process box, offscreen, on a
// SQLite table of 1,000,000 rows x 10 columns, on a read-only connection:
// - running a select of 8 of its columns with the largest row cap (the whole
//   1,000,000 rows) shows its first rows, painted in the grid, within 100 ms
//   of the box's first page; the figure is from the run to the painted rows,
//   with the first page's arrival beside it, and the run key in the card's
//   editor (the default row cap) is timed the same way;
// - scrolling the finished result a screen at a time to its end repaints
//   with a median frame under 8 ms and a 99th percentile under 16 ms, with
//   resident growth under 100 MB from when the box had buffered it all (the
//   scroll stops after a time budget, so the run stays within minutes; the
//   summary says how far it reached);
// - typing into a 10,000-line SQL buffer in the card's editor: median
//   keystroke to paint under 8 ms;
// - the completion list over a schema of 2,000 tables x 20 columns opens
//   within 30 ms of the key.
// The card fills a 1280 x 900 window. A frame is one scroll step: the
// scroll, the events it causes and the window's own repaint; a keystroke is
// the key, its events and the repaint. Each counts the steps that did not
// repaint the grid or the text (none should). Waiting for the box's next
// page at the end of the rows read so far is not part of any frame.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/editor/CompletionPopup.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/query/QueryCardView.h"
#include "TolvanUI/views/query/QueryResultArea.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "Tolvanbox/WindowSession.h"
#include "bench/support/BenchProgramWindow.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/CardBenchTable.h"
#include "bench/support/WindowFrames.h"

namespace {

using tolvan::bench::PaintCount;
using tolvan::bench::quantile;

using namespace tolvan;
using namespace tolvan::ui;

constexpr int kRows = 1'000'000;
constexpr int kBufferLines = 10'000;
constexpr int kKeystrokes = 300;
constexpr int kSchemaTables = 2'000;
constexpr int kSchemaColumns = 20;
// The longest the scroll goes on, so the whole run stays within minutes.
constexpr qint64 kScrollBudgetMs = 300'000;
const std::string kConnection = "bench";
// Eight of the table's ten columns: the whole 1,000,000 rows then fit in the
// box's 100 MiB a result may hold, so the result is a million rows long.
const std::string kSelect = "select id, name, qty, price, code, created, flag, score from items";

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 60'000); }

void paint(QWidget& widget, QImage& canvas) {
    QPainter painter(&canvas);
    widget.render(&painter);
}

// One program window over a box that knows the SQLite table, read-only.
struct QueryBench {
    tolvan::bench::BenchProgramWindow program{[](const std::function<bool()>& c) { return waitFor(c); }};

    QueryBench() {
        tolvan::bench::makeCardBenchTable(program.dir() / "items.sqlite");
        if (!program.openWindow()) std::abort();
        program.window()->resize(1280, 900);
        if (!program.addSQLiteConnection(kConnection, program.dir() / "items.sqlite", DBAccess::ReadOnly)) std::abort();
    }

    struct Open {
        std::shared_ptr<WorkspaceCard> card;
        QueryCardModel* model = nullptr;
        QueryCardView* view = nullptr;
        std::optional<QCoro::Task<>> running;
    };

    // The card with its view built and shown; its model is the view's own.
    std::optional<Open> open(const std::string& sql) {
        Open o;
        o.card = program.session()->model().openers().openQueryCard(kConnection, sql);
        // The card fills the window, so a screen is as many rows as a person sees.
        program.session()->model().workspace().setFocusMode(true);
        program.session()->model().workspace().setActiveId(o.card->id());
        const bool shown = waitFor([&] {
            o.view = program.window()->findChild<QueryCardView*>();
            o.model = dynamic_cast<QueryCardModel*>(&o.card->model());
            return o.view && o.view->isVisible() && o.model && o.view->editor();
        });
        if (!shown) return std::nullopt;
        return o;
    }

    void close(const Open& o) {
        program.session()->model().workspace().close(o.card->id());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QueryBench& bench() { return tolvan::bench::BenchWindow<QueryBench>::shared(); }

bool gridShown(const QueryBench::Open& o) {
    return o.model->pages().grid().rowCount() > 0 && o.view->results()->grid() &&
           o.view->results()->grid()->isVisible();
}

// Runs the statement under the caret, by the run key in the card's editor
// (the default row cap) or through the model with the largest cap (the
// whole 1,000,000 rows), until the first rows show in the grid; the time the
// first rows reached the model goes to `pageMs` (from `clock`).
bool runToFirstRows(QueryBench::Open& o, bool byKey, const QElapsedTimer& clock, double& pageMs) {
    pageMs = -1;
    const auto watch = QObject::connect(o.model, &QueryCardModel::gridChanged, o.model, [&] {
        if (pageMs < 0 && o.model->pages().grid().rowCount() > 0)
            pageMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    });
    if (byKey) QTest::keyClick(o.view->editor()->textView(), Qt::Key_Return, Qt::ControlModifier);
    else o.running.emplace(o.model->runs().runStatement(QueryCardModel::kMaxRowCap));
    const bool shown = waitFor([&] { return gridShown(o); });
    QObject::disconnect(watch);
    return shown;
}

void runToFirstRowsBench(benchmark::State& state, bool byKey) {
    QueryBench& b = bench();
    QImage canvas(1280, 900, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> pages, after;
    for (auto _ : state) {
        auto o = b.open(kSelect);
        if (!o) {
            state.SkipWithError("the query card never showed");
            return;
        }
        paint(*o->view, canvas);
        QElapsedTimer clock;
        clock.start();
        double pageMs = -1;
        if (!runToFirstRows(*o, byKey, clock, pageMs)) {
            state.SkipWithError("the first rows never showed");
            return;
        }
        paint(*o->view, canvas);
        const double total = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(total / 1e3);
        pages.push_back(pageMs);
        after.push_back(total - pageMs);
        b.close(*o);
    }
    state.counters["first_page_ms"] = quantile(pages, 0.5);
    state.counters["painted_after_page_ms"] = quantile(after, 0.5);
}

void BM_RunToFirstRows(benchmark::State& state) { runToFirstRowsBench(state, false); }
BENCHMARK(BM_RunToFirstRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RunKeyToFirstRows(benchmark::State& state) { runToFirstRowsBench(state, true); }
BENCHMARK(BM_RunKeyToFirstRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollResultToTheEnd(benchmark::State& state) {
    QueryBench& b = bench();
    for (auto _ : state) {
        auto o = b.open(kSelect);
        QElapsedTimer budget;
        budget.start();
        double pageMs = -1;
        if (!o || !runToFirstRows(*o, false, budget, pageMs)) {
            state.SkipWithError("the first rows never showed");
            return;
        }
        // The box's buffer grows until the result is read to its end; what
        // the scroll itself costs is measured from there.
        if (!QTest::qWaitFor([&] { return !o->model->isRunning(); }, 120'000)) {
            state.SkipWithError("the result never finished");
            return;
        }
        QCoreApplication::processEvents();
        const double before = tolvan::bench::residentMegabytes();
        QScrollBar* bar = o->view->results()->grid()->table()->verticalScrollBar();
        auto* painted = new PaintCount(o->view->results()->grid()->table()->viewport());
        int unpainted = 0;
        QueryCardModel& model = *o->model;
        std::vector<double> frames;
        frames.reserve(kRows / 20);
        bool ended = false;
        QElapsedTimer clock;
        budget.restart();
        while (budget.elapsed() < kScrollBudgetMs) {
            if (bar->value() >= bar->maximum()) {
                // The end of what was read so far: wait, outside any frame,
                // for the next rows, unless the result ends here.
                const auto rows = model.pages().grid().rowCount();
                if (rows >= model.result().bufferedRows() && !model.isRunning()) {
                    ended = true;
                    break;
                }
                model.pages().needMoreRows();
                if (!waitFor([&] {
                        return model.pages().grid().rowCount() > rows ||
                               (model.pages().grid().rowCount() >= model.result().bufferedRows() && !model.isRunning());
                    }))
                    break;
                QCoreApplication::processEvents();
                continue;
            }
            clock.start();
            const int paintsBefore = painted->count;
            bar->setValue(bar->value() + bar->pageStep());
            QCoreApplication::processEvents();
            if (painted->count == paintsBefore) ++unpainted;

            frames.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["unpainted"] = unpainted;
        state.counters["median_ms"] = quantile(frames, 0.5);
        state.counters["p99_ms"] = quantile(frames, 0.99);
        state.counters["growth_MB"] = tolvan::bench::residentMegabytes() - before;
        state.counters["rows"] = static_cast<double>(model.pages().grid().rowCount());
        state.counters["buffered"] = static_cast<double>(model.result().bufferedRows());
        state.counters["ended"] = ended ? 1 : 0;
        b.close(*o);
    }
}
BENCHMARK(BM_ScrollResultToTheEnd)->Unit(benchmark::kSecond)->Iterations(1);

void BM_TypeInLongBuffer(benchmark::State& state) {
    QueryBench& b = bench();
    std::string sql;
    sql.reserve(kBufferLines * 48);
    for (int line = 0; line < kBufferLines; ++line)
        sql += "select id, name, qty from items where id = " + std::to_string(line) + ";\n";
    const QString typed = QStringLiteral("select name from items where qty = 42 and code = 'C-1' ");
    for (auto _ : state) {
        auto o = b.open(sql);
        if (!o) {
            state.SkipWithError("the query card never showed");
            return;
        }
        SQLEditor& editor = *o->view->editor();
        EditorTextView* text = editor.textView();
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
        auto* painted = new PaintCount(text->viewport());
        int unpainted = 0;
        std::vector<double> keys;
        keys.reserve(kKeystrokes);
        QElapsedTimer clock;
        for (int i = 0; i < kKeystrokes; ++i) {
            const QChar c = typed.at(i % typed.size());
            const int paintsBefore = painted->count;
            clock.start();
            QTest::keyClick(text, c.toLatin1());
            QCoreApplication::processEvents();
            keys.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            if (painted->count == paintsBefore) ++unpainted;
        }
        state.SetIterationTime(quantile(keys, 0.5) / 1e3);
        state.counters["median_ms"] = quantile(keys, 0.5);
        state.counters["p99_ms"] = quantile(keys, 0.99);
        state.counters["unpainted"] = unpainted;
        state.counters["lines"] = static_cast<double>(text->document()->blockCount());
        b.close(*o);
    }
}
BENCHMARK(BM_TypeInLongBuffer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

std::shared_ptr<const DBSchema> wideSchema() {
    auto schema = std::make_shared<DBSchema>();
    schema->kind = DBKind::sqlite();
    schema->tables.reserve(kSchemaTables);
    for (int t = 0; t < kSchemaTables; ++t) {
        DBTable table;
        table.schema = "main";
        table.name = "table_" + std::to_string(t);
        for (int c = 0; c < kSchemaColumns; ++c)
            table.columns.push_back(DBColumn{"column_" + std::to_string(c) + "_of_" + std::to_string(t), "TEXT"});
        schema->tables.push_back(std::move(table));
    }
    return schema;
}

void BM_CompletionOpens(benchmark::State& state) {
    QueryBench& b = bench();
    auto o = b.open("select * from ");
    if (!o) {
        state.SkipWithError("the query card never showed");
        return;
    }
    const auto schema = wideSchema();
    SQLEditor& editor = *o->view->editor();
    editor.setSchema(schema);
    editor.setIdentifiers(std::make_shared<const SQLEditor::IdentifierKinds>(schema->identifierKinds()));
    EditorTextView* text = editor.textView();
    text->setFocus();
    double entries = 0;
    for (auto _ : state) {
        editor.popup()->dismiss();
        editor.setText(QStringLiteral("select * from "));
        text->moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(text, 't');
        QCoreApplication::processEvents();
        while (!editor.popup()->isOpen() && clock.elapsed() < 5'000) QCoreApplication::processEvents();
        if (!editor.popup()->isOpen()) {
            state.SkipWithError("the completion list never opened");
            break;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        entries = static_cast<double>(editor.popup()->entries().size());
    }
    state.counters["entries"] = entries;
    editor.popup()->dismiss();
    b.close(*o);
}
BENCHMARK(BM_CompletionOpens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        tolvan::bench::BenchWindow<QueryBench>::drop();
        using tolvan::bench::counterOf;
        using tolvan::bench::millisOf;
        const bool ended = counterOf(runs, "BM_ScrollResultToTheEnd", "ended") > 0;
        char line[1000];
        std::snprintf(
            line, sizeof line,
            "run to first rows painted %.1f ms, %.1f ms after the first page (goal 100; by the run key "
            "%.1f ms, default cap) · frame median %.2f ms p99 %.2f ms (goals 8 and 16) over %.0f frames to "
            "row %.0f of %.0f%s, %.0f without a repaint · resident growth %.1f MB (goal 100) · keystroke median %.2f "
            "ms, p99 %.2f ms "
            "(goal 8) in %.0f lines, %.0f without a repaint · completion opens %.1f ms (goal 30) over %.0f tables x %d "
            "columns "
            "(1,000,000 rows x 8 columns, read-only)",
            millisOf(runs, "BM_RunToFirstRows"), counterOf(runs, "BM_RunToFirstRows", "painted_after_page_ms"),
            millisOf(runs, "BM_RunKeyToFirstRows"), counterOf(runs, "BM_ScrollResultToTheEnd", "median_ms"),
            counterOf(runs, "BM_ScrollResultToTheEnd", "p99_ms"), counterOf(runs, "BM_ScrollResultToTheEnd", "frames"),
            counterOf(runs, "BM_ScrollResultToTheEnd", "rows"), counterOf(runs, "BM_ScrollResultToTheEnd", "buffered"),
            ended ? " (the end)" : " (stopped by the time budget)",
            counterOf(runs, "BM_ScrollResultToTheEnd", "unpainted"),
            counterOf(runs, "BM_ScrollResultToTheEnd", "growth_MB"),
            counterOf(runs, "BM_TypeInLongBuffer", "median_ms"), counterOf(runs, "BM_TypeInLongBuffer", "p99_ms"),
            counterOf(runs, "BM_TypeInLongBuffer", "lines"), counterOf(runs, "BM_TypeInLongBuffer", "unpainted"),
            millisOf(runs, "BM_CompletionOpens"), static_cast<double>(kSchemaTables), kSchemaColumns);
        using tolvan::bench::atMost;
        return tolvan::bench::withGoals(
            line,
            {atMost("first_rows_after_page_ms", counterOf(runs, "BM_RunToFirstRows", "painted_after_page_ms"), 100),
             atMost("frame_median_ms", counterOf(runs, "BM_ScrollResultToTheEnd", "median_ms"), 8),
             atMost("frame_p99_ms", counterOf(runs, "BM_ScrollResultToTheEnd", "p99_ms"), 16),
             atMost("resident_growth_MB", counterOf(runs, "BM_ScrollResultToTheEnd", "growth_MB"), 100),
             atMost("keystroke_p99_ms", counterOf(runs, "BM_TypeInLongBuffer", "p99_ms"), 8),
             atMost("completion_ms", millisOf(runs, "BM_CompletionOpens"), 30)});
    });
    return status;
}
