// Go to definition over the program's real in-process box, offscreen, in a
// project of 5,000 Python files (50 packages of 100 modules, each module
// declaring its own functions) with the Python pack installed from the
// program's pack folder: from the Ctrl+click on a call in a file card to the
// declaration's file card painted with its name selected, under 100 ms. The
// declaration's file is not open before the click, so each lookup asks the
// box, opens a new card, reads its file and paints it; the card is closed
// again outside the timing.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/deck/CodeEditor.h"
#include "TolvanUI/views/definitions/DefinitionLinker.h"
#include "TolvanUI/views/files/FileCardView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "Tolvanbox/DesktopBox.h"
#include "Tolvanbox/WindowSession.h"
#include "bench/support/BenchProgramWindow.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/WindowFrames.h"

namespace {

using tolvan::bench::PaintCount;
using tolvan::bench::quantile;

using namespace tolvan;
using namespace tolvan::ui;

// Times the jump from a call in main.py to the card showing the called function. The
// DefinitionBench constructor writes the project, waits for its index and opens main.py, and
// aborts when one of its checked steps fails; the benchmark then works on that one shared object.
// Each lookup closes the other cards, brings the caller back, clicks, and polls until the target's
// editor has painted with the name selected. targetOf ties the two sides together: it decides what
// line i of main.py calls and which file and name the benchmark expects.
constexpr int kPackages = 50;
constexpr int kModules = 100;  // per package: 5,000 files
// Both the number of call lines in main.py and the number of iterations, so each line is clicked
// once.
constexpr int kLookups = 30;

// Returns false when the time runs out. The default of two minutes also has to cover indexing the
// project, while a click is given 20 seconds.
bool waitFor(const std::function<bool()>& condition, int ms = 120'000) {
    return tolvan::bench::spinUntil(condition, ms);
}

// Package 3, module 7 gives "pkg03/mod007.py". The path is relative to the project folder, the
// form in which the cards' paths are compared.
std::string moduleName(int package, int module) {
    char name[32];
    std::snprintf(name, sizeof name, "pkg%02d/mod%03d.py", package, module);
    return name;
}

// Holds both numbers, as in compute_03_007, so the name is declared once in the project, unlike
// helper_7, which every package declares.
std::string functionName(int package, int module) {
    char name[32];
    std::snprintf(name, sizeof name, "compute_%02d_%03d", package, module);
    return name;
}

// The declaration the lookup number `i` goes to: spread over the packages.
std::pair<int, int> targetOf(int i) { return {(i * 7) % kPackages, (i * 13 + 5) % kModules}; }

struct DefinitionBench {
    tolvan::bench::BenchProgramWindow program{[](const std::function<bool()>& c) { return waitFor(c); }};
    // Initialised from program, which therefore has to stay declared above it.
    std::filesystem::path rootPath = program.dir() / "project";
    std::string rootId;
    // Neither pointer owns its object. Both hold only while main.py's card stays open, which is
    // why closeOthers spares that card.
    FileCardModel* caller = nullptr;
    FileCardView* callerView = nullptr;

    DefinitionBench() {
        for (int p = 0; p < kPackages; ++p) {
            std::filesystem::create_directories((rootPath / moduleName(p, 0)).parent_path());
            for (int m = 0; m < kModules; ++m) {
                std::ofstream out(rootPath / moduleName(p, m));
                out << "import math\n\n\n";
                out << "def " << functionName(p, m) << "(value):\n    return math.sqrt(value) + " << m << "\n\n\n";
                out << "def helper_" << m << "(value):\n    return value * " << p << "\n";
            }
        }
        {
            std::ofstream out(rootPath / "main.py");
            for (int i = 0; i < kLookups; ++i)
                out << "print(" << functionName(targetOf(i).first, targetOf(i).second) << "(" << i << "))\n";
        }
        if (!program.installPack("python")) std::abort();
        std::shared_ptr<TolvanClient> client = program.box().newClient();
        rootId = client->saveFileRoot(FileRoot{"proj", "project", rootPath.string()}).id;
        // main.py makes 5,001 files in all, so the wait asks for at least 5,000 and not for an
        // exact count. It ends before the window opens, so the clicks do not run against the first
        // indexing.
        if (!waitFor([&] {
                const SymbolStatus status = client->symbolStatus(rootId);
                return status.ready && status.indexed >= kPackages * kModules;
            }))
            std::abort();

        if (!program.openWindow()) std::abort();
        program.show(1400, 900);

        const auto card = model().openers().openFile(rootId, "main.py", std::nullopt);
        // Null both when no card was opened and when its model is of another type.
        caller = card ? qobject_cast<FileCardModel*>(&card->model()) : nullptr;
        if (!caller) std::abort();
        model().workspace().setActiveId(card->id());
        // The condition also stores the view. It is null at first, because viewOf finds nothing
        // until the file's content has been read.
        if (!waitFor([&] { return (callerView = viewOf(*caller)) && callerView->isVisible(); })) std::abort();
    }

    AppModel& model() const { return program.session()->model(); }

    // Finds the view by comparing the path and the whole text, so a view whose editor does not yet
    // hold the full text is not returned. Callers poll it and take null as not ready.
    FileCardView* viewOf(const FileCardModel& file) const {
        if (!file.content()) return nullptr;
        for (FileCardView* view : program.window()->findChildren<FileCardView*>())
            if (view->linker() && view->linker()->source() && view->linker()->source()->path == file.path() &&
                view->editor()->text() == file.text())
                return view;
        return nullptr;
    }

    // Gives the focused card's model only if it is a file card for this path. Until the click has
    // moved the focus, that card is still main.py and the answer is null.
    FileCardModel* focusedFile(const std::string& path) const {
        const auto& focused = model().workspace().focusedId();
        if (!focused) return nullptr;
        for (const auto& card : model().workspace().cards()) {
            if (card->id() != *focused) continue;
            auto* file = qobject_cast<FileCardModel*>(&card->model());
            return file && file->path() == path ? file : nullptr;
        }
        return nullptr;
    }

    // The middle of the call's first character on line `i` of main.py.
    QPoint callPoint(int i) const {
        // "print(" fills columns 0 to 5, so columns 7 and 8 both lie within the function's name on
        // each line.
        const QTextBlock block = callerView->editor()->document()->findBlockByNumber(i);
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + 7);
        const QRect left = callerView->editor()->cursorRect(cursor);
        cursor.setPosition(block.position() + 8);
        const QRect right = callerView->editor()->cursorRect(cursor);
        // The point lies halfway between the two cursor positions, so edges at 60 and 68 give x =
        // 64. cursorRect uses viewport coordinates, and the click goes to the viewport as well.
        return QPoint((left.left() + right.left()) / 2, left.center().y());
    }

    // Scrolls the line into view and lets the events run before returning, since callPoint
    // measures at the current scroll position.
    void focusCaller(int line) {
        for (const auto& card : model().workspace().cards())
            if (&card->model() == caller) model().workspace().setActiveId(card->id());
        waitFor([&] { return callerView->isVisible(); });
        QTextCursor at(callerView->editor()->document()->findBlockByNumber(line));
        callerView->editor()->setTextCursor(at);
        callerView->editor()->centerCursor();
        QCoreApplication::processEvents();
    }

    void closeOthers() {
        // The ids are gathered first because closing cards changes the list being walked.
        std::vector<Uuid> others;
        for (const auto& card : model().workspace().cards())
            if (&card->model() != caller) others.push_back(card->id());
        model().workspace().closing().closeCards(others);
        // processEvents does not carry out deferred deletions, so they are sent explicitly.
        // Otherwise a closed view could still be among the window's children that viewOf searches.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

DefinitionBench& bench() { return tolvan::bench::BenchWindow<DefinitionBench>::shared(); }

void BM_CtrlClickToDefinitionPainted(benchmark::State& state) {
    DefinitionBench& b = bench();
    int lookup = 0;
    std::vector<double> times, opened;
    for (auto _ : state) {
        const int i = lookup++ % kLookups;
        b.closeOthers();
        b.focusCaller(i);
        const auto [package, module] = targetOf(i);
        const std::string path = moduleName(package, module);
        const QString name = QString::fromStdString(functionName(package, module));
        // Has to follow focusCaller, as a point taken earlier would belong to another scroll
        // position.
        const QPoint point = b.callPoint(i);

        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(b.callerView->editor()->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
        // Painted means: the declaration's card has the focus, its editor
        // shows the file with the name selected, and the editor painted
        // after that.
        FileCardView* shown = nullptr;
        PaintCount* paints = nullptr;
        int selectedAt = -1;
        double openedMs = -1;
        // The condition moves forward in steps over many polls: find the focused card's view, note
        // when the name is selected, then wait for one more paint. What it finds is kept outside
        // the lambda, so a finished step is not repeated.
        if (!waitFor(
                [&] {
                    if (!shown) {
                        FileCardModel* file = b.focusedFile(path);
                        if (!file || !(shown = b.viewOf(*file))) return false;
                        paints = new PaintCount(shown->editor()->viewport());
                    }
                    // Remembers the paint count at the moment of selection. If that is 2, the wait
                    // ends at 3, because paint 2 may have shown the text without the selection.
                    if (selectedAt < 0 && shown->editor()->textCursor().selectedText() == name) {
                        selectedAt = paints->count;
                        openedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                    }
                    return selectedAt >= 0 && paints->count > selectedAt;
                },
                20'000)) {
            state.SkipWithError("the declaration's card never showed");
            return;
        }
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        // Manual time is given in seconds, so 85 ms is passed as 0.085. Closing cards and
        // scrolling the caller stay out of it.
        state.SetIterationTime(ms / 1e3);
        times.push_back(ms);
        opened.push_back(openedMs);
    }
    state.counters["median_ms"] = quantile(times, 0.5);
    state.counters["p90_ms"] = quantile(times, 0.9);
    state.counters["max_ms"] = quantile(times, 1.0);
    // Set against median_ms, this shows how much of the time passes before the name is selected
    // and how much goes into the paint after it.
    state.counters["selected_ms"] = quantile(opened, 0.5);
}
BENCHMARK(BM_CtrlClickToDefinitionPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLookups);

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication reads it, and it replaces a platform chosen by the caller.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        // The shared window is dropped here, while app still exists, because widgets must not
        // outlive the QApplication.
        tolvan::bench::BenchWindow<DefinitionBench>::drop();
        using tolvan::bench::counterOf;
        // snprintf cuts a longer line to 399 characters, so added text may need a larger buffer.
        char line[400];
        std::snprintf(line, sizeof line,
                      "Ctrl+click to the definition's card painted median %.1f ms p90 %.1f ms max %.1f ms (goal 100; "
                      "name selected after %.1f ms) over %d lookups (project of 5,000 files)",
                      counterOf(runs, "BM_CtrlClickToDefinitionPainted", "median_ms"),
                      counterOf(runs, "BM_CtrlClickToDefinitionPainted", "p90_ms"),
                      counterOf(runs, "BM_CtrlClickToDefinitionPainted", "max_ms"),
                      counterOf(runs, "BM_CtrlClickToDefinitionPainted", "selected_ms"), kLookups);
        // Only the median is held against the 100 ms goal; the p90 and the maximum are just
        // printed.
        return tolvan::bench::withGoals(
            line, {tolvan::bench::atMost("painted_median_ms",
                                         counterOf(runs, "BM_CtrlClickToDefinitionPainted", "median_ms"), 100)});
    });
    return status;
}
