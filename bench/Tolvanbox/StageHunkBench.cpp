// Staging one hunk in a repository of 100,000 files, over the program's real
// in-process box and a real window model: the card shows the staged hunk
// within 500 ms.
//
// Set-up, outside the timing: a repository of 100,000 committed files (1,000
// folders of 100) made in a temporary folder, one file of it changed in two
// hunks far apart; the box with the repository registered through the
// window; a working-tree diff card (HEAD against WORKTREE) opened in the
// window's workspace, loaded, its changed file selected and that file's diff
// loaded, with the window's stage hook installed as the card view installs
// it.
//
// Timed: from the card's stage action on the first hunk (which goes through
// the window's Git actions and step runner: the box's current diff read for
// the hunk check, the stage, the status the box returns) until the card
// shows the hunk as staged: the card's status changed and the file's stage
// state is partial (its entry staged and unstaged both), so the hunk's
// actions offer Unstage. A working-tree card's diff does not change when a
// hunk moves into the index; the status is what it shows of the stage. The
// first round also checks with git alone that only the first hunk is in the
// index.
//
// Each round then unstages the hunk the same way (timed beside it, not part
// of the figure) and lets the window settle: the change feed wakes on the
// index write and reloads the window's status and the card on screen, and
// the next round starts only after that reload ended.
//
// TOLVAN_BENCH_GIT_FILES makes the repository smaller for a quick run;
// TOLVAN_BENCH_ROUNDS sets the rounds (9 by default).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/GitFedCard.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitActions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "Tolvanbox/WindowSession.h"
#include "bench/support/BenchProgramWindow.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/WindowFrames.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"

namespace {

using namespace tolvan;
using namespace tolvan::ui;
using tolvan::bench::quantile;

std::int64_t stageBenchSize(const char* name, std::int64_t fallback) {
    const char* text = std::getenv(name);
    if (!text) return fallback;
    const long long value = std::atoll(text);
    return value > 0 ? value : fallback;
}

const std::int64_t kFiles = stageBenchSize("TOLVAN_BENCH_GIT_FILES", 100'000);
const std::int64_t kRounds = stageBenchSize("TOLVAN_BENCH_ROUNDS", 9);
constexpr int kChangedLines = 60;

// 100 files per folder, 1,000 folders for the full size.
std::string stageBenchPath(std::int64_t i) {
    char path[64];
    std::snprintf(path, sizeof path, "src/d%03lld/file%06lld.txt", static_cast<long long>(i / 100),
                  static_cast<long long>(i));
    return path;
}

std::string stageBenchLines(bool changed) {
    std::string text;
    for (int i = 1; i <= kChangedLines; ++i) {
        if (changed && i == 5) text += "the fifth line, changed\n";
        else if (changed && i == kChangedLines - 4) text += "a line near the end, changed\n";
        else text += "line " + std::to_string(i) + " of the changed file\n";
    }
    return text;
}

bool stageBenchWait(const std::function<bool()>& condition, int ms = 120'000) {
    return tolvan::bench::spinUntil(condition, ms);
}

struct StageHunkBench {
    tolvan::bench::BenchProgramWindow program{[](const std::function<bool()>& c) { return stageBenchWait(c); }};
    std::filesystem::path repo = program.dir() / "big";
    std::string changedPath = stageBenchPath(kFiles / 2);
    double setupMs = 0;
    double repoMs = 0;
    std::string repoId;
    std::shared_ptr<WorkspaceCard> card;
    DiffCardModel* diff = nullptr;

    StageHunkBench() {
        QElapsedTimer clock;
        clock.start();
        makeRepository();
        repoMs = static_cast<double>(clock.elapsed());

        if (!program.openWindow()) fail("the window never loaded");
        AppModel& app = program.session()->model();
        auto adding = app.folderAdding().addFolder(repo.string(), std::nullopt, AddOrigin::Window);
        if (!stageBenchWait([&] { return !app.projectList().repos().empty(); }))
            fail("the repository was never registered");
        repoId = app.projectList().repos().front().id;

        card = app.openers().openDiffCard(repoId, "HEAD", "WORKTREE", std::nullopt);
        diff = dynamic_cast<DiffCardModel*>(&card->model());
        if (!diff) fail("the diff card did not open as a diff card");
        diff->staging().setPermissions(true, true, false);
        // As the card's view installs it.
        diff->staging().setOnStage(app.gitSteps().actions().stageHook(repoId));
        // Loaded as the card's view loads it when it comes on screen.
        diff->setWasLoaded(true);
        bool loaded = false;
        auto load = [&]() -> QCoro::Task<> {
            co_await diff->load();
            loaded = true;
        };
        auto loading = load();
        if (!stageBenchWait([&] { return loaded; })) fail("the card never loaded");
        if (diff->selectedPath() != changedPath || !diff->files().diffs().contains(changedPath) ||
            diff->files().diffs().at(changedPath).hunks.size() != 2)
            fail("the card does not show the changed file's two hunks");
        if (diff->staging().stageState(changedPath) != StageState::Unstaged) fail("the changed file starts staged");
        settle();
        setupMs = static_cast<double>(clock.elapsed());
    }

    ~StageHunkBench() { card.reset(); }

    [[noreturn]] static void fail(const char* what) {
        std::fprintf(stderr, "StageHunkBench: %s\n", what);
        std::abort();
    }

    // One commit of every file through fast-import, the working tree written
    // out by git, then one file changed in two hunks.
    void makeRepository() {
        using tolvan::testing::git;
        tolvan::testing::useGitSandbox();
        std::filesystem::create_directories(repo);
        git(repo, {"init", "-q", "-b", "main"});
        std::string stream =
            "commit refs/heads/main\ncommitter Bench <bench@example.invalid> 1700000000 +0000\ndata 6\nfiles\n";
        stream.reserve(static_cast<std::size_t>(kFiles) * 80);
        for (std::int64_t i = 0; i < kFiles; ++i) {
            const std::string path = stageBenchPath(i);
            const std::string content =
                path == changedPath ? stageBenchLines(false) : "line " + std::to_string(i) + "\n";
            stream += "M 100644 inline " + path + "\ndata " + std::to_string(content.size()) + "\n" + content + "\n";
        }
        stream += "done\n";
        git(repo, {"fast-import", "--quiet", "--done"}, stream);
        git(repo, {"reset", "-q", "--hard", "main"});
        // Files written in the second the index was written count as racily
        // clean and are hashed on every status until the index is written
        // again later: a fresh checkout's cost, not a working repository's.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        git(repo, {"update-index", "-q", "--really-refresh"});
        tolvan::testing::writeText(repo / changedPath, stageBenchLines(true));
    }

    // Waits for the runner to be idle and the card not loading, then lets the
    // change feed's answer to the last index write arrive and its reload end.
    void settle() {
        AppModel& app = program.session()->model();
        const auto idle = [&] { return app.gitSteps().runner().gitBusy().empty() && !diff->result().loading(); };
        stageBenchWait(idle);
        QElapsedTimer quiet;
        quiet.start();
        // The box's watcher reports after 500 ms; a reload starts then.
        while (quiet.elapsed() < 900) {
            QCoreApplication::processEvents();
            if (!idle()) {
                stageBenchWait(idle);
                quiet.restart();
            }
        }
    }

    // Runs the card's action on the first hunk and answers the milliseconds
    // until the card's status shows `wanted`, or a negative number.
    double act(GitStageCommand command, StageState wanted) {
        PatchAction action;
        action.kind = PatchAction::Kind::Hunk;
        action.hunk = 0;
        action.command = command;
        QElapsedTimer clock;
        double shownMs = -1;
        const auto shown = QObject::connect(diff, &DiffCardModel::statusChanged, [&] {
            if (shownMs < 0 && diff->staging().stageState(changedPath) == wanted)
                shownMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        });
        clock.start();
        diff->patch().perform(action, changedPath);
        const bool ok = stageBenchWait([&] { return shownMs >= 0; }, 60'000);
        QObject::disconnect(shown);
        return ok ? shownMs : -1;
    }
};

StageHunkBench& bench() { return tolvan::bench::BenchWindow<StageHunkBench>::shared(); }

void BM_StageOneHunk(benchmark::State& state) {
    StageHunkBench& b = bench();
    std::vector<double> staged, unstaged;
    bool checked = false;
    for (auto _ : state) {
        const double ms = b.act(GitStageCommand::Stage, StageState::Partial);
        if (ms < 0) {
            state.SkipWithError("the card never showed the hunk staged");
            return;
        }
        state.SetIterationTime(ms / 1e3);
        staged.push_back(ms);
        if (!checked) {
            const std::string index = tolvan::testing::git(b.repo, {"diff", "--cached", "--", b.changedPath});
            if (index.find("+the fifth line, changed") == std::string::npos ||
                index.find("+a line near the end, changed") != std::string::npos) {
                state.SkipWithError("the index does not hold exactly the first hunk");
                return;
            }
            checked = true;
        }
        b.settle();
        const double back = b.act(GitStageCommand::Unstage, StageState::Unstaged);
        if (back < 0) {
            state.SkipWithError("the card never showed the hunk unstaged again");
            return;
        }
        unstaged.push_back(back);
        b.settle();
    }
    state.counters["median_ms"] = quantile(staged, 0.5);
    state.counters["max_ms"] = quantile(staged, 1.0);
    state.counters["min_ms"] = quantile(staged, 0.0);
    state.counters["unstage_median_ms"] = quantile(unstaged, 0.5);
    state.counters["unstage_max_ms"] = quantile(unstaged, 1.0);
    state.counters["files"] = static_cast<double>(kFiles);
    state.counters["setup_s"] = b.setupMs / 1e3;
    state.counters["repo_s"] = b.repoMs / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_StageOneHunk", BM_StageOneHunk)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kRounds);
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        tolvan::bench::BenchWindow<StageHunkBench>::drop();
        using tolvan::bench::counterOf;
        const double median = counterOf(runs, "BM_StageOneHunk", "median_ms");
        if (median < 0) return std::string("stage one hunk unavailable (the bench failed)");
        char line[400];
        std::snprintf(line, sizeof line,
                      "stage one hunk to shown staged median %.1f ms max %.1f ms (goal 500) over %lld rounds; "
                      "unstage median %.1f ms max %.1f ms; repository of %.0f files (set-up %.1f s, of which the "
                      "repository %.1f s)",
                      median, counterOf(runs, "BM_StageOneHunk", "max_ms"), static_cast<long long>(kRounds),
                      counterOf(runs, "BM_StageOneHunk", "unstage_median_ms"),
                      counterOf(runs, "BM_StageOneHunk", "unstage_max_ms"), counterOf(runs, "BM_StageOneHunk", "files"),
                      counterOf(runs, "BM_StageOneHunk", "setup_s"), counterOf(runs, "BM_StageOneHunk", "repo_s"));
        return tolvan::bench::withGoals(line, {tolvan::bench::atMost("stage_median_ms", median, 500)});
    });
}
