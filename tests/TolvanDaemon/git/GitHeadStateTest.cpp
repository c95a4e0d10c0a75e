// Where HEAD stands, said in git's own words: the name of a detached HEAD is
// held against the first line of git's long status in every way a user
// detaches one, and an interactive rebase's edit stop names its commit.
// Real git in throwaway repositories.

#include "TolvanDaemon/git/GitHeadState.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/GitCheckouts.h"
#include "TolvanDaemon/git/GitStatusCache.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

std::string firstLine(std::string text) {
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

class GitHeadStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useGitSandbox();
        repo_ = dir_ / "falcon";
        testing::initRepo(repo_);
        git_.checkouts().store().save(GitRepo{"falcon", "Falcon", repo_.string(), std::nullopt, std::nullopt});
    }

    void commit(const std::string& text) {
        testing::writeText(repo_ / "README", text);
        testing::git(repo_, {"commit", "-q", "-am", text});
    }
    std::string head() { return firstLine(testing::git(repo_, {"rev-parse", "HEAD"})); }
    // After git ran outside the box, whose status cache knows nothing of it.
    GitStatus freshStatus() {
        GitStatusCache::shared().invalidateAll();
        return git_.checkouts().status("falcon");
    }

    testing::TempDir dir_;
    testing::FakeClock clock_;
    GitServices git_{dir_ / "data", clock_};
    fs::path repo_;
};

TEST_F(GitHeadStateTest, ADetachedHeadIsNamedAsGitsStatusNamesIt) {
    commit("one");
    testing::git(repo_, {"tag", "v1"});
    testing::git(repo_, {"tag", "dup"});
    testing::git(repo_, {"branch", "dup"});
    testing::git(repo_, {"update-ref", "refs/remotes/origin/main", "HEAD"});
    testing::git(repo_, {"symbolic-ref", "refs/remotes/origin/HEAD", "refs/remotes/origin/main"});
    commit("two");
    testing::git(repo_, {"tag", "v2"});
    testing::git(repo_, {"tag", "-a", "-m", "annotated", "v2a"});
    commit("three");
    const struct {
        const char* what;
        std::vector<std::vector<std::string>> steps;
        std::string said;  // our words; empty where git names the commit
    } cases[] = {
        {"a tag", {{"switch", "-q", "--detach", "v1"}}, "HEAD detached at v1"},
        {"an annotated tag", {{"checkout", "-q", "v2a"}}, "HEAD detached at v2a"},
        {"a tag by its longer name", {{"checkout", "-q", "tags/v1"}}, "HEAD detached at v1"},
        {"a commit made on top of a tag",
         {{"checkout", "-q", "v1"}, {"commit", "-q", "--allow-empty", "-m", "x"}},
         "HEAD detached from v1"},
        {"a remote branch", {{"checkout", "-q", "origin/main"}}, "HEAD detached at origin/main"},
        {"a remote by its name alone", {{"checkout", "-q", "origin"}}, "HEAD detached at origin/main"},
        {"a branch of its own",
         {{"switch", "-q", "main"}, {"switch", "-q", "--detach", "main"}},
         "HEAD detached at refs/heads/main"},
        {"a commit", {{"checkout", "-q", "HEAD^"}}, ""},
        {"a name both a tag and a branch have", {{"checkout", "-q", "--detach", "dup"}}, ""},
        {"a tag moved since", {{"checkout", "-q", "v2"}, {"tag", "-f", "v2", "v1"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& step : c.steps) testing::git(repo_, step);
        const GitStatus status = freshStatus();
        const std::string git = firstLine(testing::git(repo_, {"status"}));
        std::string said;
        if (status.detachedAt) said = "HEAD detached at " + *status.detachedAt;
        if (status.detachedFrom) said += "HEAD detached from " + *status.detachedFrom;
        EXPECT_EQ(said, c.said);
        if (!said.empty()) {
            EXPECT_EQ(said, git);
        } else {
            // git names the commit: a prefix of HEAD's hash.
            ASSERT_EQ(git.rfind("HEAD detached ", 0), 0u) << git;
            const std::string commit = git.substr(git.rfind(' ') + 1);
            EXPECT_EQ(head().rfind(commit, 0), 0u) << git;
        }
        testing::git(repo_, {"tag", "-f", "v2", "main~1"});
    }
    // On a branch nothing is said of a detached HEAD.
    testing::git(repo_, {"switch", "-q", "main"});
    const GitStatus onBranch = freshStatus();
    EXPECT_FALSE(onBranch.detachedAt);
    EXPECT_FALSE(onBranch.detachedFrom);
}

// The switch stays found behind a long run of later entries of the reflog,
// as git reads the whole of it.
TEST_F(GitHeadStateTest, ASwitchFarBackInTheReflogStillNamesTheTag) {
    commit("one");
    testing::git(repo_, {"tag", "v1"});
    commit("two");
    testing::git(repo_, {"switch", "-q", "--detach", "v1"});
    const std::string at = head();
    std::string entries;
    for (int i = 0; i < 1500; ++i)
        entries += at + " " + at + " A U Thor <a@example.com> 1700000000 +0000\treset: moving to HEAD\n";
    {
        std::ofstream log(repo_ / ".git" / "logs" / "HEAD", std::ios::app);
        log << entries;
    }
    ASSERT_GT(entries.size(), std::size_t(64 << 10));
    EXPECT_EQ(freshStatus().detachedAt, "v1");
    EXPECT_EQ(firstLine(testing::git(repo_, {"status"})), "HEAD detached at v1");
}

// At an edit stop the status names the stopped commit, and Continue over an
// unstaged change says what it needs instead of git's advice about conflicts.
TEST_F(GitHeadStateTest, AnEditStopNamesItsCommitAndContinueSaysWhatItNeeds) {
    testing::writeText(repo_ / "notes.txt", "notes\n");
    testing::git(repo_, {"add", "notes.txt"});
    commit("one");
    commit("two");
    commit("three");
    testing::git(repo_, {"-c", "sequence.editor=sed -i 1s/^pick/edit/", "rebase", "-q", "-i", "HEAD~2"});
    const std::string stopped = head();
    GitStatus status = freshStatus();
    EXPECT_EQ(status.operation, GitOperation::Rebase);
    EXPECT_EQ(status.editStop, stopped);
    // git speaks of the rebase, not of a detached HEAD.
    EXPECT_FALSE(status.detachedAt);
    EXPECT_FALSE(status.detachedFrom);

    testing::writeText(repo_ / "notes.txt", "changed at the stop\n");
    std::string failure;
    try {
        git_.picks().operation("falcon", GitOperationAction::Continue, std::nullopt);
    } catch (const DaemonError& e) {
        failure = e.message();
    }
    EXPECT_EQ(failure, "the rebase goes on only once every change is staged: stage or stash notes.txt");
    EXPECT_EQ(freshStatus().editStop, stopped);

    // Staged, the change goes into the stopped commit and the rebase goes on.
    testing::git(repo_, {"add", "notes.txt"});
    const GitActionResult done = git_.picks().operation("falcon", GitOperationAction::Continue, std::nullopt);
    EXPECT_FALSE(done.status.operation) << done.message;
    EXPECT_FALSE(done.status.editStop);

    // A stop on conflicts is no edit stop.
    testing::git(repo_, {"switch", "-q", "-c", "side", "HEAD~2"});
    commit("side");
    testing::git(repo_, {"switch", "-q", "main"});
    commit("main");
    testing::git(repo_, {"switch", "-q", "side"});
    EXPECT_THROW(testing::git(repo_, {"rebase", "-q", "main"}), std::runtime_error);
    status = freshStatus();
    EXPECT_EQ(status.operation, GitOperation::Rebase);
    EXPECT_FALSE(status.editStop);
}

}  // namespace
}  // namespace tolvan
