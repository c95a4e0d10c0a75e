/*
 * Builds a diff card whose requests, heavy work and font are all under the test's control. The
 * makers produce summaries, hunks, diffs and status entries, and DiffCard wires them to a fake
 * client as standing answers, so a test changes filesAnswer or commitsAnswer and loads again.
 * Document builds pass through HeldWork, which either runs them at once or queues them until
 * releaseOne(). Requests and builds settle in drain(), so results are checked after it.
 */
#pragma once
// A diff card of checkout "api" over a scripted box and a manual clock,
// with its heavy work run on the GUI thread (or held until the test lets
// it go), and small makers of the box's answers. GUI thread only; no
// threads, no sleeps.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/runtime/Wakeup.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui::testing {

inline GitFileChange diffChange(const std::string& path,
                                GitFileChange::Status status = GitFileChange::Status::Modified) {
    GitFileChange change;
    change.path = path;
    change.status = status;
    change.additions = 1;
    change.deletions = 1;
    return change;
}

// Base and head are the resolved ends that the box reports, and they may differ from the names the
// card was opened with, such as m1 for main. Commits get a hash and nothing else.
inline GitDiffSummary diffSummary(const std::string& base, const std::string& head, std::vector<std::string> paths,
                                  std::vector<std::string> commits = {}) {
    GitDiffSummary summary;
    summary.base = base;
    summary.head = head;
    for (const std::string& path : paths) summary.files.push_back(diffChange(path));
    for (const std::string& hash : commits) {
        GitCommit commit;
        commit.hash = hash;
        summary.commits.push_back(commit);
    }
    return summary;
}

// One removed and one added line at the same place. For start 11 the header reads "@@ -11,1 +11,1
// @@"; the removed line has just an old line number and the added one just a new line number.
inline GitHunk diffHunk(std::int64_t start, const std::string& removed, const std::string& added) {
    GitHunk hunk;
    hunk.header = "@@ -" + std::to_string(start) + ",1 +" + std::to_string(start) + ",1 @@";
    hunk.oldStart = start;
    hunk.oldCount = 1;
    hunk.newStart = start;
    hunk.newCount = 1;
    hunk.lines.push_back(GitDiffLine{GitDiffLine::Kind::Removed, removed, start, std::nullopt, false});
    hunk.lines.push_back(GitDiffLine{GitDiffLine::Kind::Added, added, std::nullopt, start, false});
    return hunk;
}

// A diff of `path` whose one line reads `text` (so answers can be told apart).
inline GitFileDiff diffOf(const std::string& path, const std::string& text = "new", int hunks = 1) {
    GitFileDiff diff;
    diff.path = path;
    // Hunks start ten lines apart, at 1, 11 and 21 for three of them, so they do not touch.
    for (int i = 0; i < hunks; ++i) diff.hunks.push_back(diffHunk(1 + 10 * i, "old", text));
    return diff;
}

inline GitStatusEntry diffEntry(const std::string& path, std::optional<GitFileChange::Status> staged,
                                std::optional<GitFileChange::Status> unstaged, bool untracked = false,
                                bool conflicted = false) {
    GitStatusEntry entry;
    entry.path = path;
    entry.staged = staged;
    entry.unstaged = unstaged;
    entry.untracked = untracked;
    entry.conflicted = conflicted;
    return entry;
}

// Heavy work held until the test releases it, in the order it was handed over.
struct HeldWork {
    struct Held {
        std::function<void()> work;
        // Fired after the work has run, to resume the coroutine that handed it over.
        std::shared_ptr<Wakeup<bool>> wake;
    };
    bool holding = false;
    std::deque<Held> held;

    // Self is taken by value, so the coroutine's own copy keeps the queue alive while it is
    // suspended, even if the card is gone by then.
    static QCoro::Task<> run(std::shared_ptr<HeldWork> self, std::function<void()> work) {
        // Read at the moment the work is handed over: clearing the flag later does not run what is
        // already queued.
        if (!self->holding) {
            work();
            const auto wake = Wakeup<bool>::make();
            // Fired before it is awaited, so this path relies on the wakeup remembering the value
            // until someone waits for it.
            wake->fire(true);
            co_await *wake;
            co_return;
        }
        const auto wake = Wakeup<bool>::make();
        self->held.push_back(Held{std::move(work), wake});
        co_await *wake;
    }
    // Needs a non-empty queue, as front() on an empty deque is undefined. The entry is removed
    // before its work runs, so work queued as a consequence goes behind the rest, and the wakeup
    // comes last so that the waiting side finds the work done.
    void releaseOne() {
        Held next = std::move(held.front());
        held.pop_front();
        next.work();
        next.wake->fire(true);
    }
};

// The handlers set up in the constructor capture this, so a card must stay where it was built. The
// client, clock and work are declared ahead of the model and therefore outlive it.
struct DiffCard {
    tolvan::testing::FakeClientPtr client;
    ManualClock clock;
    std::shared_ptr<HeldWork> work = std::make_shared<HeldWork>();
    std::unique_ptr<DiffCardModel> model;
    EditorFontChoices font{QStringLiteral("JetBrains Mono"), 13};
    // What the box answers for the range's files and for its commits.
    GitDiffSummary filesAnswer;
    GitDiffSummary commitsAnswer;

    explicit DiffCard(const std::string& from = "HEAD", const std::string& to = "WORKTREE",
                      const std::string& repo = "api") {
        model = std::make_unique<DiffCardModel>(TestClientExecutor::calls(client, clock), repo, from, to);
        model->setDetach([held = work](std::function<void()> w) { return HeldWork::run(held, std::move(w)); });
        model->setFontSource([this] { return font; });
        client->respondAlways("diffFiles", [this](const tolvan::testing::FakeCall& call) {
            // File lists and commits arrive through the same request and differ in the fifth
            // argument. The answers are read from the members when the handler runs, so a test can
            // change them between loads.
            return call.args.at(4) == "commits" ? commitsAnswer : filesAnswer;
        });
        client->respondAlways("fileDiff", [](const tolvan::testing::FakeCall& call) {
            return diffOf(call.args.at(4).get<std::string>());
        });
    }

    void drain() { ManualClock::drain(); }
    // Loads with these answers, to the end.
    void load(const GitDiffSummary& summary, std::optional<GitStatus> status = std::nullopt) {
        filesAnswer = summary;
        // Without a status argument none is scripted, and whatever was set up on the client before
        // stays in force.
        if (status) client->answer("status", *status);
        auto loading = model->load();
        drain();
    }
    // Paths in the order they were asked for, with repeats kept, so a test can also see that a
    // file was requested twice.
    std::vector<std::string> fileDiffPaths() const {
        std::vector<std::string> out;
        for (const auto& call : client->calls("fileDiff")) out.push_back(call.args.at(4).get<std::string>());
        return out;
    }
};

}  // namespace tolvan::ui::testing
