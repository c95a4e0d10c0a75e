/*
 * Checks the two pick actions and the function that says why one cannot run. The action has two
 * spellings, one for JSON and one for the git command line. The refusal is picked from a status,
 * which may be null, and from what is known about the commit; no value means the pick may go
 * ahead. Several cases break more than one rule at once, which fixes the order in which the rules
 * are tried.
 */
#include "TolvanCore/git/status/GitPick.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/gitactions/GitPickRequest.h"
#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

using Status = GitFileChange::Status;

// Leaving out the branch makes a detached HEAD.
GitStatus statusOn(std::optional<std::string> branch, std::vector<GitStatusEntry> entries = {}) {
    return GitStatus{std::move(branch), "abc", std::nullopt, std::nullopt, std::nullopt, std::move(entries)};
}

GitStatusEntry modified(const char* path) { return {path, std::nullopt, std::nullopt, Status::Modified, false, false}; }
// An untracked file has neither a staged nor an unstaged status, just the flag.
GitStatusEntry untrackedFile(const char* path) { return {path, std::nullopt, std::nullopt, std::nullopt, true, false}; }

TEST(GitPick, WireTextsAndCommandWords) {
    test::expectWireText(GitPick::CherryPick, R"("cherryPick")");
    test::expectWireText(GitPick::Revert, R"("revert")");
    EXPECT_EQ(commandWord(GitPick::CherryPick), "cherry-pick");
    EXPECT_EQ(commandWord(GitPick::Revert), "revert");
    // The command word is not a wire name, so the two spellings must not be swapped.
    EXPECT_THROW(decodeJson<GitPick>(R"("cherry-pick")"), DecodeError);
    EXPECT_EQ(encodeJson(GitPickRequest{"1a2b"}), R"({"hash":"1a2b"})");
    test::expectRefused<GitPickRequest>({"{}", R"({"hash":7})"});
}

TEST(GitPick, RefusalsInOrder) {
    // This status is also detached and is paired with a merge commit, yet the operation in
    // progress is what gets reported.
    GitStatus merging = statusOn(std::nullopt);
    merging.operation = GitOperation::CherryPick;
    const GitStatus detachedDirty = statusOn(std::nullopt, {modified("a")});
    // The untracked file is left out of the count, so the message says 1 file and not 2.
    const GitStatus oneDirty = statusOn("main", {modified("a"), untrackedFile("n")});
    const GitStatus twoDirty = statusOn("main", {modified("a"), modified("b")});
    const GitStatus onlyUntracked = statusOn("main", {untrackedFile("n")});
    const GitStatus clean = statusOn("dev");
    // The two values after the hash are the number of parents and whether the commit is on the
    // current branch. Unset means not known, and an unknown fact refuses nothing.
    const GitPickCommit unknown{"1a2b3c4", std::nullopt, std::nullopt};
    const GitPickCommit merge{"1a2b3c4", 2, true};
    const GitPickCommit onBranch{"1a2b3c4", 1, true};
    const GitPickCommit offBranch{"1a2b3c4", 1, false};
    // The order is operation, detached HEAD, uncommitted files, merge commit, then whether the
    // commit is on the branch. With a null status the first three are skipped, and the text says
    // "this branch" as no name is known. The last rule is reversed between the actions: a
    // cherry-pick is refused for a commit already there, a revert for one that is not.
    const struct {
        const char* what;
        GitPick pick;
        const GitStatus* status;
        GitPickCommit commit;
        std::optional<std::string> refusal;
    } cases[] = {
        {"operation first", GitPick::Revert, &merging, merge,
         "a cherry-pick is in progress: continue or abort it first"},
        {"detached before dirty", GitPick::CherryPick, &detachedDirty, unknown,
         "HEAD is detached: switch to a branch first"},
        {"one dirty file", GitPick::CherryPick, &oneDirty, unknown,
         "1 uncommitted file: commit or stash your changes first"},
        {"two dirty files", GitPick::CherryPick, &twoDirty, merge,
         "2 uncommitted files: commit or stash your changes first"},
        {"untracked files do not count", GitPick::CherryPick, &onlyUntracked, unknown, std::nullopt},
        {"merge commit without status", GitPick::Revert, nullptr, merge,
         "1a2b3c4 is a merge commit: revert it in the terminal with -m"},
        {"merge commit, cherry-pick", GitPick::CherryPick, &clean, GitPickCommit{"1a2b3c4", 3, false},
         "1a2b3c4 is a merge commit: cherry-pick it in the terminal with -m"},
        {"nothing known", GitPick::CherryPick, nullptr, unknown, std::nullopt},
        {"already on this branch", GitPick::CherryPick, nullptr, onBranch, "1a2b3c4 is already on this branch"},
        {"already on the named branch", GitPick::CherryPick, &clean, onBranch, "1a2b3c4 is already on dev"},
        {"revert of a commit not here", GitPick::Revert, &clean, offBranch,
         "1a2b3c4 is not on dev: nothing of it to undo"},
        {"revert of a commit here", GitPick::Revert, &clean, onBranch, std::nullopt},
        {"cherry-pick of a commit not here", GitPick::CherryPick, &clean, offBranch, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pickRefusal(c.pick, c.status, c.commit), c.refusal);
    }
}

}  // namespace
}  // namespace tolvan
