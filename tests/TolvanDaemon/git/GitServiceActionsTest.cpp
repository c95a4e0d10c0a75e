/*
 * Runs the git actions of GitServices on real repositories and checks the answer, the error text
 * and what git says afterwards. The tests build a state with plain git, call a service with the
 * saved id "falcon" or a worktree's id, and then look again through git or the services.
 * GitStatusCache is shared by the process, so several tests clear it where a status has to be read
 * anew. RecordingGit puts a shell snippet in front of git for as long as it is in scope; with it a
 * test makes a status fail, slows a write down or lets another git act at a chosen moment.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/status/GitPick.h"
#include "TolvanCore/git/worktrees/GitIgnoredFile.h"
#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitCopyIgnoredRequest.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/gitactions/GitDeleteBranchRequest.h"
#include "TolvanCore/gitactions/GitDirtySwitch.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanCore/gitactions/GitResolveRequest.h"
#include "TolvanCore/gitactions/GitStageCommand.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanCore/gitactions/GitSwitchRequest.h"
#include "TolvanCore/gitdiff/GitHunkRange.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/GitStatusCache.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/TolvanDaemon/support/RecordingGit.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// "<code> <message>" of what a call threw; "(none)" when it did not throw.
std::string actionFailure(const std::function<void()>& call) {
    // The code word comes first, as in "conflict ..." or "invalid ...", so one comparison checks
    // the kind of error and its words. Exceptions that are not a DaemonError pass through and fail
    // the test.
    try {
        call();
    } catch (const DaemonError& e) {
        return e.apiError().code + " " + e.message();
    }
    return "(none)";
}

// Returns the commit hash without the newline git prints, so it can be passed on as an argument or
// cut to a short form.
std::string headOf(const fs::path& repo) {
    std::string out = testing::git(repo, {"rev-parse", "HEAD"});
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Gives each test a repository on main that is saved under the id "falcon", with "Falcon" as its
// display name. Both forms turn up in results, the id at the front of worktree ids and the name in
// texts for people.
class GitServiceActions : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useGitSandbox();
        repo_ = dir_ / "falcon";
        testing::initRepo(repo_);
        git_.checkouts().store().save(GitRepo{"falcon", "Falcon", repo_.string(), std::nullopt, std::nullopt});
    }

    // A bare remote "origin" that holds main.
    fs::path addOrigin() {
        const fs::path bare = dir_ / "origin.git";
        testing::git(dir_.path(), {"init", "-q", "--bare", bare.string()});
        testing::git(repo_, {"remote", "add", "origin", bare.string()});
        // The -u makes origin/main the upstream of main; a count of commits behind needs one.
        testing::git(repo_, {"push", "-q", "-u", "origin", "main"});
        return bare;
    }

    // Commits with plain git and not through the services. The text has to differ from what is
    // committed, because git refuses a commit without changes. The two dashes keep a file name
    // from being read as an option.
    void commitFile(const std::string& name, const std::string& text, const std::string& message) {
        testing::writeText(repo_ / name, text);
        testing::git(repo_, {"add", "--", name});
        testing::git(repo_, {"commit", "-q", "-m", message});
    }

    // Members are built in the order they are declared, and git_ takes both dir_ and clock_ in its
    // constructor, so these two have to stay above it.
    testing::TempDir dir_;
    testing::FakeClock clock_;
    GitServices git_{dir_ / "data", clock_};
    fs::path repo_;
};

// One changed file goes through all three ways of switching. README is the same on both branches,
// so git could take the change along; the refusal is the box's own rule and not git's.
TEST_F(GitServiceActions, SwitchRefusesStashesOrCarriesUncommittedFiles) {
    testing::git(repo_, {"branch", "feature"});
    testing::writeText(repo_ / "README", "draft\n");  // one changed file

    EXPECT_EQ(actionFailure([&] {
                  git_.branches().switchBranch("falcon", {"feature", GitDirtySwitch::Refuse, {}, {}});
              }),
              "conflict 1 uncommitted files in this checkout");

    // The stash is made first, which leaves a clean checkout on the new branch with no entries.
    const GitActionResult stashed = git_.branches().switchBranch("falcon", {"feature", GitDirtySwitch::Stash, {}, {}});
    EXPECT_EQ(stashed.status.branch, "feature");
    EXPECT_TRUE(stashed.status.entries.empty());
    const std::vector<GitStash> list = git_.stashes().stashes("falcon");
    ASSERT_EQ(list.size(), 1u);
    // Git puts "On main: " in front; the rest is the box's own message, which tells where the
    // switch was going.
    EXPECT_EQ(list[0].subject, "On main: tolvanbox: before switching to feature");

    testing::writeText(repo_ / "README", "carried\n");
    // The change comes along and is still listed as one entry on main.
    const GitActionResult carried = git_.branches().switchBranch("falcon", {"main", GitDirtySwitch::Carry, {}, {}});
    EXPECT_EQ(carried.status.branch, "main");
    ASSERT_EQ(carried.status.entries.size(), 1u);
    EXPECT_EQ(git_.stashes().stashes("falcon").size(), 1u);  // carry makes no stash
}

// Untracked files stop a switch only where the target has a file of its own:
// elsewhere git leaves them in place, so there is nothing to stash.
TEST_F(GitServiceActions, OnlyUntrackedFilesTheTargetHasStopASwitch) {
    // Feature gets two files that main does not have, so the same names can be made on main as
    // untracked files.
    testing::git(repo_, {"switch", "-q", "-c", "feature"});
    fs::create_directories(repo_ / "docs");
    commitFile("docs/guide.md", "guide\n", "guide");
    commitFile("todo.txt", "todo\n", "todo");
    testing::git(repo_, {"switch", "-q", "main"});
    const struct {
        const char* name;
        std::vector<std::string> untracked;
        std::string failure;
    } cases[] = {
        {"a file feature lacks", {"notes.txt"}, "(none)"},
        {"files and folders feature lacks", {"notes.txt", "scratch/a.txt"}, "(none)"},
        {"a file feature has", {"todo.txt"}, "conflict 1 uncommitted files in this checkout"},
        {"a folder with a file feature has",
         {"docs/guide.md", "docs/extra.md"},
         "conflict 1 uncommitted files in this checkout"},
        {"one of each", {"notes.txt", "todo.txt"}, "conflict 1 uncommitted files in this checkout"},
    };
    // The count in a refusal is of files that stand in the way, not of all untracked ones:
    // docs/extra.md lies beside docs/guide.md, but only the guide is on feature, so the message
    // says 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& path : c.untracked) {
            fs::create_directories((repo_ / path).parent_path());
            // The text differs from what feature holds under these names, so a file overwritten by
            // a switch would show when it is read back below.
            testing::writeText(repo_ / path, "mine\n");
        }
        EXPECT_EQ(actionFailure([&] {
                      git_.branches().switchBranch("falcon", {"feature", GitDirtySwitch::Refuse, {}, {}});
                  }),
                  c.failure);
        GitStatusCache::shared().invalidateAll();
        const GitStatus after = git_.checkouts().status("falcon");
        // A refused switch has to leave the checkout on main, and neither outcome may make a stash
        // or touch the untracked files.
        EXPECT_EQ(after.branch, c.failure == "(none)" ? "feature" : "main");
        EXPECT_TRUE(git_.stashes().stashes("falcon").empty());
        for (const std::string& path : c.untracked) {
            std::ifstream kept(repo_ / path);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "mine\n");
        }
        // Back to main first, then the untracked files go along with their folders, so the next
        // case starts without leftovers.
        testing::git(repo_, {"switch", "-q", "main"});
        testing::git(repo_, {"clean", "-q", "-f", "-d"});
    }
}

TEST_F(GitServiceActions, SwitchAwayFromADetachedHeadCountsCommitsLeftBehind) {
    // A detached HEAD still on main's commit has nothing to lose, so the first switch needs no
    // consent.
    testing::git(repo_, {"switch", "-q", "--detach"});
    EXPECT_EQ(git_.branches().switchBranch("falcon", {"main", GitDirtySwitch::Refuse, {}, {}}).status.branch, "main");

    // Two commits on no branch and an uncommitted file together give the switch two reasons to
    // refuse.
    testing::git(repo_, {"switch", "-q", "--detach"});
    commitFile("a.txt", "a\n", "one");
    commitFile("b.txt", "b\n", "two");
    testing::writeText(repo_ / "dirty.txt", "x\n");
    GitStatusCache::shared().invalidateAll();
    try {
        git_.branches().switchBranch("falcon", {"main", GitDirtySwitch::Refuse, {}, {}});
        ADD_FAILURE() << "switched";
    } catch (const DaemonError& e) {
        // Before the uncommitted-files check: that refusal would hide the commits.
        EXPECT_EQ(e.code(), ErrorCode::LeavesCommits);
        // The count travels in the error as a number of its own, so a caller need not read it out
        // of the sentence.
        EXPECT_EQ(e.count(), 2);
        EXPECT_EQ(e.message(), "2 commits are on no branch: switching away from the detached HEAD leaves them behind");
    }
    // The third field gives consent to leave the commits behind. Carry takes care of the
    // uncommitted file, so nothing is left to refuse.
    const GitActionResult left = git_.branches().switchBranch("falcon", {"main", GitDirtySwitch::Carry, true, {}});
    EXPECT_EQ(left.status.branch, "main");
}

// The stash is made before git finds out that the branch does not exist. The error therefore has
// to begin with where the changes are now; the words after it are git's. The stash is kept and not
// put back.
TEST_F(GitServiceActions, ASwitchThatFailsAfterStashingNamesTheStash) {
    testing::writeText(repo_ / "README", "changed\n");
    const std::string failure = actionFailure([&] {
        git_.branches().switchBranch("falcon", {"no-such-branch", GitDirtySwitch::Stash, {}, {}});
    });
    EXPECT_EQ(failure.rfind("invalid your changes are kept in stash@{0}: ", 0), 0u) << failure;
    EXPECT_EQ(git_.stashes().stashes("falcon").size(), 1u);
}

TEST_F(GitServiceActions, AWriteWhoseStatusReadFailsStillAnswersSuccess) {
    // Everything the writes need is prepared while git still works without the broken status.
    testing::writeText(repo_ / "new.txt", "x\n");
    testing::git(repo_, {"branch", "old"});
    // git's status fails from now on; the writes themselves still work.
    testing::RecordingGit broken(
        "for a in \"$@\"; do [ \"$a\" = status ] && { echo 'fatal: status broke' >&2; exit 128; }; done");
    // A status kept from before would hide the failure this test is about.
    GitStatusCache::shared().invalidateAll();

    // The file is staged whether or not a status can be read afterwards, so the call succeeds with
    // an empty status. A clean pick is treated the other way round in a later test: there the
    // failed read fails the call.
    const GitActionResult staged = git_.staging().stage("falcon", {GitStageCommand::Stage, {"new.txt"}, std::nullopt});
    EXPECT_EQ(staged.message, "");
    EXPECT_EQ(staged.status, GitStatus{});
    // Asks the index itself, since the empty status in the answer does not tell whether the write
    // took place.
    EXPECT_EQ(testing::git(repo_, {"diff", "--cached", "--name-only"}), "new.txt\n");

    const GitActionResult deleted = git_.branches().deleteBranch("falcon", {"old", false});
    EXPECT_NE(deleted.message.find("Deleted branch old"), std::string::npos) << deleted.message;
    EXPECT_EQ(deleted.status, GitStatus{});
}

TEST_F(GitServiceActions, StagesASingleHunk) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
    commitFile("list.txt", text, "list");
    std::string changed = text;
    changed.replace(changed.find("line 2\n"), 7, "line two\n");
    changed.replace(changed.find("line 28\n"), 8, "line twenty-eight\n");
    testing::writeText(repo_ / "list.txt", changed);

    // The window saw the second hunk's header "@@ -25,7 +25,7 @@".
    const GitHunkRange second{25, 7, 25, 7};
    // The caller names the hunk by its line ranges and sends no patch text, so the service finds
    // the matching hunk in the diff of the moment.
    git_.staging().stage("falcon", {GitStageCommand::Stage, {"list.txt"}, second});
    // Without context lines the diff shows nothing but the staged changes, so the first change
    // must not appear in it.
    const std::string staged = testing::git(repo_, {"diff", "--cached", "-U0"});
    EXPECT_NE(staged.find("+line twenty-eight"), std::string::npos);
    EXPECT_EQ(staged.find("+line two\n"), std::string::npos);

    EXPECT_EQ(actionFailure([&] {
                  git_.staging().stage("falcon", {GitStageCommand::Unstage, {"list.txt"}, GitHunkRange{1, 5, 1, 5}});
              }),
              "invalid nothing of this hunk is staged");
    git_.staging().stage("falcon", {GitStageCommand::Discard, {"list.txt"}, GitHunkRange{1, 5, 1, 5}});
    // The colon form names the version in the index, not the file on disk. The empty diff below
    // then shows that the disk holds the same text.
    const std::string onDisk = testing::git(repo_, {"show", ":list.txt"});
    EXPECT_NE(onDisk.find("line twenty-eight"), std::string::npos);
    EXPECT_EQ(testing::git(repo_, {"diff"}), "");  // the first hunk was discarded, the second is staged
}

TEST_F(GitServiceActions, AHunkStagesOnlyItsOwnFileWhateverTheNameHolds) {
    // To git a name such as "a*.txt" is also a pattern that matches "ab.txt". The file beside it
    // is picked to be such a match, so a name passed on as a pattern would stage both.
    struct Case {
        std::string file;
        std::string beside;  // changed the same way, and left out of the index
        bool tracked;        // else untracked: the file goes in whole
    };
    const Case cases[] = {
        {"notes.txt", "other.txt", false}, {"a*.txt", "ab.txt", false}, {"sub/[x].txt", "sub/x.txt", false},
        {"plain.txt", "plain2.txt", true}, {"b*.txt", "bc.txt", true},  {"deep/[y].txt", "deep/y.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::create_directories((repo_ / c.file).parent_path());
        if (c.tracked) {
            testing::writeText(repo_ / c.file, "one\n");
            testing::writeText(repo_ / c.beside, "one\n");
            testing::git(repo_, {"add", "--", c.file, c.beside});
            testing::git(repo_, {"commit", "-q", "-m", "both"});
        }
        testing::writeText(repo_ / c.file, "one\ntwo\n");
        testing::writeText(repo_ / c.beside, "one\ntwo\n");
        // A tracked file goes from one line to two, which makes the ranges 1,1 and 1,2. An
        // untracked file has no old side, so its old range is 0,0.
        const GitHunkRange hunk = c.tracked ? GitHunkRange{1, 1, 1, 2} : GitHunkRange{0, 0, 1, 2};
        const GitActionResult result = git_.staging().stage("falcon", {GitStageCommand::Stage, {c.file}, hunk});
        // With -z the names come unquoted and end in a zero byte. Equality therefore means that
        // this file is staged and no other.
        EXPECT_EQ(testing::git(repo_, {"diff", "--cached", "--name-only", "-z"}), c.file + '\0');
        EXPECT_EQ(testing::git(repo_, {"show", ":" + c.file}), "one\ntwo\n");
        const GitFileChange::Status wanted = c.tracked ? GitFileChange::Status::Modified : GitFileChange::Status::Added;
        // Stays false when the file is not in the list at all, so a missing entry fails the test
        // just like a wrong status.
        bool listed = false;
        for (const GitStatusEntry& entry : result.status.entries)
            if (entry.path == c.file) listed = entry.staged == wanted;
        EXPECT_TRUE(listed);
        // Takes the changes out of the index and leaves the files, so the next case's list of
        // staged names starts empty.
        testing::git(repo_, {"reset", "-q"});
    }
}

TEST_F(GitServiceActions, AMovedHunkAnswersTheStatusGitGivesAfterIt) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
    // The two edits lie far enough apart for git to show them as separate hunks.
    std::string changed = text;
    changed.replace(changed.find("line 2\n"), 7, "line two\n");
    changed.replace(changed.find("line 28\n"), 8, "line twenty-eight\n");
    commitFile("list.txt", text, "list");
    commitFile("gone.txt", "going\n", "gone");
    commitFile(".gitignore", "*.log\n", "ignore");
    // Beside every case: untracked files, one in a new folder, an ignored
    // one and a repository of its own.
    testing::writeText(repo_ / "loose.txt", "loose\n");
    fs::create_directories(repo_ / "fresh/deeper");
    testing::writeText(repo_ / "fresh/deeper/new.txt", "new\n");
    testing::writeText(repo_ / "build.log", "log\n");
    // A repository inside the repository is untracked too, but it is reported in nestedRepos,
    // which the last check of the loop reads.
    testing::initRepo(repo_ / "vendored");

    // A hunk can change what kind of entry a file is: an added file whose only hunk is unstaged
    // becomes untracked, and a file gone from disk becomes a staged deletion. An added file has
    // the old range 0,0, a deleted one the new range 0,0.
    struct Case {
        const char* name;
        std::function<void()> before;
        GitStageRequest request;
    };
    const Case cases[] = {
        {"stage a hunk of a changed file",
         [&] { testing::writeText(repo_ / "list.txt", changed); },
         {GitStageCommand::Stage, {"list.txt"}, GitHunkRange{25, 7, 25, 7}}},
        {"unstage a hunk of a changed file",
         [&] {
             testing::writeText(repo_ / "list.txt", changed);
             testing::git(repo_, {"add", "list.txt"});
         },
         {GitStageCommand::Unstage, {"list.txt"}, GitHunkRange{1, 5, 1, 5}}},
        {"unstage the only hunk of an added file, which is untracked again",
         [&] {
             testing::writeText(repo_ / "added.txt", "added\n");
             testing::git(repo_, {"add", "added.txt"});
         },
         {GitStageCommand::Unstage, {"added.txt"}, GitHunkRange{0, 0, 1, 1}}},
        {"stage the deletion of a file gone from disk",
         [&] { fs::remove(repo_ / "gone.txt"); },
         {GitStageCommand::Stage, {"gone.txt"}, GitHunkRange{1, 1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings back the tracked files and the index but leaves untracked files alone. That is
        // why added.txt, untracked after its case, is removed by hand.
        testing::git(repo_, {"reset", "-q", "--hard"});
        fs::remove(repo_ / "added.txt");
        c.before();
        GitStatusCache::shared().invalidateAll();
        // Both results are declared outside the block, so they outlive the recording git and the
        // final status is read with the ordinary one.
        std::vector<std::vector<std::string>> calls;
        GitActionResult result;
        {
            // The write waits, so a list of untracked files read beside it
            // shows the index from before it.
            testing::RecordingGit recorded("case \" $* \" in *\" apply \"*) sleep 0.5;; esac");
            result = git_.staging().stage("falcon", c.request);
            calls = recorded.calls();
        }
        // No whole status before the write: the answer's status is read after it.
        const auto isApply = [](const std::vector<std::string>& call) {
            return std::find(call.begin(), call.end(), "apply") != call.end();
        };
        // The apply is the write. Its place in the list of calls separates what was asked before
        // it from what came after.
        const auto apply = std::find_if(calls.begin(), calls.end(), isApply);
        // Without an apply the search below would run over the whole list and could pass without
        // having checked any order.
        ASSERT_NE(apply, calls.end());
        EXPECT_TRUE(std::none_of(calls.begin(), apply, [](const std::vector<std::string>& call) {
            return std::find(call.begin(), call.end(), "status") != call.end();
        }));
        GitStatusCache::shared().invalidateAll();
        // The cache is cleared before this, so the answer is compared with what git says now and
        // not with itself.
        EXPECT_EQ(result.status, git_.checkouts().status("falcon"));
        // Two empty statuses would be equal as well, so an empty answer must not count as a match.
        EXPECT_FALSE(result.status.entries.empty());
        ASSERT_TRUE(result.status.nestedRepos.has_value());
        EXPECT_EQ(*result.status.nestedRepos, std::vector<std::string>{"vendored"});
    }
}

// A worktree locked after the box listed it: the confirmed forced removal
// still removes it.
TEST_F(GitServiceActions, AForcedRemovalRemovesAWorktreeLockedSinceItWasListed) {
    const fs::path folder = dir_ / "falcon-side";
    testing::git(repo_, {"worktree", "add", "-q", "-b", "side", folder.string()});
    std::string id;
    // Listing the worktrees gives the id of the one that is not the main one, and it happens
    // before the lock, so the box's list knows nothing of it.
    for (const GitWorktree& worktree : git_.checkouts().worktrees("falcon"))
        if (!worktree.isMain) id = worktree.id;
    ASSERT_FALSE(id.empty());
    testing::git(repo_, {"worktree", "lock", "--reason", "agent", folder.string()});
    // Without force the lock holds and the removal fails. Git itself wants force given twice for a
    // locked worktree, so passing it on once would not be enough for the next call.
    EXPECT_NE(actionFailure([&] { git_.branches().removeWorktree(id, false); }), "(none)");
    EXPECT_EQ(actionFailure([&] { git_.branches().removeWorktree(id, true); }), "(none)");
    EXPECT_FALSE(fs::exists(folder));
}

// A worktree whose folder was deleted by hand is listed as missing, and its
// removal takes it out of git's list, so its branch can go too.
TEST_F(GitServiceActions, AWorktreeWhoseFolderWasDeletedIsListedMissingAndRemovable) {
    const struct {
        const char* what;
        std::vector<std::string> add;  // after "worktree add -q"
        bool lock;
        bool force;  // as the window asks: a locked one needs the confirmed forced removal
    } cases[] = {
        {"on a branch", {"-b", "side"}, false, false},
        {"detached", {"--detach"}, false, false},
        {"locked, which git never counts prunable", {"-b", "side"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir_ / "falcon-side";
        std::vector<std::string> add{"worktree", "add", "-q"};
        add.insert(add.end(), c.add.begin(), c.add.end());
        add.push_back(folder.string());
        testing::git(repo_, add);
        if (c.lock) testing::git(repo_, {"worktree", "lock", folder.string()});
        // Deleting the folder leaves git's own record of the worktree in the main repository,
        // which is the state a deletion by hand leads to.
        fs::remove_all(folder);
        // Drops the list the box has kept, so the next call has to ask git and can find the folder
        // gone.
        git_.checkouts().forgetWorktrees("falcon");

        std::vector<std::string> listed;
        std::string id;
        for (const GitWorktree& worktree : git_.checkouts().worktrees("falcon")) {
            listed.push_back(worktree.name + (worktree.missing ? " (missing)" : ""));
            if (!worktree.isMain) id = worktree.id;
        }
        EXPECT_EQ(listed, (std::vector<std::string>{"falcon", "falcon-side (missing)"}));
        // The id is the repository's id, two dashes and the name of the worktree's folder. It is
        // asserted because the calls below act on it.
        ASSERT_EQ(id, "falcon--falcon-side");

        EXPECT_EQ(actionFailure([&] { git_.branches().removeWorktree(id, c.force); }), "(none)");
        EXPECT_EQ(git_.checkouts().worktrees("falcon").size(), 1u);
        // The record has to be gone from git's list too, not just from the box's answer.
        EXPECT_EQ(testing::git(repo_, {"worktree", "list", "--porcelain"}).find("falcon-side"), std::string::npos);
        EXPECT_EQ(actionFailure([&] { git_.checkouts().checkout(id); }), "not_found no worktree " + id);
        if (c.add.front() == "-b") {
            // Git refuses to delete a branch that a listed worktree has checked out, so this works
            // only after the record is gone. It also frees the name "side" for the next case that
            // makes it.
            EXPECT_EQ(actionFailure([&] { git_.branches().deleteBranch("falcon", {"side", false}); }), "(none)");
        }
    }
}

// Git does not track folders, so removing the two files alone would leave empty folders behind.
// The discard takes the emptied parents away as well, up to and including scratch.
TEST_F(GitServiceActions, DiscardRemovesNewFoldersWhole) {
    fs::create_directories(repo_ / "scratch/deep");
    testing::writeText(repo_ / "scratch/deep/a.txt", "a\n");
    testing::writeText(repo_ / "scratch/b.txt", "b\n");
    git_.staging().stage("falcon", {GitStageCommand::Discard, {"scratch/deep/a.txt", "scratch/b.txt"}, std::nullopt});
    EXPECT_FALSE(fs::exists(repo_ / "scratch"));
}

TEST_F(GitServiceActions, AnEmptyCherryPickIsBackedOut) {
    // The same content is committed on both branches under different messages, so picking the one
    // from side changes nothing on main.
    testing::git(repo_, {"switch", "-q", "-c", "side"});
    commitFile("fix.txt", "fix\n", "fix");
    const std::string fix = headOf(repo_);
    testing::git(repo_, {"switch", "-q", "main"});
    commitFile("fix.txt", "fix\n", "same fix made again");

    // Git stops at an empty pick and waits for a decision. The service ends that state itself and
    // answers with the short hash and the branch.
    const std::string failure = actionFailure([&] { git_.picks().pick("falcon", GitPick::CherryPick, fix); });
    EXPECT_EQ(failure, "invalid " + fix.substr(0, 7) + "'s changes are on main already: nothing to pick");
    GitStatusCache::shared().invalidateAll();
    const GitStatus after = git_.checkouts().status("falcon");
    // No operation may be left in progress; otherwise the next pick would be refused by git.
    EXPECT_FALSE(after.operation.has_value());
    EXPECT_TRUE(after.entries.empty());

    testing::git(repo_, {"switch", "-q", "side"});
    commitFile("more.txt", "more\n", "more");
    const std::string more = headOf(repo_);
    testing::git(repo_, {"switch", "-q", "main"});
    // A pick that does bring a change works afterwards, so the one backed out left nothing in the
    // way.
    const GitActionResult picked = git_.picks().pick("falcon", GitPick::CherryPick, more);
    EXPECT_EQ(picked.message, "cherry-picked " + more.substr(0, 7) + " onto main");
}

// When the status read after a clean pick fails, the call fails with that
// read's error, not with the pick's message over a status nobody read; the
// new commit stays.
TEST_F(GitServiceActions, APickWhoseStatusReadFailsAfterwardsFailsWithThatReadsError) {
    // The first pick or revert makes this file, and from then on a status exits with 128. A status
    // read before the pick still works. The file lies outside the repository, so it does not show
    // up as untracked there.
    const fs::path picked = dir_ / "picked";
    // Once a cherry-pick or revert has started, git's status fails.
    testing::RecordingGit broken("for a in \"$@\"; do case \"$a\" in cherry-pick|revert) : > '" + picked.string() +
                                 "';; esac; done\n"
                                 "if [ -e '" +
                                 picked.string() +
                                 "' ]; then for a in \"$@\"; do [ \"$a\" = status ] && "
                                 "{ echo 'fatal: status broke' >&2; exit 128; }; done; fi");
    const struct Case {
        const char* name;
        GitPick kind;
    } cases[] = {{"cherry-pick", GitPick::CherryPick}, {"revert", GitPick::Revert}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the file git's status works again, which each round needs before its own pick.
        fs::remove(picked);
        GitStatusCache::shared().invalidateAll();
        std::string commit;
        // A pick needs a commit that main does not have, while a revert needs one that is part of
        // main. Hence the two ways to prepare it.
        if (c.kind == GitPick::CherryPick) {
            testing::git(repo_, {"switch", "-q", "-c", "side"});
            commitFile("side.txt", "side\n", "side");
            commit = headOf(repo_);
            testing::git(repo_, {"switch", "-q", "main"});
        } else {
            commitFile("undo.txt", "undo\n", "to undo");
            commit = headOf(repo_);
        }
        const std::string before = headOf(repo_);
        // The words are those the broken git printed, with nothing in them about the pick.
        EXPECT_EQ(actionFailure([&] { git_.picks().pick("falcon", c.kind, commit); }), "invalid fatal: status broke");
        EXPECT_NE(headOf(repo_), before);  // the new commit stays
        // The parent of the new HEAD is the old one, so exactly one commit was added and none
        // replaced.
        EXPECT_EQ(testing::git(repo_, {"rev-parse", "HEAD^"}), before + "\n");
    }
}

// When the status read after a clean continue, abort or skip fails, the
// call fails with that read's error, not with "<word> done" over a status
// nobody read; what git did stays done.
TEST_F(GitServiceActions, AnOperationWhoseStatusReadFailsAfterwardsFailsWithThatReadsError) {
    // The same kind of marker file as for a pick, but made when git is told to continue, abort or
    // skip. The merge, rebase or pick that stops on the conflict therefore does not set it off.
    const fs::path acted = dir_ / "acted";
    // Once git has been asked to go on, abort or skip, git's status fails.
    testing::RecordingGit broken("for a in \"$@\"; do case \"$a\" in --continue|--abort|--skip) : > '" +
                                 acted.string() +
                                 "';; esac; done\n"
                                 "if [ -e '" +
                                 acted.string() +
                                 "' ]; then for a in \"$@\"; do [ \"$a\" = status ] && "
                                 "{ echo 'fatal: status broke' >&2; exit 128; }; done; fi");
    const struct Case {
        const char* name;
        std::vector<std::string> stop;  // the command that stops on greeting.txt
        GitOperationAction action;
        bool resolve;        // the conflict is resolved before the action
        const char* marker;  // what git leaves while the operation is in progress
    } cases[] = {
        {"merge abort", {"merge", "feature"}, GitOperationAction::Abort, false, "MERGE_HEAD"},
        {"rebase continue", {"rebase", "feature"}, GitOperationAction::Continue, true, "rebase-merge"},
        {"cherry-pick skip", {"cherry-pick", "feature"}, GitOperationAction::Skip, false, "CHERRY_PICK_HEAD"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(acted);
        GitStatusCache::shared().invalidateAll();
        // Each round starts on a new branch from main, because main has no greeting.txt and the
        // earlier rounds' branches have moved on.
        const std::string base = "base" + std::to_string(round++);
        testing::git(repo_, {"switch", "-q", "-c", base, "main"});
        commitFile("greeting.txt", "hello\n", "greeting");
        // The capital -C moves an existing feature branch to this commit, so the name can be used
        // again in each round.
        testing::git(repo_, {"switch", "-q", "-C", "feature"});
        commitFile("greeting.txt", "hello from feature\n", "feature greeting");
        testing::git(repo_, {"switch", "-q", base});
        // Both branches changed the same line in different ways, which makes the conflict certain.
        commitFile("greeting.txt", "hello from " + base + "\n", "base greeting");
        // Git ends with a failure when it stops on a conflict, and the helper throws for that.
        EXPECT_ANY_THROW(testing::git(repo_, c.stop));
        // Shows that the operation really is in progress; otherwise the check further down that
        // the marker is gone would prove nothing.
        ASSERT_TRUE(fs::exists(repo_ / ".git" / c.marker));
        if (c.resolve) {
            testing::writeText(repo_ / "greeting.txt", "hello from both\n");
            // Staging the file is how git learns that its conflict is resolved. A continue needs
            // that; an abort or a skip does not.
            testing::git(repo_, {"add", "greeting.txt"});
        }
        EXPECT_EQ(actionFailure([&] { git_.picks().operation("falcon", c.action, std::nullopt); }),
                  "invalid fatal: status broke");
        EXPECT_FALSE(fs::exists(repo_ / ".git" / c.marker));  // git has acted
        GitStatusCache::shared().invalidateAll();
        // Lets the status work again, so the last check can see that no operation is left over.
        fs::remove(acted);
        EXPECT_FALSE(git_.checkouts().status("falcon").operation);
    }
}

// The merge commit takes the commit box's message when one is written, else
// git's merge message without the "# Conflicts:" comment lines git added.
TEST_F(GitServiceActions, CommittingAMergeUsesTheWrittenMessageOrGitsWithoutItsComments) {
    // An empty expected text stands for git's own merge message, which is put together in the loop
    // because it holds the name of the round's branch. A message of blanks counts as none.
    const struct {
        const char* name;
        std::optional<std::string> message;
        std::string expected;
    } cases[] = {
        {"no message", std::nullopt, ""},  // git's own, without its comments
        {"a blank message", std::string(" \n\n"), ""},
        {"a written message", std::string("Join the feature work\n\nKeeps both greetings.\n"),
         "Join the feature work\n\nKeeps both greetings.\n"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = "base" + std::to_string(round++);
        testing::git(repo_, {"switch", "-q", "-c", base, "main"});
        commitFile("greeting.txt", "hello\n", "greeting");
        testing::git(repo_, {"switch", "-q", "-C", "feature"});
        commitFile("greeting.txt", "hello from feature\n", "feature greeting");
        testing::git(repo_, {"switch", "-q", base});
        commitFile("greeting.txt", "hello from main\n", "main greeting");
        EXPECT_ANY_THROW(testing::git(repo_, {"merge", "feature"}));  // stops on the conflict
        testing::writeText(repo_ / "greeting.txt", "hello from both\n");
        testing::git(repo_, {"add", "greeting.txt"});
        std::ifstream mergeMessage(repo_ / ".git" / "MERGE_MSG");
        // The extra parentheses around the first argument are needed: without them this line would
        // declare a function and not a string.
        const std::string pending((std::istreambuf_iterator<char>(mergeMessage)), std::istreambuf_iterator<char>());
        // Makes sure git did add the comment lines, so their absence from the commit below means
        // they were removed.
        ASSERT_NE(pending.find("# Conflicts:"), std::string::npos);

        const GitActionResult done = git_.picks().operation("falcon", GitOperationAction::Continue, c.message);
        EXPECT_EQ(done.message, "merge done");
        // In the first round this is "Merge branch 'feature' into base0", the first line of git's
        // prepared message.
        const std::string expected = c.expected.empty() ? "Merge branch 'feature' into " + base + "\n" : c.expected;
        EXPECT_EQ(testing::git(repo_, {"log", "-1", "--format=%B"}), expected + "\n");
        // The round's branch comes from main, which has no merge in its history, so the one found
        // is the commit just made.
        EXPECT_EQ(testing::git(repo_, {"rev-list", "--count", "--merges", "-1", "HEAD"}), "1\n");
    }
}

TEST_F(GitServiceActions, ADropThatAnotherGitShiftedPutsTheWrongStashBack) {
    testing::writeText(repo_ / "README", "mine\n");
    testing::git(repo_, {"stash", "push", "-q", "-m", "mine"});
    // The hash names the stash itself, while stash@{0} is a place in the list that any push shifts
    // by one.
    const std::string mine = git_.stashes().stashes("falcon").at(0).hash.value();

    // Right before git drops, another git pushes a stash: stash@{0} now names that one.
    testing::RecordingGit racing("case \" $* \" in *\" stash drop \"*) (cd '" + repo_.string() +
                                 "' && printf 'theirs\\n' > README && /usr/bin/git stash push -q -m theirs);; esac");
    // The place and the hash still agree when the call begins. The other stash comes in just
    // before the drop itself, so the service has to find out from what was dropped. The intruder
    // changes README first, as git makes no stash without changes, and calls git by its full path.
    const std::string failure =
        actionFailure([&] { git_.stashes().stashAction("falcon", 0, GitStashAction::Drop, mine); });
    EXPECT_EQ(failure.rfind(
                  "conflict a git outside tolvanbox changed the stashes during the drop: the stash it dropped (", 0),
              0u)
        << failure;
    // The user's own stash is named by the first ten characters of its hash, because its place in
    // the list has changed.
    EXPECT_NE(failure.find("yours (" + mine.substr(0, 10) + ") was not dropped. look again"), std::string::npos);

    const std::vector<GitStash> list = git_.stashes().stashes("falcon");
    ASSERT_EQ(list.size(), 2u);
    // The dropped stash is stored again, which puts it on top with its old subject, and the user's
    // own is now second.
    EXPECT_EQ(list[0].subject, "On main: theirs");  // back on top
    EXPECT_EQ(list[1].hash, mine);                  // never dropped
}

// The stash is made on one base, and both of its files are then committed with other texts, so
// each of them conflicts. A pop keeps the stash in that case like an apply does, and the message
// says so.
TEST_F(GitServiceActions, AStashThatConflictsNamesTheFilesAndStaysInTheList) {
    struct Case {
        const char* what;
        GitStashAction action;
        bool untrackedInTheWay;
        std::string failure;
    };
    const Case cases[] = {
        {"apply", GitStashAction::Apply, false,
         "conflict the stash conflicts in README and notes.txt: resolve them in the changes card; the stash stays in "
         "the list"},
        {"pop with an untracked file of the stash already there", GitStashAction::Pop, true,
         "conflict the stash conflicts in README and notes.txt: resolve them in the changes card; the stash stays in "
         "the list; its untracked files were not restored (todo exists already)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::git(repo_, {"reset", "-q", "--hard", "HEAD"});
        testing::git(repo_, {"clean", "-q", "-fd"});
        const std::string round = c.what;
        // The name of the round is part of the text, because the same text a second time would
        // leave nothing to commit.
        commitFile("notes.txt", "base of " + round + "\n", "notes");
        testing::writeText(repo_ / "README", "stashed\n");
        testing::writeText(repo_ / "notes.txt", "stashed\n");
        testing::writeText(repo_ / "todo", "stashed\n");
        testing::git(repo_, {"stash", "push", "-q", "--include-untracked"});
        commitFile("README", "committed in " + round + "\n", "readme");
        commitFile("notes.txt", "committed in " + round + "\n", "notes again");
        // A file of that name is in the way again, so git cannot restore the stashed one and the
        // message has to mention it.
        if (c.untrackedInTheWay) testing::writeText(repo_ / "todo", "mine\n");
        const std::string hash = git_.stashes().stashes("falcon").at(0).hash.value();

        EXPECT_EQ(actionFailure([&] { git_.stashes().stashAction("falcon", 0, c.action, hash); }), c.failure);
        const GitStatus after = git_.checkouts().status("falcon");
        ASSERT_EQ(after.conflicted().size(), 2u);
        // Conflicts from a stash are not a merge in progress, so there is nothing to continue or
        // abort.
        EXPECT_FALSE(after.operation);
        // The same stash is still on top, even after the pop.
        EXPECT_EQ(git_.stashes().stashes("falcon").at(0).hash, hash);
        testing::git(repo_, {"stash", "drop", "-q"});
    }

    // A refusal without conflicts keeps git's own words.
    testing::git(repo_, {"reset", "-q", "--hard", "HEAD"});
    testing::git(repo_, {"clean", "-q", "-fd"});
    testing::writeText(repo_ / "README", "stashed\n");
    testing::git(repo_, {"stash", "push", "-q"});
    // An uncommitted change to the same file makes git refuse before it touches anything. There
    // are no conflicts to name, so git's own sentence is passed on.
    testing::writeText(repo_ / "README", "in the way\n");
    const std::string hash = git_.stashes().stashes("falcon").at(0).hash.value();
    const std::string refused =
        actionFailure([&] { git_.stashes().stashAction("falcon", 0, GitStashAction::Apply, hash); });
    EXPECT_EQ(refused.rfind("invalid error: Your local changes to the following files would be overwritten", 0), 0u)
        << refused;
}

TEST_F(GitServiceActions, QuietFetchSkipsAMissingRemote) {
    const fs::path origin = addOrigin();
    testing::git(repo_, {"remote", "add", "gone", (dir_ / "no-such-remote.git").string()});
    // The missing remote comes first: its failure must not hide origin's news.
    testing::git(repo_, {"config", "remote.gone.fetch", "+refs/heads/*:refs/remotes/gone/*"});
    // A second clone pushes one commit, which leaves the repository under test exactly one behind
    // once it has fetched.
    const fs::path other = dir_ / "other";
    testing::git(dir_.path(), {"clone", "-q", origin.string(), other.string()});
    testing::writeText(other / "news.txt", "news\n");
    testing::git(other, {"add", "news.txt"});
    testing::git(other, {"commit", "-q", "-m", "news"});
    testing::git(other, {"push", "-q", "origin", "main"});

    const GitActionResult fetched = git_.remote().fetch("falcon", true);
    // The news arrived although another remote failed, and the call returned a normal answer.
    EXPECT_EQ(testing::git(repo_, {"rev-parse", "origin/main"}), testing::git(other, {"rev-parse", "HEAD"}));
    EXPECT_EQ(fetched.status.behind, 1);

    // Now the missing remote is the only one left. A fetch in which some remotes fail succeeds,
    // but one in which none works has to say so.
    testing::git(repo_, {"remote", "remove", "origin"});
    EXPECT_NE(actionFailure([&] { git_.remote().fetch("falcon", true); }), "(none)");  // every remote failed
}

// Opening a FIFO to read waits until somebody opens it to write, and nobody does here. A service
// that opened it like a file would hang the test and not fail it.
TEST_F(GitServiceActions, ResolvingDoesNotBlockOnAFifo) {
    ::mkfifo((repo_ / "pipe").c_str(), 0644);
    // Marking it resolved reads the file first; a FIFO must be passed by, not waited on.
    const std::string failure = actionFailure([&] {
        // No side is chosen in the request, so the file is to be taken as it stands on disk.
        git_.commits().resolve("falcon", GitResolveRequest{"pipe", std::nullopt});
    });
    // Other errors are allowed, since git may not accept a FIFO at all. What must not come is an
    // answer about its content.
    EXPECT_EQ(failure.find("still has conflict markers"), std::string::npos) << failure;
}

// A row of equals signs also occurs in ordinary text, under a heading for example, so it does not
// count as a conflict by itself. The first text has the opening and closing markers too and is
// refused.
TEST_F(GitServiceActions, MarkingResolvedRefusesMarkersButNotTheSeparatorAlone) {
    testing::writeText(repo_ / "a.txt", "x\n<<<<<<< HEAD\nours\n=======\ntheirs\n>>>>>>> side\n");
    EXPECT_EQ(actionFailure([&] {
                  git_.commits().resolve("falcon", GitResolveRequest{"a.txt", std::nullopt});
              }),
              "invalid a.txt still has conflict markers");
    testing::writeText(repo_ / "a.txt", "x\n=======\n");
    EXPECT_EQ(actionFailure([&] {
                  git_.commits().resolve("falcon", GitResolveRequest{"a.txt", std::nullopt});
              }),
              "(none)");
}

TEST_F(GitServiceActions, ANewWorktreeGetsTheIgnoredFilesItLacks) {
    // Makes ignored files of several kinds: settings, a note, a system file and two folders of
    // generated content. Just the first two kinds are offered below; node_modules is left out
    // whole, even though it holds a file named .env.
    commitFile(".gitignore", ".env\nconfig/.env.local\nnotes.txt\n.DS_Store\nnode_modules/\nbuild/\n", "ignore");
    testing::writeText(repo_ / ".env", "SECRET=1\n");
    fs::create_directories(repo_ / "config");
    testing::writeText(repo_ / "config/.env.local", "LOCAL=1\n");
    testing::writeText(repo_ / "notes.txt", "notes\n");
    testing::writeText(repo_ / ".DS_Store", "x");
    fs::create_directories(repo_ / "node_modules/pkg");
    testing::writeText(repo_ / "node_modules/pkg/.env", "no\n");
    fs::create_directories(repo_ / "build");
    testing::writeText(repo_ / "build/out.o", "o");
    // A new worktree gets the committed files, so it has .gitignore but none of the files it
    // names.
    testing::git(repo_, {"worktree", "add", "-q", "-b", "login", (dir_.path() / "falcon-login").string()});

    // The main worktree is where the files are copied from, so asking about it is an error and not
    // an empty list.
    EXPECT_EQ(actionFailure([&] { git_.ignored().ignoredFiles("falcon"); }),
              "invalid this is the main worktree: its ignored files are the ones copied");
    const GitIgnoredFiles listed = git_.ignored().ignoredFiles("falcon--falcon-login");
    // The source is given by its display name "Falcon", not by its id.
    EXPECT_EQ(listed.from, "Falcon");
    // The number is the size in bytes: "SECRET=1" and its newline make 9. The flag is true for the
    // two .env files and false for notes.txt.
    EXPECT_EQ(listed.files, (std::vector<GitIgnoredFile>{
                                {".env", 9, true}, {"config/.env.local", 8, true}, {"notes.txt", 6, false}}));

    // One bad path refuses the whole request before anything is copied: the valid .env beside it
    // is still missing in the worktree, as the next call shows by copying it.
    EXPECT_EQ(actionFailure([&] {
                  git_.ignored().copyIgnored("falcon--falcon-login", {{".env", "../x"}});
              }),
              "invalid invalid path: ../x");
    // A path that cannot be copied is skipped with a reason and does not stop the others. README
    // is tracked and so not on the list. The second .env finds the file the first one just made,
    // and existing files are not overwritten.
    const GitCopyIgnoredResult copied =
        git_.ignored().copyIgnored("falcon--falcon-login", {{"config/.env.local", "README", ".env", ".env"}});
    EXPECT_EQ(copied.copied, (std::vector<std::string>{"config/.env.local", ".env"}));
    EXPECT_EQ(copied.skipped, (std::vector<GitCopyIgnoredResult::Skipped>{
                                  {"README", "not an ignored file of the main worktree that this one lacks"},
                                  {".env", "it exists in the worktree now, not overwritten"}}));
    // The worktree had no config folder, as git does not keep empty ones, so the copy has to make
    // it before the file can arrive.
    std::ifstream in(dir_.path() / "falcon-login/config/.env.local");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "LOCAL=1\n");
}

}  // namespace
}  // namespace tolvan
