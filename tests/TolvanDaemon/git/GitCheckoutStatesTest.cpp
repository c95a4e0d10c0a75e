// What the box reads for the changes card, the diff card, the log card and
// the sidebar's counts in every state git can stop in or stand in, each
// state made once by the real git: merges, rebases (both backends),
// cherry-picks and reverts stopped on conflicts, a stash apply that
// conflicts, a file deleted by one side, a file renamed on both sides, a
// detached HEAD, an unborn branch, a shallow clone, a sparse checkout and a
// moved submodule.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/git/GitFileChange.h"
#include "TolvanCore/git/GitLogResponse.h"
#include "TolvanCore/git/GitOperation.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStatus.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {
namespace checkout_states {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

void stops(const fs::path& dir, const Strings& args) {
    EXPECT_ANY_THROW(testing::git(dir, args)) << args.front() << " was to stop on a conflict";
}

void commitAll(const fs::path& dir, const std::string& message) {
    testing::git(dir, {"add", "-A"});
    testing::git(dir, {"commit", "-q", "-m", message});
}

// A repository on main with a.txt (six numbered lines) and keep.txt, in
// one commit "base".
void makeBase(const fs::path& dir) {
    fs::create_directories(dir);
    testing::git(dir, {"init", "-q", "-b", "main"});
    testing::writeText(dir / "a.txt", "1\n2\n3\n4\n5\n6\n");
    testing::writeText(dir / "keep.txt", "x\ny\n");
    commitAll(dir, "base");
}

// Line 3 of a.txt, as `text` has it.
void setLine3(const fs::path& dir, const std::string& text) {
    testing::writeText(dir / "a.txt", "1\n2\n" + text + "\n4\n5\n6\n");
}

// main and side, each with its own line 3 of a.txt, on main.
void makeForked(const fs::path& dir) {
    makeBase(dir);
    testing::git(dir, {"switch", "-q", "-c", "side"});
    setLine3(dir, "side");
    commitAll(dir, "side");
    testing::git(dir, {"switch", "-q", "main"});
    setLine3(dir, "main");
    commitAll(dir, "main");
}

struct State {
    const char* name;
    std::function<void(const fs::path&)> make;
};

const State kStates[] = {
    {"merge",
     [](const fs::path& d) {
         makeForked(d);
         stops(d, {"merge", "side"});
     }},
    {"rebase",
     [](const fs::path& d) {
         makeForked(d);
         testing::git(d, {"switch", "-q", "side"});
         stops(d, {"rebase", "--merge", "main"});
     }},
    {"rebase --apply",
     [](const fs::path& d) {
         makeForked(d);
         testing::git(d, {"switch", "-q", "side"});
         stops(d, {"rebase", "--apply", "main"});
     }},
    {"cherry-pick",
     [](const fs::path& d) {
         makeForked(d);
         stops(d, {"cherry-pick", "side"});
     }},
    {"revert",
     [](const fs::path& d) {
         makeBase(d);
         setLine3(d, "side");
         commitAll(d, "side");
         setLine3(d, "main");
         commitAll(d, "main");
         stops(d, {"revert", "--no-edit", "HEAD^"});
     }},
    {"stash apply",
     [](const fs::path& d) {
         makeBase(d);
         setLine3(d, "side");
         testing::git(d, {"stash", "-q"});
         setLine3(d, "main");
         commitAll(d, "main");
         stops(d, {"stash", "apply"});
     }},
    {"deleted by one side",
     [](const fs::path& d) {
         makeBase(d);
         testing::git(d, {"switch", "-q", "-c", "side"});
         testing::git(d, {"rm", "-q", "keep.txt"});
         commitAll(d, "side");
         testing::git(d, {"switch", "-q", "main"});
         testing::writeText(d / "keep.txt", "x\ny\nz\n");
         commitAll(d, "main");
         stops(d, {"merge", "side"});
     }},
    {"renamed on both sides",
     [](const fs::path& d) {
         makeBase(d);
         testing::git(d, {"switch", "-q", "-c", "side"});
         testing::git(d, {"mv", "a.txt", "side.txt"});
         commitAll(d, "side");
         testing::git(d, {"switch", "-q", "main"});
         testing::git(d, {"mv", "a.txt", "main.txt"});
         commitAll(d, "main");
         stops(d, {"merge", "side"});
     }},
    {"detached",
     [](const fs::path& d) {
         makeBase(d);
         setLine3(d, "main");
         commitAll(d, "main");
         testing::git(d, {"switch", "-q", "--detach", "HEAD^"});
         setLine3(d, "edit");
     }},
    {"unborn",
     [](const fs::path& d) {
         fs::create_directories(d);
         testing::git(d, {"init", "-q", "-b", "main"});
         testing::writeText(d / "a.txt", "1\n");
         testing::git(d, {"add", "a.txt"});
         testing::writeText(d / "a.txt", "1\n2\n");
         testing::writeText(d / "new.txt", "new\n");
     }},
    {"shallow",
     [](const fs::path& d) {
         const fs::path full = d.parent_path() / (d.filename().string() + "-full");
         makeBase(full);
         setLine3(full, "main");
         commitAll(full, "main");
         testing::git(d.parent_path(), {"clone", "-q", "--depth", "1", "file://" + full.string(), d.string()});
         setLine3(d, "edit");
     }},
    {"sparse",
     [](const fs::path& d) {
         makeBase(d);
         fs::create_directories(d / "in");
         fs::create_directories(d / "out");
         testing::writeText(d / "in/a.txt", "in\n");
         testing::writeText(d / "out/b.txt", "out\n");
         commitAll(d, "folders");
         testing::git(d, {"sparse-checkout", "set", "in"});
         testing::writeText(d / "in/a.txt", "in\nmore\n");
     }},
    {"submodule",
     [](const fs::path& d) {
         const fs::path lib = d.parent_path() / (d.filename().string() + "-lib");
         makeBase(lib);
         makeBase(d);
         testing::git(d, {"-c", "protocol.file.allow=always", "submodule", "add", "-q", lib.string(), "lib"});
         commitAll(d, "lib");
         testing::writeText(d / "lib/a.txt", "moved\n");
         commitAll(d / "lib", "moved");
         testing::writeText(d / "lib/keep.txt", "dirty\n");
     }},
};

// Each state's repository, made once for the whole suite.
class GitCheckoutStates : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::useGitSandbox();
        dir_ = new testing::TempDir;
        for (std::size_t i = 0; i < std::size(kStates); ++i) kStates[i].make(repoPath(i));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override {
        for (std::size_t i = 0; i < std::size(kStates); ++i)
            git_.checkouts().store().save(GitRepo{id(i), kStates[i].name, repoPath(i).string(), {}, {}});
    }

    static fs::path repoPath(std::size_t i) { return dir_->path() / ("state" + std::to_string(i)); }
    static std::string id(std::size_t i) { return "state" + std::to_string(i); }

    static testing::TempDir* dir_;
    testing::TempDir data_;
    testing::FakeClock clock_;
    GitServices git_{data_.path(), clock_};
};

testing::TempDir* GitCheckoutStates::dir_ = nullptr;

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
    return status.branch.value_or("detached") +
           (status.operation ? " " + std::string(commandWord(*status.operation)) : "") + ": " +
           std::to_string(status.conflicted().size()) + " conflicted, " + std::to_string(status.unstaged().size()) +
           "M " + std::to_string(status.untracked().size()) + "? " + std::to_string(status.staged().size()) + "S";
}

// The first file's patch, or git's error; the files, or git's error.
struct Read {
    std::string error;
    Strings rows;
    Strings patch;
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
        // Without a commit there is no HEAD to compare with or to log.
        {"unborn",
         "main: 0 conflicted, 1M 1? 1S",
         {"", {"M a.txt +1 -0", "A new.txt +- -- untracked"}, {"  1 1 1", "+ - 2 2"}},
         // Against the empty tree: what the first commit would hold.
         {"", {"A a.txt +2 -0", "A new.txt +- -- untracked"}, {"+ - 1 1", "+ - 2 2"}},
         "invalid fatal: ambiguous argument 'HEAD'"},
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
        // A moved submodule is one change; the dirt inside it is not.
        {"submodule", "main: 0 conflicted, 1M 0? 0S", {"", {"M lib +1 -1"}, {}}, {"", {"M lib +1 -1"}, {}}, "lib base"},
    };
    ASSERT_EQ(std::size(expected), std::size(kStates));
    for (std::size_t i = 0; i < std::size(kStates); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.state);
        ASSERT_EQ(std::string(kStates[i].name), e.state);
        const std::string repo = id(i);
        EXPECT_EQ(counts(git_.checkouts().status(repo)), e.counts);
        for (const auto& [to, want] : {std::pair{"INDEX", &e.unstaged}, std::pair{"HEAD", &e.changes}}) {
            SCOPED_TRACE(std::string(to) + " to WORKTREE");
            Read got;
            GitDiffSummary summary;
            got.error =
                failure([&] { summary = git_.reads().diffs().diff(repo, to, "WORKTREE", true, GitDiffPart::Files); });
            got.rows = rows(summary);
            if (!summary.files.empty()) {
                const GitFileChange& first = summary.files.front();
                got.patch = patch(
                    git_.reads().files().fileDiff(repo, summary.base, summary.head, first.path, first.oldPath, true));
            }
            EXPECT_EQ(got.error, want->error);
            EXPECT_EQ(got.rows, want->rows);
            if (e.state != std::string("submodule")) EXPECT_EQ(got.patch, want->patch);
        }
        std::string log;
        const std::string logError = failure([&] {
            for (const GitCommit& c : git_.reads().history().log(repo, "HEAD", 50, {}, {}, {}).commits)
                log += (log.empty() ? "" : " ") + c.subject;
        });
        if (logError.empty()) {
            EXPECT_EQ(log, e.log);
        } else {
            EXPECT_EQ(logError.rfind(e.log, 0), 0u) << logError;
        }
    }
}

}  // namespace checkout_states
}  // namespace
}  // namespace tolvan
