// What each action asks git, checked against real git behind a recorder:
// refs from a request reach git only after "--end-of-options" (or before
// "--"), and a refused value never reaches git at all.

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "TolvanCore/git/status/GitPick.h"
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
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/TolvanDaemon/support/RecordingGit.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Gives each test a fresh repository with main checked out, a second branch feature, and a bare
// repository beside it as origin. Actions that talk to a remote thus run without a network.
class GitActionArguments : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useGitSandbox();
        repo_ = dir_.path() / "falcon";
        testing::initRepo(repo_);
        const fs::path bare = dir_.path() / "origin.git";
        testing::git(dir_.path(), {"init", "-q", "--bare", bare.string()});
        testing::git(repo_, {"remote", "add", "origin", bare.string()});
        // With -u the branch gets an upstream, so pull and push can run without naming a remote or
        // branch.
        testing::git(repo_, {"push", "-q", "-u", "origin", "main"});
        // Created without switching to it: git refuses to fetch into a branch that is checked out,
        // and the update case fetches straight into feature.
        testing::git(repo_, {"branch", "feature"});
        testing::git(repo_, {"push", "-q", "-u", "origin", "feature"});
        // Every call below names the repository by this id, not by its path.
        git_.checkouts().store().save(GitRepo{"falcon", "Falcon", repo_.string(), std::nullopt, std::nullopt});
    }

    testing::TempDir dir_;
    testing::FakeClock clock_;
    // Declared after dir_ and clock_ because its initializer uses both, and members are built in
    // declaration order. Its data folder lies beside the repository, so it never shows up there as
    // an untracked file.
    GitServices git_{dir_.path() / "data", clock_};
    fs::path repo_;
};

// The cases run in order on one repository, so each starts from what the earlier ones left. The
// deletion of feature therefore stands after the cases that use that branch.
TEST_F(GitActionArguments, EachRequestBecomesItsCommandLine) {
    const struct {
        const char* name;
        std::function<void(GitServices&)> call;
        std::string command;  // the runs compared: those of this git command
        std::vector<Args> expected;
    } cases[] = {
        {"fetch",
         [](GitServices& g) { g.remote().fetch("falcon", std::nullopt); },
         "fetch",
         {{"fetch", "--all", "--prune"}}},
        {"background fetch",
         [](GitServices& g) { g.remote().fetch("falcon", true); },
         "fetch",
         {{"fetch", "--no-prune", "--no-recurse-submodules", "--refmap=", "--end-of-options", "origin",
           "+refs/heads/*:refs/remotes/origin/*"}}},
        {"pull rebase",
         [](GitServices& g) { g.remote().pull("falcon", GitPullMode::Rebase); },
         "pull",
         {{"pull", "--rebase"}}},
        {"pull merge",
         [](GitServices& g) { g.remote().pull("falcon", GitPullMode::Merge); },
         "pull",
         {{"pull", "--no-rebase"}}},
        {"update branch",
         [](GitServices& g) { g.remote().updateBranch("falcon", "feature"); },
         "fetch",
         {{"fetch", "--no-recurse-submodules", "--no-write-fetch-head", "--end-of-options", "origin",
           "refs/heads/feature:refs/heads/feature"}}},
        {"push tracked",
         [](GitServices& g) { g.remote().push("falcon", true); },
         "push",
         {{"push", "--force-with-lease"}}},
        {"switch detached",
         [](GitServices& g) {
             g.branches().switchBranch("falcon", {"feature", GitDirtySwitch::Refuse, {}, true});
         },
         "switch",
         {{"switch", "--detach", "--end-of-options", "feature"}}},
        {"new branch tracking",
         [](GitServices& g) {
             // The last field asks for no switch, so this is a plain git branch. Without
             // --no-track, git would by default make origin/feature the upstream of feature2,
             // because the start point is a remote-tracking branch.
             g.branches().newBranch("falcon", {"feature2", "origin/feature", false});
         },
         "branch",
         {{"branch", "--no-track", "--end-of-options", "feature2", "origin/feature"}}},
        {"new branch and switch",
         [](GitServices& g) {
             // With a switch asked for, creating and switching become one command. The name stands
             // before --end-of-options because it is the value of -c, and with no start point
             // nothing follows the marker.
             g.branches().newBranch("falcon", {"topic", std::nullopt, true});
         },
         "switch",
         {{"switch", "-c", "topic", "--no-track", "--end-of-options"}}},
        {"delete branch",
         [](GitServices& g) {
             // The flag selects -D, which deletes the branch even when it is not merged; git's -d
             // would refuse that.
             g.branches().deleteBranch("falcon", {"feature", true});
         },
         "branch",
         {{"branch", "-D", "--end-of-options", "feature"}}},
        {"stage paths",
         [](GitServices& g) {
             // --literal-pathspecs makes a*.txt mean one file with a star in its name instead of a
             // pattern. It is an option of git itself, so it has to come before add.
             g.staging().stage("falcon", {GitStageCommand::Stage, {"a*.txt", "README"}, {}});
         },
         "add",
         {{"--literal-pathspecs", "add", "-A", "--", "a*.txt", "README"}}},
        {"commit amend",
         [](GitServices& g) {
             // The message goes to git on standard input (-F -), so its text never appears among
             // the arguments.
             g.commits().commit("falcon", {"  fix it \n\n", true, false});
         },
         "commit",
         {{"commit", "-F", "-", "--amend"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that it holds no runs of an earlier one.
        testing::RecordingGit recorder;
        try {
            c.call(git_);
        } catch (const DaemonError& e) {
            // Some calls are refused by git itself; the command line is what counts here.
        }
        // The filter leaves out other git commands an action may run on the way. A second run of
        // the named command would still fail the comparison.
        EXPECT_EQ(recorder.calls(c.command), c.expected);
    }
}

TEST_F(GitActionArguments, RefusedRefsNeverReachGit) {
    const struct {
        const char* name;
        std::function<void(GitServices&)> call;
        std::string message;
    } cases[] = {
        {"switch",
         [](GitServices& g) {
             // As an option, -f would make git switch throw away local changes, the opposite of
             // carrying them along.
             g.branches().switchBranch("falcon", {"-f", GitDirtySwitch::Carry, {}, {}});
         },
         "invalid ref: -f"},
        {"new branch",
         [](GitServices& g) {
             // The new name is fine here; it is the start point that is refused, since git reads
             // two dots as a range.
             g.branches().newBranch("falcon", {"x", "main..feature", false});
         },
         "invalid ref: main..feature"},
        {"worktree",
         [](GitServices& g) {
             g.branches().newWorktree("falcon", {"--orphan", true, {}});
         },
         "invalid ref: --orphan"},
        {"delete",
         [](GitServices& g) {
             // No leading dash here: a space alone breaks git's rules for ref names.
             g.branches().deleteBranch("falcon", {"a b", false});
         },
         "invalid ref: a b"},
        {"update", [](GitServices& g) { g.remote().updateBranch("falcon", "--upload-pack=x"); },
         "invalid ref: --upload-pack=x"},
        {"pick", [](GitServices& g) { g.picks().pick("falcon", GitPick::Revert, "--abort"); },
         "not a commit hash: --abort"},
        {"stage",
         [](GitServices& g) {
             // One bad path refuses the whole request, so ok is not staged either.
             g.staging().stage("falcon", {GitStageCommand::Stage, {"ok", "../x"}, {}});
         },
         "invalid path: ../x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::RecordingGit recorder;
        try {
            c.call(git_);
            // Reached only when the call did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "ran";
        } catch (const DaemonError& e) {
            EXPECT_EQ(e.code(), ErrorCode::Invalid);
            EXPECT_EQ(e.message(), c.message);
        }
        // No command filter this time: even a harmless lookup before the refusal would fail the
        // case.
        EXPECT_TRUE(recorder.calls().empty());
    }
}

}  // namespace
}  // namespace tolvan
