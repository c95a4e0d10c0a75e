// What each action asks git, checked against real git behind a recorder:
// refs from a request reach git only after "--end-of-options" (or before
// "--"), and a refused value never reaches git at all.

#include "TolvanDaemon/git/GitService.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitCommitRequest.h"
#include "TolvanCore/gitactions/GitDeleteBranchRequest.h"
#include "TolvanCore/gitactions/GitDirtySwitch.h"
#include "TolvanCore/gitactions/GitNewBranchRequest.h"
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"
#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanCore/gitactions/GitStageCommand.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitactions/GitSwitchRequest.h"
#include "TolvanCore/git/GitPick.h"
#include "TolvanDaemon/box/DaemonError.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/TolvanDaemon/support/RecordingGit.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

class GitActionArguments : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useGitSandbox();
        repo_ = dir_.path() / "falcon";
        testing::initRepo(repo_);
        const fs::path bare = dir_.path() / "origin.git";
        testing::git(dir_.path(), {"init", "-q", "--bare", bare.string()});
        testing::git(repo_, {"remote", "add", "origin", bare.string()});
        testing::git(repo_, {"push", "-q", "-u", "origin", "main"});
        testing::git(repo_, {"branch", "feature"});
        testing::git(repo_, {"push", "-q", "-u", "origin", "feature"});
        git_.store().save(GitRepo{"falcon", "Falcon", repo_.string(), std::nullopt, std::nullopt});
    }

    testing::TempDir dir_;
    testing::FakeClock clock_;
    GitService git_{dir_.path() / "data", clock_};
    fs::path repo_;
};

TEST_F(GitActionArguments, EachRequestBecomesItsCommandLine) {
    const struct {
        const char* name;
        std::function<void(GitService&)> call;
        std::string command;  // the runs compared: those of this git command
        std::vector<Args> expected;
    } cases[] = {
        {"fetch", [](GitService& g) { g.fetch("falcon", std::nullopt); }, "fetch", {{"fetch", "--all", "--prune"}}},
        {"background fetch", [](GitService& g) { g.fetch("falcon", true); }, "fetch",
         {{"fetch", "--no-prune", "--no-recurse-submodules", "--refmap=", "--end-of-options", "origin",
           "+refs/heads/*:refs/remotes/origin/*"}}},
        {"pull rebase", [](GitService& g) { g.pull("falcon", GitPullMode::Rebase); }, "pull", {{"pull", "--rebase"}}},
        {"pull merge", [](GitService& g) { g.pull("falcon", GitPullMode::Merge); }, "pull", {{"pull", "--no-rebase"}}},
        {"update branch", [](GitService& g) { g.updateBranch("falcon", "feature"); }, "fetch",
         {{"fetch", "--no-recurse-submodules", "--no-write-fetch-head", "--end-of-options", "origin",
           "refs/heads/feature:refs/heads/feature"}}},
        {"push tracked", [](GitService& g) { g.push("falcon", true); }, "push", {{"push", "--force-with-lease"}}},
        {"switch detached", [](GitService& g) { g.switchBranch("falcon", {"feature", GitDirtySwitch::Refuse, {}, true}); },
         "switch", {{"switch", "--detach", "--end-of-options", "feature"}}},
        {"new branch tracking", [](GitService& g) { g.newBranch("falcon", {"feature2", "origin/feature", false}); },
         "branch", {{"branch", "--no-track", "--end-of-options", "feature2", "origin/feature"}}},
        {"new branch and switch", [](GitService& g) { g.newBranch("falcon", {"topic", std::nullopt, true}); }, "switch",
         {{"switch", "-c", "topic", "--no-track", "--end-of-options"}}},
        {"delete branch", [](GitService& g) { g.deleteBranch("falcon", {"feature", true}); }, "branch",
         {{"branch", "-D", "--end-of-options", "feature"}}},
        {"stage paths", [](GitService& g) { g.stage("falcon", {GitStageCommand::Stage, {"a*.txt", "README"}, {}}); },
         "add", {{"--literal-pathspecs", "add", "-A", "--", "a*.txt", "README"}}},
        {"commit amend", [](GitService& g) { g.commit("falcon", {"  fix it \n\n", true, false}); }, "commit",
         {{"commit", "-F", "-", "--amend"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::RecordingGit recorder;
        try {
            c.call(git_);
        } catch (const DaemonError& e) {
            // Some calls are refused by git itself; the command line is what counts here.
        }
        EXPECT_EQ(recorder.calls(c.command), c.expected);
    }
}

TEST_F(GitActionArguments, RefusedRefsNeverReachGit) {
    const struct {
        const char* name;
        std::function<void(GitService&)> call;
        std::string message;
    } cases[] = {
        {"switch", [](GitService& g) { g.switchBranch("falcon", {"-f", GitDirtySwitch::Carry, {}, {}}); },
         "invalid ref: -f"},
        {"new branch", [](GitService& g) { g.newBranch("falcon", {"x", "main..feature", false}); },
         "invalid ref: main..feature"},
        {"worktree", [](GitService& g) { g.newWorktree("falcon", {"--orphan", true, {}}); }, "invalid ref: --orphan"},
        {"delete", [](GitService& g) { g.deleteBranch("falcon", {"a b", false}); }, "invalid ref: a b"},
        {"update", [](GitService& g) { g.updateBranch("falcon", "--upload-pack=x"); }, "invalid ref: --upload-pack=x"},
        {"pick", [](GitService& g) { g.pick("falcon", GitPick::Revert, "--abort"); }, "not a commit hash: --abort"},
        {"stage", [](GitService& g) { g.stage("falcon", {GitStageCommand::Stage, {"ok", "../x"}, {}}); },
         "invalid path: ../x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::RecordingGit recorder;
        try {
            c.call(git_);
            ADD_FAILURE() << "ran";
        } catch (const DaemonError& e) {
            EXPECT_EQ(e.code(), ErrorCode::Invalid);
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_TRUE(recorder.calls().empty());
    }
}

}  // namespace
}  // namespace tolvan
