// What the box reads for the changes card, the diff card, the log card and
// the sidebar's counts in every state git can stop in or stand in (those of
// tests/support/GitCheckoutStates), each state made once by the real git.

#include "tests/support/GitCheckoutStates.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/git/GitFileChange.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/log/GitLogResponse.h"
#include "TolvanCore/git/status/GitOperation.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GitSandbox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {
namespace checkout_states {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

const std::span<const testing::GitCheckoutState> kStates = testing::gitCheckoutStates();

// Each state's repository, made once for the whole suite.
class GitCheckoutStates : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::useGitSandbox();
        dir_ = new testing::GitSandbox;
        testing::makeGitCheckoutStates(*dir_, repoPath);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override {
        for (std::size_t i = 0; i < kStates.size(); ++i)
            git_.checkouts().store().save(GitRepo{id(i), kStates[i].name, repoPath(i).string(), {}, {}});
    }

    static fs::path repoPath(std::size_t i) { return dir_->root() / ("state" + std::to_string(i)); }
    static std::string id(std::size_t i) { return "state" + std::to_string(i); }

    static testing::GitSandbox* dir_;
    testing::TempDir data_;
    testing::FakeClock clock_;
    GitServices git_{data_.path(), clock_};
};

testing::GitSandbox* GitCheckoutStates::dir_ = nullptr;

std::string statusName(GitFileChange::Status s) {
    switch (s) {
        case GitFileChange::Status::Added: return "A";
        case GitFileChange::Status::Modified: return "M";
        case GitFileChange::Status::Deleted: return "D";
        case GitFileChange::Status::Renamed: return "R";
        case GitFileChange::Status::Copied: return "C";
        case GitFileChange::Status::TypeChanged: return "T";
    }
    return "?";
}

std::string number(const std::optional<std::int64_t>& n) { return n ? std::to_string(*n) : "-"; }

// The changed-file list as the card's rows read it: "M a.txt +4 -0".
Strings rows(const GitDiffSummary& summary) {
    Strings out;
    for (const GitFileChange& f : summary.files)
        out.push_back(statusName(f.status) + " " + (f.oldPath ? *f.oldPath + " -> " : "") + f.path + " +" +
                      number(f.additions) + " -" + number(f.deletions) + (f.untracked ? " untracked" : ""));
    return out;
}

// The patch as the pane draws it: kind, old and new line number, text;
// conflict markers cut to the marker, as their labels name commits.
Strings patch(const GitFileDiff& diff) {
    Strings out;
    for (const GitHunk& h : diff.hunks)
        for (const GitDiffLine& l : h.lines) {
            const char kind = l.kind == GitDiffLine::Kind::Added     ? '+'
                              : l.kind == GitDiffLine::Kind::Removed ? '-'
                                                                     : ' ';
            std::string text = l.text;
            if (text.starts_with("<<<<<<<") || text.starts_with(">>>>>>>")) text.resize(7);
            out.push_back(std::string(1, kind) + " " + number(l.oldLine) + " " + number(l.newLine) + " " + text);
        }
    return out;
}

std::string failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const DaemonError& e) {
        return e.apiError().code + " " + e.message();
    }
    return "";
}

// The status as the sidebar's and the card's counts read it.
std::string counts(const GitStatus& status) {
    std::string where = status.branch.value_or("detached");
    if (status.detachedAt) where += " at " + *status.detachedAt;
    if (status.detachedFrom) where += " from " + *status.detachedFrom;
    return where + (status.operation ? " " + std::string(commandWord(*status.operation)) : "") +
           (status.editStop ? " to edit" : "") + (status.bisectStart ? " bisecting from " + *status.bisectStart : "") +
           ": " + std::to_string(status.conflicted().size()) + " conflicted, " +
           std::to_string(status.unstaged().size()) + "M " + std::to_string(status.untracked().size()) + "? " +
           std::to_string(status.staged().size()) + "S";
}

// The first file's patch, or git's error; the files, or git's error.
struct Read {
    std::string error;
    Strings rows;
    Strings patch;
    std::string content;  // what the first file's diff says of a submodule's own changes
};

// The working tree of a file both sides changed, against our side "main":
// git's markers around the other side's line 3.
Strings conflictPatch(const std::string& theirs) {
    return {"  1 1 1",         "  2 2 2",       "+ - 3 <<<<<<<", "  3 4 main", "+ - 5 =======",
            "+ - 6 " + theirs, "+ - 7 >>>>>>>", "  4 8 4",       "  5 9 5",    "  6 10 6"};
}

TEST_F(GitCheckoutStates, EveryStateReadsOneRowPerFileWithARealPatch) {
    const Strings bothChanged = {"M a.txt +4 -0"};
    const Strings edited = {"  1 1 1", "  2 2 2", "- 3 - 3", "+ - 3 edit", "  4 4 4", "  5 5 5", "  6 6 6"};
    const struct Expected {
        const char* state;
        std::string counts;
        Read unstaged;  // index to working tree: the "Unstaged Changes" card
        Read changes;   // HEAD to working tree: the checkout's changes card
        std::string log;
    } expected[] = {
        {"merge",
         "main merge: 1 conflicted, 1M 0? 0S",
         {"", bothChanged, conflictPatch("side")},
         {"", bothChanged, conflictPatch("side")},
         "main base"},
        {"rebase",
         "detached rebase: 1 conflicted, 1M 0? 0S",
         {"", bothChanged, conflictPatch("side")},
         {"", bothChanged, conflictPatch("side")},
         "main base"},
        {"rebase --apply",
         "detached rebase: 1 conflicted, 1M 0? 0S",
         {"", bothChanged, conflictPatch("side")},
         {"", bothChanged, conflictPatch("side")},
         "main base"},
        {"cherry-pick",
         "main cherry-pick: 1 conflicted, 1M 0? 0S",
         {"", bothChanged, conflictPatch("side")},
         {"", bothChanged, conflictPatch("side")},
         "main base"},
        {"revert",
         "main revert: 1 conflicted, 1M 0? 0S",
         {"", bothChanged, conflictPatch("3")},
         {"", bothChanged, conflictPatch("3")},
         "main side base"},
        {"stash apply",
         "main: 1 conflicted, 1M 0? 0S",
         {"", bothChanged, conflictPatch("side")},
         {"", bothChanged, conflictPatch("side")},
         "main base"},
        // git shows no text for a file only one side kept ("* Unmerged path").
        {"deleted by one side",
         "main merge: 1 conflicted, 1M 0? 0S",
         {"", {"M keep.txt +0 -0"}, {}},
         {"", {}, {}},
         "main base"},
        // Theirs kept and changed: the working copy is theirs, new against HEAD.
        {"deleted by us",
         "main merge: 1 conflicted, 1M 0? 0S",
         {"", {"M keep.txt +0 -0"}, {}},
         {"", {"A keep.txt +3 -0"}, {"+ - 1 x", "+ - 2 y", "+ - 3 z"}},
         "main base"},
        {"added by one side",
         "main merge: 3 conflicted, 3M 0? 0S",
         {"", {"M 0-ours.txt +0 -0", "M 1-theirs.txt +0 -0", "M a.txt +0 -0"}, {}},
         {"", {"A 1-theirs.txt +6 -0"}, {"+ - 1 1", "+ - 2 2", "+ - 3 3", "+ - 4 4", "+ - 5 5", "+ - 6 6"}},
         "main base"},
        {"renamed on both sides",
         "main merge: 3 conflicted, 3M 0? 0S",
         {"", {"M a.txt +0 -0", "M main.txt +0 -0", "M side.txt +0 -0"}, {}},
         {"", {"A side.txt +6 -0"}, {"+ - 1 1", "+ - 2 2", "+ - 3 3", "+ - 4 4", "+ - 5 5", "+ - 6 6"}},
         "main base"},
        {"detached",
         "detached: 0 conflicted, 1M 0? 0S",
         {"", {"M a.txt +1 -1"}, edited},
         {"", {"M a.txt +1 -1"}, edited},
         "base"},
        // git names the tag HEAD was checked out at.
        {"detached at a tag",
         "detached at v3.0.0: 0 conflicted, 1M 0? 0S",
         {"", {"M a.txt +1 -1"}, edited},
         {"", {"M a.txt +1 -1"}, edited},
         "base"},
        {"edit stop",
         "detached rebase to edit: 0 conflicted, 1M 0? 0S",
         {"", {"M a.txt +1 -1"}, {"  1 1 1", "  2 2 2", "- 3 - main", "+ - 3 edit", "  4 4 4", "  5 5 5", "  6 6 6"}},
         {"", {"M a.txt +1 -1"}, {"  1 1 1", "  2 2 2", "- 3 - main", "+ - 3 edit", "  4 4 4", "  5 5 5", "  6 6 6"}},
         "main base"},
        // Without a commit there is no HEAD to compare with.
        {"unborn",
         "main: 0 conflicted, 1M 1? 1S",
         {"", {"M a.txt +1 -0", "A new.txt +- -- untracked"}, {"  1 1 1", "+ - 2 2"}},
         // Against the empty tree: what the first commit would hold.
         {"", {"A a.txt +2 -0", "A new.txt +- -- untracked"}, {"+ - 1 1", "+ - 2 2"}},
         // A branch with no commit yet: an empty history, not a failure.
         ""},
        {"shallow",
         "main: 0 conflicted, 1M 0? 0S",
         {"", {"M a.txt +1 -1"}, {"  1 1 1", "  2 2 2", "- 3 - main", "+ - 3 edit", "  4 4 4", "  5 5 5", "  6 6 6"}},
         {"", {"M a.txt +1 -1"}, {"  1 1 1", "  2 2 2", "- 3 - main", "+ - 3 edit", "  4 4 4", "  5 5 5", "  6 6 6"}},
         "main"},
        // The folder outside the sparse set is not listed as deleted.
        {"sparse",
         "main: 0 conflicted, 1M 0? 0S",
         {"", {"M in/a.txt +1 -0"}, {"  1 1 in", "+ - 2 more"}},
         {"", {"M in/a.txt +1 -0"}, {"  1 1 in", "+ - 2 more"}},
         "folders base"},
        // A moved submodule is one change; what changed inside it is said
        // of it, as git's status says it, and is no change of its own.
        {"dirty submodule",
         "main: 0 conflicted, 1M 0? 0S",
         {"", {"M lib +1 -1"}, {}, "modified content untracked content"},
         {"", {"M lib +1 -1"}, {}, "modified content untracked content"},
         "lib base"},
        // git's status: "You are currently bisecting, started from branch 'main'."
        {"bisect",
         "detached bisecting from main: 0 conflicted, 1M 0? 0S",
         {"", {"M a.txt +1 -1"}, {"  1 1 1", "  2 2 2", "- 3 - main", "+ - 3 edit", "  4 4 4", "  5 5 5", "  6 6 6"}},
         {"", {"M a.txt +1 -1"}, {"  1 1 1", "  2 2 2", "- 3 - main", "+ - 3 edit", "  4 4 4", "  5 5 5", "  6 6 6"}},
         "main base"},
    };
    ASSERT_EQ(std::size(expected), kStates.size());
    for (std::size_t i = 0; i < kStates.size(); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.state);
        ASSERT_EQ(std::string(kStates[i].name), e.state);
        const std::string repo = id(i);
        EXPECT_EQ(counts(git_.checkouts().status(repo)), e.counts);
        // The edit stop is the commit the rebase stopped at, still HEAD here.
        if (e.state == std::string("edit stop"))
            EXPECT_EQ(git_.checkouts().status(repo).editStop.value_or("") + "\n",
                      dir_->git(repoPath(i), {"rev-parse", "HEAD"}));
        for (const auto& [to, want] : {std::pair{"INDEX", &e.unstaged}, std::pair{"HEAD", &e.changes}}) {
            SCOPED_TRACE(std::string(to) + " to WORKTREE");
            Read got;
            GitDiffSummary summary;
            got.error =
                failure([&] { summary = git_.reads().diffs().diff(repo, to, "WORKTREE", true, GitDiffPart::Files); });
            got.rows = rows(summary);
            if (!summary.files.empty()) {
                const GitFileChange& first = summary.files.front();
                const GitFileDiff diff =
                    git_.reads().files().fileDiff(repo, summary.base, summary.head, first.path, first.oldPath, true);
                got.patch = patch(diff);
                // A submodule's patch is the one line of its commit: no
                // lines below it to offer.
                if (e.state == std::string("dirty submodule")) EXPECT_EQ(diff.newLines, 1);
                if (diff.modifiedContent) got.content += "modified content ";
                if (diff.untrackedContent) got.content += "untracked content";
            }
            EXPECT_EQ(got.error, want->error);
            EXPECT_EQ(got.rows, want->rows);
            EXPECT_EQ(got.content, want->content);
            if (e.state != std::string("dirty submodule")) EXPECT_EQ(got.patch, want->patch);
        }
        std::string log;
        const std::string logError = failure([&] {
            for (const GitCommit& c : git_.reads().history().log(repo, "HEAD", 50, {}, {}, {}).commits)
                log += (log.empty() ? "" : " ") + c.subject;
        });
        EXPECT_EQ(logError, "");
        EXPECT_EQ(log, e.log);
    }
}

// The empty history is the unborn HEAD's alone: a ref that names nothing
// is still refused there.
TEST_F(GitCheckoutStates, AnUnbornBranchLogsNothingButAnUnknownRefStillFails) {
    std::size_t unborn = 0;
    while (kStates[unborn].name != std::string("unborn")) ++unborn;
    EXPECT_TRUE(git_.reads().history().log(id(unborn), "WORKTREE", 50, {}, {}, {}).commits.empty());
    EXPECT_TRUE(git_.reads().history().log(id(unborn), "HEAD", 50, "a.txt", "x", {}).commits.empty());
    // By the branch's own name, short or whole.
    EXPECT_TRUE(git_.reads().history().log(id(unborn), "main", 50, {}, {}, {}).commits.empty());
    EXPECT_TRUE(git_.reads().history().log(id(unborn), "refs/heads/main", 50, {}, {}, {}).commits.empty());
    const std::string error = failure([&] { git_.reads().history().log(id(unborn), "side", 50, {}, {}, {}); });
    EXPECT_EQ(error.rfind("invalid fatal: ambiguous argument 'side'", 0), 0u) << error;
}

// The first page tells the whole log's count in every state, a shallow
// clone's cut history and a stopped operation's detached HEAD alike, so the
// log card's scroll bar spans all of it; an unborn branch tells none.
TEST_F(GitCheckoutStates, TheFirstPageOfTheLogTellsHowManyCommitsItHolds) {
    for (std::size_t i = 0; i < kStates.size(); ++i) {
        SCOPED_TRACE(kStates[i].name);
        const GitLogResponse first = git_.reads().history().log(id(i), "HEAD", 2, {}, {}, {});
        if (kStates[i].name == std::string("unborn")) {
            EXPECT_EQ(first.total, std::nullopt);
            continue;
        }
        std::string counted = testing::git(repoPath(i), {"rev-list", "--count", "HEAD"});
        while (!counted.empty() && counted.back() == '\n') counted.pop_back();
        ASSERT_TRUE(first.total.has_value());
        EXPECT_EQ(std::to_string(*first.total), counted);
        EXPECT_EQ(first.commits.size(), std::min<std::size_t>(2, static_cast<std::size_t>(*first.total)));
    }
}

}  // namespace checkout_states
}  // namespace
}  // namespace tolvan
