// The log card, offscreen, in a 1280 x 900 window, over a history of
// 100,000 commits made here and served a page at a time as the box answers
// log reads (500 commits per page, the next one when the list nears its
// end), on client threads as the program runs them:
// - the first screen of commits, painted with their graph, within 300 ms of
//   the box's first answer;
// - scrolling a screen at a time down to commit 10,000 repaints with a
//   median frame under 8 ms (99th percentile beside it), with resident
//   growth under 100 MB from before the card was opened.
// A frame is one scroll step: the scroll, the events it causes and the
// list's own repaint; the count of steps that did not repaint is reported
// (none should). Waiting for the next page is not part of any frame.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include "TolvanCore/git/log/GitCommitDetail.h"
#include "TolvanCore/git/log/GitLogResponse.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/log/LogCardWindow.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SteadyClock.h"
#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"
#include "TolvanUI/views/log/LogCardView.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/CardBenchTable.h"
#include "bench/support/WindowFrames.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/support/FakeClient.h"

namespace {

using namespace tolvan;
using namespace tolvan::ui;
using tolvan::bench::PaintCount;
using tolvan::bench::quantile;

constexpr int kCommits = 100'000;
// Compared with the index of the row at the top of the viewport, so the list must hold more than
// this many commits before the scroll loop can meet it.
constexpr int kTarget = 10'000;

// Gives a 40-digit hash, which with the terminating zero fills the 41 bytes exactly. The first
// eight digits are n itself, so no two commits share a hash; the product wraps at 32 bits and is
// padded to 32 digits. For n = 1 the text is 00000001, then 24 zeros, then 9e3779b1.
std::string logBenchHash(int n) {
    char text[41];
    std::snprintf(text, sizeof text, "%08x%032x", n, n * 2654435761u);
    return text;
}

// A main line with a side branch of three commits merged every 40 commits.
std::vector<GitCommit> logBenchHistory() {
    std::vector<GitCommit> out;
    out.reserve(kCommits);
    for (int i = 0; i < kCommits; ++i) {
        GitCommit c;
        c.hash = logBenchHash(i);
        c.shortHash = c.hash.substr(0, 7);
        c.author = i % 3 ? "Ada Lovelace" : "Grace Hopper";
        c.email = "dev@example.com";
        c.date = "2024-05-01T10:00:00+00:00";
        c.subject = "Change number " + std::to_string(i) + " of the history, with a subject of usual length";
        std::vector<std::string> parents;
        // Index 0 is the newest commit and each one's first parent is the next index. Commit
        // 99,999 gets an empty list, not an unset one, so parents can be dereferenced on every
        // commit.
        if (i + 1 < kCommits) parents.push_back(logBenchHash(i + 1));
        // The second parent skips three commits: 40 has parents 41 and 44, while 41, 42 and 43
        // lead to 44 one by one. The graph therefore needs a second lane from 40 down to 44.
        if (i % 40 == 0 && i + 4 < kCommits) parents.push_back(logBenchHash(i + 4));
        c.parents = std::move(parents);
        out.push_back(std::move(c));
    }
    return out;
}

// Holds what outlives a single card: the history, the fake client with its answers, and the
// services that views refer to. Each benchmark keeps its Open as a local, so the card and view go
// before the objects they use.
struct LogBench {
    std::shared_ptr<const std::vector<GitCommit>> history =
        std::make_shared<const std::vector<GitCommit>>(logBenchHistory());
    std::shared_ptr<tolvan::testing::FakeClient> client = std::make_shared<tolvan::testing::FakeClient>();
    std::shared_ptr<ThreadPoolExecutor> executor = std::make_shared<ThreadPoolExecutor>();
    SteadyClock clock;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    tolvan::ui::testing::RecordingSystemActions system;
    // Nanoseconds on the timer below at which the first log answer was ready, or -1 while there is
    // none. Atomic because client threads write it while the GUI thread resets and reads it.
    std::atomic<qint64> answeredAt{-1};
    // Started once in the constructor and from then on just read, so times taken on a client
    // thread and on the GUI thread can be subtracted.
    QElapsedTimer since;

    LogBench() {
        since.start();
        // The handlers capture this copy of the pointer and so share ownership of the history. It
        // is const, so client threads can read it without a lock.
        auto history = this->history;
        client->respondAlways("log", [this, history](const tolvan::testing::FakeCall& call) {
            const auto limit = call.args.at(2).get<std::int64_t>();
            const auto skip = call.args.at(6).get<std::int64_t>();
            GitLogResponse page{"HEAD", {}};
            // Stops at the end of the history: skip 500 with limit 500 gives commits 500 to 999,
            // and a skip of 100,000 gives an empty page.
            for (std::int64_t i = skip; i < skip + limit && i < static_cast<std::int64_t>(history->size()); ++i)
                page.commits.push_back((*history)[static_cast<std::size_t>(i)]);
            // The exchange succeeds just while the stored value is -1, so later pages leave the
            // first answer's time alone. The time is taken once the page is filled, which keeps
            // copying the commits out of the measurement.
            qint64 none = -1;
            answeredAt.compare_exchange_strong(none, since.nsecsElapsed());
            return page;
        });
        // Answers with the newest commit's detail whichever commit is asked for.
        client->respondAlways("commitDetail", [history](const tolvan::testing::FakeCall&) {
            GitCommitDetail detail;
            detail.commit = history->front();
            detail.parents = *history->front().parents;
            return detail;
        });
    }

    // Members are destroyed in reverse order: the view goes first, while the card and the model it
    // refers to still exist. The log pointer owns nothing; its model was moved into the card.
    struct Open {
        std::shared_ptr<WorkspaceCard> card;
        LogCardModel* log = nullptr;
        std::unique_ptr<LogCardView> view;
    };

    Open open() {
        Open o;
        auto model = std::make_unique<LogCardModel>(ClientCalls(client, executor), clock, "bench", "HEAD", std::nullopt,
                                                    std::nullopt);
        o.log = model.get();
        o.card = std::make_shared<WorkspaceCard>(Uuid::random(), std::move(model), std::nullopt, Timestamp{}, false,
                                                 std::nullopt);
        o.view = std::make_unique<LogCardView>(*o.card, *o.log, LogCardWindow{},
                                               LogCardView::Services{*prefs, system, clock});
        o.view->resize(1280, 900);
        o.view->show();
        // Lets the empty card handle its show events here, so that a paint counter attached by the
        // caller starts after them. Loading is left to the caller.
        QCoreApplication::processEvents();
        return o;
    }
};

LogBench& bench() { return tolvan::bench::BenchWindow<LogBench>::shared(); }

void BM_FirstScreen(benchmark::State& state) {
    LogBench& b = bench();
    std::vector<double> afterAnswer;
    for (auto _ : state) {
        auto o = b.open();
        PaintCount painted(o.view->list()->viewport());
        // Must come before load(): the handler replaces nothing but -1, so a time left by the
        // previous iteration would otherwise stand.
        b.answeredAt = -1;
        auto loading = o.log->load();
        const bool shown = QTest::qWaitFor(
            [&] {
                // A paint alone is not enough: the graph must have columns too, or a screen of
                // rows without it could end the wait.
                return o.view->bodyPage() == 2 && o.view->list()->isVisible() && painted.count > 0 &&
                       o.view->graphColumns() > 0;
            },
            60'000);
        const double done = static_cast<double>(b.since.nsecsElapsed());
        if (!shown || b.answeredAt < 0) {
            state.SkipWithError("the log never showed");
            return;
        }
        // Both times are nanoseconds on the same timer: an answer at 5,000,000 and a finish at
        // 47,000,000 give 42 ms, passed on below as 0.042 s.
        afterAnswer.push_back((done - static_cast<double>(b.answeredAt.load())) / 1e6);
        state.SetIterationTime(afterAnswer.back() / 1e3);
    }
    state.counters["after_answer_ms"] = quantile(afterAnswer, 0.5);
}
// Manual time, because the measured span starts at the answer and leaves out building the card and
// view.
BENCHMARK(BM_FirstScreen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ScrollToCommit10000(benchmark::State& state) {
    LogBench& b = bench();
    for (auto _ : state) {
        QCoreApplication::processEvents();
        // Read after bench() has built the history, so that memory is not counted as growth, but
        // before the card exists.
        const double before = tolvan::bench::residentMegabytes();
        auto o = b.open();
        auto loading = o.log->load();
        if (!QTest::qWaitFor([&] { return o.view->bodyPage() == 2 && !o.log->loading(); }, 60'000)) {
            state.SkipWithError("the log never showed");
            return;
        }
        QListView* list = o.view->list();
        QScrollBar* bar = list->verticalScrollBar();
        PaintCount painted(list->viewport());
        std::vector<double> frames;
        int unpainted = 0;
        // Gives -1 when no row lies under the point, which is below the target, so the loop keeps
        // going.
        auto topRow = [&] { return list->indexAt(QPoint(2, 2)).row(); };
        while (topRow() < kTarget) {
            // The next page, when asked for, arrives outside the frame.
            (void)QTest::qWaitFor([&] { return !o.log->pageLoading(); }, 60'000);
            const int seen = painted.count;
            QElapsedTimer frame;
            frame.start();
            // setValue stops at the bar's maximum, so a step near the end of the loaded rows may
            // be shorter than a page.
            bar->setValue(bar->value() + bar->pageStep());
            QCoreApplication::processEvents();
            frames.push_back(static_cast<double>(frame.nsecsElapsed()) / 1e6);
            if (painted.count == seen) ++unpainted;
            // Ends the loop if the history runs out before the target row reaches the top. While
            // more can be loaded, the next turn waits for the page and scrolls on.
            if (bar->value() >= bar->maximum() && !o.log->moreToLoad()) break;
        }
        (void)QTest::qWaitFor([&] { return !o.log->pageLoading(); }, 60'000);
        state.counters["median_ms"] = quantile(frames, 0.5);
        state.counters["p99_ms"] = quantile(frames, 0.99);
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["unpainted"] = unpainted;
        state.counters["reached"] = topRow();
        state.counters["loaded"] = static_cast<double>(o.log->commits().size());
        // Read while the card is still open and after the last page has arrived, so the loaded
        // commits count.
        state.counters["growth_mb"] = tolvan::bench::residentMegabytes() - before;
    }
}
BENCHMARK(BM_ScrollToCommit10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must be set before the QApplication is constructed, since that is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        // Drops the shared bench here, while the QApplication still exists.
        tolvan::bench::BenchWindow<LogBench>::drop();
        using namespace tolvan::bench;
        const double firstScreen = counterOf(runs, "BM_FirstScreen", "after_answer_ms");
        const double median = counterOf(runs, "BM_ScrollToCommit10000", "median_ms");
        const double growth = counterOf(runs, "BM_ScrollToCommit10000", "growth_mb");
        char line[600];
        std::snprintf(line, sizeof line,
                      "log card over 100,000 commits: first screen %.1f ms after the first answer (goal 300) · "
                      "scroll to commit %.0f: median frame %.2f ms (goal 8), p99 %.2f ms (no goal) over %.0f frames, "
                      "%.0f without a repaint · resident growth %.1f MB (goal 100)",
                      firstScreen, counterOf(runs, "BM_ScrollToCommit10000", "reached"), median,
                      counterOf(runs, "BM_ScrollToCommit10000", "p99_ms"),
                      counterOf(runs, "BM_ScrollToCommit10000", "frames"),
                      counterOf(runs, "BM_ScrollToCommit10000", "unpainted"), growth);
        return withGoals(line, {atMost("first_screen_ms", firstScreen, 300), atMost("frame_median_ms", median, 8),
                                noGoal("frame_p99_ms", counterOf(runs, "BM_ScrollToCommit10000", "p99_ms")),
                                atMost("resident_growth_MB", growth, 100)});
    });
    return status;
}
