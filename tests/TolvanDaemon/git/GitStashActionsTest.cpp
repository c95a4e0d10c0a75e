// A stash comes back as it went: what was staged staged again, what was only
// in the working tree unstaged; where git cannot stage it again, it comes back
// unstaged and the answer says so. Real git in throwaway repositories.

#include "TolvanDaemon/git/actions/GitStashActions.h"

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitNewStashRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/GitCheckouts.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// Each path of the status as git's short status writes it: "M  staged.txt".
std::string shortStatus(const GitStatus& status) {
    const auto letter = [](const std::optional<GitFileChange::Status>& s) {
        if (!s) return ' ';
        switch (*s) {
            case GitFileChange::Status::Added: return 'A';
            case GitFileChange::Status::Deleted: return 'D';
            default: return 'M';
        }
    };
    std::string out;
    for (const GitStatusEntry& e : status.entries) {
        if (!out.empty()) out += ", ";
        if (e.conflicted) out += "UU " + e.path;
        else if (e.untracked) out += "?? " + e.path;
        else out += std::string(1, letter(e.staged)) + letter(e.unstaged) + " " + e.path;
    }
    return out;
}

class GitStashActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useGitSandbox();
        repo_ = dir_ / "falcon";
        testing::initRepo(repo_);
        write("notes.txt", "1\n2\n3\n");
        testing::git(repo_, {"add", "notes.txt"});
        testing::git(repo_, {"commit", "-q", "-m", "notes"});
        git_.checkouts().store().save(GitRepo{"falcon", "Falcon", repo_.string(), std::nullopt, std::nullopt});
    }

    void write(const std::string& name, const std::string& text) { testing::writeText(repo_ / name, text); }

    // A staged new file, a staged change and an unstaged one, stashed by the box.
    void stashTheDay() {
        write("new.txt", "new\n");
        write("notes.txt", "1\n2\n3\nstaged\n");
        testing::git(repo_, {"add", "new.txt", "notes.txt"});
        write("README", "unstaged\n");
        git_.stashes().newStash("falcon", GitNewStashRequest{});
    }

    // What someone else pushed and the pull brought: a commit on another file.
    void commitElsewhere(const std::string& name, const std::string& text) {
        write(name, text);
        testing::git(repo_, {"add", name});
        testing::git(repo_, {"commit", "-q", "-m", "elsewhere"});
    }

    std::string hash() { return git_.stashes().stashes("falcon").at(0).hash.value(); }

    testing::TempDir dir_;
    testing::FakeClock clock_;
    GitServices git_{dir_ / "data", clock_};
    fs::path repo_;
};

TEST_F(GitStashActionsTest, WhatWasStagedComesBackStaged) {
    for (const GitStashAction action : {GitStashAction::Apply, GitStashAction::Pop}) {
        SCOPED_TRACE(std::string(wireName(action)));
        testing::git(repo_, {"reset", "-q", "--hard", "HEAD"});
        testing::git(repo_, {"clean", "-q", "-fd"});
        stashTheDay();
        EXPECT_EQ(shortStatus(git_.checkouts().status("falcon")), "");
        commitElsewhere("other.txt", "pulled before the " + std::string(wireName(action)) + "\n");

        const GitActionResult result = git_.stashes().stashAction("falcon", 0, action, hash());
        EXPECT_EQ(shortStatus(result.status), " M README, A  new.txt, M  notes.txt");
        EXPECT_EQ(result.message.find("unstaged"), std::string::npos) << result.message;
        EXPECT_EQ(git_.stashes().stashes("falcon").size(), action == GitStashAction::Apply ? 1u : 0u);
        if (action == GitStashAction::Apply) testing::git(repo_, {"stash", "drop", "-q"});
    }
}

// The pulled commit changed the lines next to the staged change: git will not
// stage it again, so it comes back unstaged, and the answer says so; where
// it also meets the pulled lines, as a conflict.
TEST_F(GitStashActionsTest, AStagedChangeThatNoLongerAppliesComesBackUnstagedAndSaysSo) {
    const struct {
        const char* what;
        GitStashAction action;
        std::string pulled;  // notes.txt as the pull left it
        std::string failure;
        std::string status;
        std::size_t stashes;
    } cases[] = {
        {"apply beside the pulled line", GitStashAction::Apply, "1\n2\n3 pulled\n4\n5\n", "", " M notes.txt", 1},
        {"pop beside the pulled line", GitStashAction::Pop, "1\n2\n3 pulled\n4\n5\n", "", " M notes.txt", 0},
        {"apply over the pulled line", GitStashAction::Apply, "1 pulled\n2\n3\n4\n5\n",
         "the stash conflicts in notes.txt: resolve it in the changes card; the stash stays in the list; its staged "
         "changes came back unstaged",
         "UU notes.txt", 1},
        {"pop over the pulled line", GitStashAction::Pop, "1 pulled\n2\n3\n4\n5\n",
         "the stash conflicts in notes.txt: resolve it in the changes card; the stash stays in the list; its staged "
         "changes came back unstaged",
         "UU notes.txt", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::git(repo_, {"reset", "-q", "--hard", "HEAD"});
        testing::git(repo_, {"stash", "clear"});
        commitElsewhere("notes.txt", "1\n2\n3\n4\n5\n");
        write("notes.txt", "1 staged\n2\n3\n4\n5\n");
        testing::git(repo_, {"add", "notes.txt"});
        git_.stashes().newStash("falcon", GitNewStashRequest{});
        commitElsewhere("notes.txt", c.pulled);

        std::string failure;
        try {
            const GitActionResult result = git_.stashes().stashAction("falcon", 0, c.action, hash());
            EXPECT_NE(result.message.find("Its staged changes came back unstaged: they clash with what is staged now."),
                      std::string::npos)
                << result.message;
        } catch (const DaemonError& e) {
            failure = e.message();
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(shortStatus(git_.checkouts().status("falcon")), c.status);
        EXPECT_EQ(git_.stashes().stashes("falcon").size(), c.stashes);
    }
}

}  // namespace
}  // namespace tolvan
