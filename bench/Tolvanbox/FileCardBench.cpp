// The file card in a program window, offscreen, on a 10 MB TypeScript file:
// - opening it: from placing the card to its editor's first screen painted,
//   under 300 ms; the read's answer is handed over at once, so the figure
//   is the desktop's own work (taking the text, building the view, laying
//   the first lines out and painting them). The editor takes the rest of a
//   long text in on the following turns; the time until all of it is in
//   the document is shown beside;
// - typing into it: median keystroke to paint under 8 ms, each keystroke
//   being the key, the events it causes and the window's own repaint, with
//   a count of the keystrokes that did not repaint the text (none should).
// The box itself answers a file over 2 MiB as too large to open, so the
// card's read comes from a scripted client here; the window, its workspace
// and card view are the program's own over its in-process box.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "TolvanCore/files/FileContent.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/runtime/ClientExecutor.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/deck/CodeEditor.h"
#include "TolvanUI/views/files/FileCardView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "Tolvanbox/WindowSession.h"
#include "bench/support/BenchProgramWindow.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/WindowFrames.h"
#include "tests/support/FakeClient.h"

namespace {

using tolvan::bench::PaintCount;
using tolvan::bench::quantile;

using namespace tolvan;
using namespace tolvan::ui;

constexpr std::size_t kFileBytes = 10 * 1024 * 1024;
constexpr int kKeystrokes = 300;

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 60'000); }

// Runs each call at once on the GUI thread and resumes on the next turn.
class FileBenchExecutor final : public ClientExecutor {
public:
    QCoro::Task<> execute(std::function<void()> work) override {
        work();
        co_return;
    }
};

std::string sourceText() {
    std::string text;
    text.reserve(kFileBytes + 100);
    for (int line = 0; text.size() < kFileBytes; ++line)
        text += "export function handler" + std::to_string(line) +
                "(request: Request): Response { return respond(request, " + std::to_string(line) + "); }\n";
    return text;
}

struct FileBench {
    tolvan::bench::BenchProgramWindow program{[](const std::function<bool()>& c) { return waitFor(c); }};
    std::shared_ptr<tolvan::testing::FakeClient> client = std::make_shared<tolvan::testing::FakeClient>();
    FileContent file;

    FileBench() {
        if (!program.openWindow()) std::abort();
        program.window()->resize(1280, 900);
        program.session()->model().projectList().setOwnBox(true);
        file.root = "bench";
        file.path = "src/handlers.ts";
        file.text = sourceText();
        file.size = static_cast<std::int64_t>(file.text->size());
        file.etag = std::string(64, 'a');
        client->answerAlways("readFile", file);
    }

    struct Open {
        std::shared_ptr<WorkspaceCard> card;
        FileCardModel* model = nullptr;
        FileCardView* view = nullptr;
        qint64 painted = 0;  // ns from placing the card to its first screen painted
        qint64 filled = 0;   // ns until the whole text was in the document
    };

    // Places the card and waits until its editor holds the text and painted.
    std::optional<Open> open() {
        Open o;
        QElapsedTimer clock;
        clock.start();
        ClientCalls calls(client, std::make_shared<FileBenchExecutor>());
        auto model = std::make_unique<FileCardModel>(calls, program.session()->model().clock(), file.root, file.path);
        o.model = model.get();
        o.card = std::make_shared<WorkspaceCard>(Uuid::random(), std::move(model), std::nullopt, Timestamp{}, false,
                                                 std::nullopt);
        Workspace& workspace = program.session()->model().workspace();
        workspace.setFocusMode(true);
        workspace.insert(o.card);
        workspace.setActiveId(o.card->id());
        auto loading = o.model->load();
        PaintCount* painted = nullptr;
        // One round of events at a time, so the first paint is seen as it
        // happens rather than after every part of the text went in.
        const auto round = [&](const std::function<bool()>& done) {
            while (!done()) {
                if (clock.elapsed() > 60'000) return false;
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            return true;
        };
        const bool shown = round([&] {
            if (!o.view) o.view = program.window()->findChild<FileCardView*>();
            if (o.view && !painted) painted = new PaintCount(o.view->editor()->viewport());
            return o.view && o.view->isVisible() && o.view->editor()->text().size() > 0 && painted &&
                   painted->count > 0;
        });
        if (!shown) return std::nullopt;
        o.painted = clock.nsecsElapsed();
        if (!round([&] { return !o.view->editor()->isFilling(); })) return std::nullopt;
        o.filled = clock.nsecsElapsed();
        return o;
    }

    void close(const Open& o) {
        program.session()->model().workspace().close(o.card->id());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

FileBench& bench() { return tolvan::bench::BenchWindow<FileBench>::shared(); }

void BM_OpenTenMegabyteFile(benchmark::State& state) {
    FileBench& b = bench();
    double lines = 0;
    std::vector<double> filled;
    for (auto _ : state) {
        auto o = b.open();
        if (!o) {
            state.SkipWithError("the file card never showed its text");
            return;
        }
        state.SetIterationTime(static_cast<double>(o->painted) / 1e9);
        filled.push_back(static_cast<double>(o->filled) / 1e6);
        lines = o->view->editor()->document()->blockCount();
        b.close(*o);
    }
    state.counters["lines"] = lines;
    state.counters["filled_ms"] = quantile(filled, 0.5);
}
BENCHMARK(BM_OpenTenMegabyteFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TypeInTenMegabyteFile(benchmark::State& state) {
    FileBench& b = bench();
    const QString typed = QStringLiteral("const answer = handler42(request); ");
    for (auto _ : state) {
        auto o = b.open();
        if (!o) {
            state.SkipWithError("the file card never showed its text");
            return;
        }
        CodeEditor* text = o->view->editor();
        text->setFocus();
        // In the middle of the file, where a person edits.
        QTextCursor middle(text->document()->findBlockByNumber(text->document()->blockCount() / 2));
        text->setTextCursor(middle);
        text->centerCursor();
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
        if (!o->model->isDirty()) state.SkipWithError("the typing never reached the card's model");
        state.SetIterationTime(quantile(keys, 0.5) / 1e3);
        state.counters["median_ms"] = quantile(keys, 0.5);
        state.counters["p99_ms"] = quantile(keys, 0.99);
        state.counters["unpainted"] = unpainted;
        b.close(*o);
    }
}
BENCHMARK(BM_TypeInTenMegabyteFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        tolvan::bench::BenchWindow<FileBench>::drop();
        using tolvan::bench::counterOf;
        using tolvan::bench::millisOf;
        char line[600];
        std::snprintf(line, sizeof line,
                      "10 MB file opens in a file card, first screen painted, in %.1f ms (goal 300), all %.0f lines in "
                      "by %.1f ms · keystroke median %.2f ms, p99 %.2f ms (goal 8), %.0f without a repaint",
                      millisOf(runs, "BM_OpenTenMegabyteFile"), counterOf(runs, "BM_OpenTenMegabyteFile", "lines"),
                      counterOf(runs, "BM_OpenTenMegabyteFile", "filled_ms"),
                      counterOf(runs, "BM_TypeInTenMegabyteFile", "median_ms"),
                      counterOf(runs, "BM_TypeInTenMegabyteFile", "p99_ms"),
                      counterOf(runs, "BM_TypeInTenMegabyteFile", "unpainted"));
        using tolvan::bench::atMost;
        return tolvan::bench::withGoals(
            line, {atMost("open_painted_ms", millisOf(runs, "BM_OpenTenMegabyteFile"), 300),
                   atMost("keystroke_p99_ms", counterOf(runs, "BM_TypeInTenMegabyteFile", "p99_ms"), 8)});
    });
    return status;
}
