// The repository section of the sidebar's Git tab, offscreen, 280 x 900, on
// one repository with 2,000 branches, 50 worktrees (ten of them agents') and
// 100 stashes, its state answered as the box answers it:
// - building the section and its first paint stays under 100 ms: from
//   making the view over the loaded window state to the section's own first
//   paint;
// - a change-feed update (a new status of the active checkout, as the feed
//   stores it) repaints the section in under 16 ms: from storing the status
//   to the repaint that shows the new count.

#include "TolvanUI/models/repos/RepoSection.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>

#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/app/WindowAreas.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/repos/RepoSectionWindow.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SteadyClock.h"
#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/views/repos/RepoSectionView.h"
#include "TolvanUI/views/repos/WorktreeRowsContext.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/WindowFrames.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/support/FakeClient.h"

namespace {

using namespace tolvan;
using namespace tolvan::ui;
using tolvan::bench::PaintCount;
using tolvan::bench::quantile;

// main reports these sizes as literal text in its summary line, so a change here must be repeated
// there.
constexpr int kBranches = 2'000;
constexpr int kWorktrees = 50;
// The agents' worktrees are the last ones in the list: with 50 worktrees and 10 agents, indexes 40
// to 49.
constexpr int kAgents = 10;
constexpr int kStashes = 100;
constexpr int kBuilds = 20;
// Status updates timed within one benchmark iteration, so that the median and the 99th percentile
// come from one set of frames.
constexpr int kUpdates = 100;

// Index 0 is the checked-out main branch; the rest are feature/topic-1 to feature/topic-1999.
// Ahead and behind cycle with periods 7 and 5, which mixes zero and non-zero counts: branch 8 is 1
// ahead and 3 behind, branch 35 is level on both.
std::vector<GitRef> repoBenchRefs() {
    std::vector<GitRef> out;
    for (int i = 0; i < kBranches; ++i) {
        GitRef r;
        r.name = i == 0 ? "main" : "feature/topic-" + std::to_string(i);
        r.isHead = i == 0;
        r.ahead = i % 7;
        r.behind = i % 5;
        r.subject = "Tip of " + r.name + ", a subject of usual length";
        r.date = "2026-12-10T10:00:00Z";
        out.push_back(std::move(r));
    }
    return out;
}

// Worktree i has the branch that repoBenchRefs names for the same index, so each worktree's branch
// exists as long as kWorktrees does not exceed kBranches. The repo value must stay the "shop" that
// the bench loads and queries.
std::vector<GitWorktree> repoBenchWorktrees() {
    std::vector<GitWorktree> out;
    for (int i = 0; i < kWorktrees; ++i) {
        GitWorktree w;
        w.repo = "shop";
        w.isMain = i == 0;
        w.id = i == 0 ? "shop" : "shop--wt-" + std::to_string(i);
        w.name = i == 0 ? "shop" : "wt-" + std::to_string(i);
        w.path = i == 0 ? "/work/shop" : "/work/shop/.worktrees/" + w.name;
        w.branch = i == 0 ? "main" : "feature/topic-" + std::to_string(i);
        w.head = "0123456789abcdef0123456789abcdef01234567";
        w.isAgent = i >= kWorktrees - kAgents;
        // Only agents' worktrees get a base, an ahead count and a finished signal. The count
        // cycles from 0 to 3: worktree 40 is 0 ahead, worktree 43 is 3 ahead.
        if (w.isAgent) {
            w.base = "main";
            w.ahead = i % 4;
            w.signal = AgentSignal{AgentSignal::State::Done, std::string("tests pass"), Timestamp::fromMillis(0)};
        }
        out.push_back(std::move(w));
    }
    return out;
}

std::vector<GitStash> repoBenchStashes() {
    std::vector<GitStash> out;
    for (int i = 0; i < kStashes; ++i)
        out.push_back(
            GitStash{i, "On main: try number " + std::to_string(i), "2026-11-01T09:00:00Z", "abc" + std::to_string(i)});
    return out;
}

GitStatus repoBenchStatus(int changed) {
    GitStatus status;
    status.branch = "main";
    for (int i = 0; i < changed; ++i) {
        GitStatusEntry e;
        e.path = "src/file_" + std::to_string(i) + ".cpp";
        e.unstaged = GitFileChange::Status::Modified;
        status.entries.push_back(std::move(e));
    }
    return status;
}

// The window state both benchmarks build their views over. The model is declared last, so it is
// destroyed first, before the clock, preferences, executor and client it was made from.
struct RepoSectionBench {
    std::shared_ptr<tolvan::testing::FakeClient> client = std::make_shared<tolvan::testing::FakeClient>();
    std::shared_ptr<ThreadPoolExecutor> executor = std::make_shared<ThreadPoolExecutor>();
    SteadyClock clock;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    tolvan::ui::testing::RecordingSystemActions system;
    std::unique_ptr<AppModel> model;

    // The canned answers are set before the loads that ask for them. The constructor returns only
    // once all four loads have arrived, so loading is not part of a measured build.
    RepoSectionBench() {
        client->answerAlways("refs", repoBenchRefs());
        client->answerAlways("worktrees", repoBenchWorktrees());
        client->answerAlways("stashes", repoBenchStashes());
        client->answerAlways("status", repoBenchStatus(3));
        model = std::make_unique<AppModel>(ClientCalls(client, executor), clock, *prefs,
                                           QStringLiteral("this computer"), std::string("shop"));
        model->projectList().setOwnBox(true);
        model->projectList().setAllRepos({GitRepo{"shop", "Shop", "/work/shop"}});
        GitState& git = model->git();
        auto refs = git.loadRefs("shop");
        auto worktrees = git.loadWorktrees("shop", true);
        auto status = git.loadStatus("shop", true);
        auto stashes = git.loadStashes("shop", true);
        // Worktrees are checked by their full number, the other three by presence. Events are
        // processed here while the four load results are still held in locals; if the state never
        // fills, the program aborts rather than time a partly loaded section.
        if (!tolvan::bench::spinUntil([&] {
                return git.repoWorktrees("shop").size() == std::size_t(kWorktrees) && git.repoStatus("shop") &&
                       git.stashes().count("shop") && git.refs().refs("shop");
            }))
            std::abort();
    }

    // Makes a fresh section and view over the shared model, so repeated calls reuse the loaded
    // state. The hooks are set before the view is built over the section.
    std::unique_ptr<RepoSectionView> make() {
        auto* section = new RepoSection({model->git(), model->gitSteps(), model->projectList(), model->sidebar(),
                                         model->reporter(), model->cardLookup(), model->clock(), model->prefs()});
        RepoSectionHooks hooks;
        RepoSectionWindow::fillHooks(hooks, model->gitRepos(), model->gitSteps());
        section->setHooks(std::move(hooks));
        auto view = std::make_unique<RepoSectionView>(
            WindowAreas::repos(*model), *section,
            RepoSectionView::withWorktreeRows(
                {}, WorktreeRowsContext{
                        WindowAreas::repos(*model), system,
                        RepoSectionWindow::agentCalls(model->gitRepos(), model->gitSteps(), model->workspace())}));
        // From here the view owns the section. Qt deletes children in the base class destructor,
        // so the section outlives the view's own destructor, and callers only have to release the
        // view.
        section->setParent(view.get());
        return view;
    }
};

RepoSectionBench& bench() { return tolvan::bench::BenchWindow<RepoSectionBench>::shared(); }

// The clock starts before the section and view are made and stops once a paint has been counted
// and rows exist. Each iteration makes a new view, so none profits from widgets built earlier.
void BM_BuildAndPaint(benchmark::State& state) {
    RepoSectionBench& b = bench();
    std::vector<double> times;
    double rows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<RepoSectionView> view = b.make();
        // The counter is attached before show(), so the first paint cannot be missed. The viewport
        // stands in when the view has no inner widget yet.
        auto* paints = new PaintCount(view->widget() ? view->widget() : view->viewport());
        view->resize(280, 900);
        view->show();
        if (!tolvan::bench::spinUntil([&] { return paints->count > 0 && !view->section().rows().empty(); })) {
            state.SkipWithError("the section never painted");
            return;
        }
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        // Manual time is given in seconds: a build of 50 ms is passed as 0.05.
        state.SetIterationTime(ms / 1e3);
        times.push_back(ms);
        rows = static_cast<double>(view->section().rows().size());
        // Teardown comes after the time was taken. The explicit DeferredDelete pass frees objects
        // waiting on deleteLater, which plain event processing here could leave to pile up across
        // iterations.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["median_ms"] = quantile(times, 0.5);
    state.counters["max_ms"] = quantile(times, 1.0);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BuildAndPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kBuilds);

// One view stays open for all updates; its construction and first paint are waited for before
// timing, so they do not count as an update.
void BM_ChangeFeedUpdate(benchmark::State& state) {
    RepoSectionBench& b = bench();
    std::unique_ptr<RepoSectionView> view = b.make();
    view->resize(280, 900);
    view->show();
    QWidget* painted = view->widget() ? view->widget() : view->viewport();
    auto* paints = new PaintCount(painted);
    if (!tolvan::bench::spinUntil([&] { return paints->count > 0; })) {
        state.SkipWithError("the section never painted");
        return;
    }
    std::vector<double> frames;
    // Matches the three entries of the status loaded by the bench. The value flips before each
    // store, so the first update stores 4, the next 3, and so on; storing an equal status might
    // cause no repaint to wait for.
    int changed = 3;
    for (auto _ : state) {
        for (int i = 0; i < kUpdates; ++i) {
            changed = changed == 3 ? 4 : 3;
            // Lets events left from the previous update run out before the paint count is read, so
            // that a late repaint is less likely to be taken for this update's.
            for (int settle = 0; settle < 3; ++settle) QCoreApplication::processEvents();
            const int before = paints->count;
            QElapsedTimer clock;
            clock.start();
            // The status is built inside the timed span too, a small cost with three or four
            // entries.
            b.model->git().setRepoStatus("shop", repoBenchStatus(changed));
            if (!tolvan::bench::spinUntil([&] { return paints->count > before; }, 5'000)) {
                state.SkipWithError("the update never repainted");
                return;
            }
            frames.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        // The iteration's time is the median of single updates, not the sum of the hundred.
        state.SetIterationTime(quantile(frames, 0.5) / 1e3);
    }
    state.counters["median_ms"] = quantile(frames, 0.5);
    state.counters["p99_ms"] = quantile(frames, 0.99);
    state.counters["max_ms"] = quantile(frames, 1.0);
}
BENCHMARK(BM_ChangeFeedUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, because Qt picks its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        // Releases the shared bench while the QApplication still exists, since its objects depend
        // on Qt.
        tolvan::bench::BenchWindow<RepoSectionBench>::drop();
        using tolvan::bench::counterOf;
        char line[400];
        std::snprintf(line, sizeof line,
                      "repository section built and painted median %.1f ms max %.1f ms (goal 100) over %.0f rows · "
                      "change-feed update repainted median %.2f ms p99 %.2f ms (goal 16) max %.2f ms (2,000 "
                      "branches, 50 worktrees, 100 stashes)",
                      counterOf(runs, "BM_BuildAndPaint", "median_ms"), counterOf(runs, "BM_BuildAndPaint", "max_ms"),
                      counterOf(runs, "BM_BuildAndPaint", "rows"), counterOf(runs, "BM_ChangeFeedUpdate", "median_ms"),
                      counterOf(runs, "BM_ChangeFeedUpdate", "p99_ms"),
                      counterOf(runs, "BM_ChangeFeedUpdate", "max_ms"));
        using tolvan::bench::atMost;
        // The build is judged by its median and the update by its 99th percentile; the maxima are
        // only printed. The counter names must match those the benchmarks set.
        return tolvan::bench::withGoals(
            line, {atMost("build_paint_median_ms", counterOf(runs, "BM_BuildAndPaint", "median_ms"), 100),
                   atMost("update_p99_ms", counterOf(runs, "BM_ChangeFeedUpdate", "p99_ms"), 16)});
    });
    return status;
}
