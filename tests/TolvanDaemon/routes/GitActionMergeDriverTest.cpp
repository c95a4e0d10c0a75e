// A repository that merges some of its files with a merge driver of its own
// config: a device this computer does not trust never has it run, so its
// merges are refused before git starts, and a rebase git stops for such a
// device is undone at once.

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/git/GitStatusCache.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/TolvanDaemon/support/GitDaemon.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::HttpAnswer;
using testing::RunningBox;

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// "falcon", shared with untrusted devices (Git writes on, file edits off),
// merges "pick.lock" with its own driver "mine", which appends to the file
// "marker" and takes the other side. Its origin is served by git daemon on
// loopback. History: first, base (the attributes and pick.lock), then on
// origin `theirs`, and here `one` and `two`, each changing pick.lock.
class GitActionMergeDriver : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useGitSandbox();
        box_ = std::make_unique<RunningBox>(RunningBox::Registration{}, [&](const fs::path& dir) {
            const std::vector<Project> projects = {Project::make("p", "P", {"falcon"}, {}, {}, true, false)};
            writeFileAtomically(dir / "projects.json", encodeJson(projects, true));
        });
        repo_ = box_->dir / "falcon";
        marker_ = box_->dir / "marker";
        const fs::path served = box_->dir / "served";
        fs::create_directories(served);
        testing::git(served, {"init", "-q", "--bare", "origin.git"});
        daemon_.emplace(served);

        testing::initRepo(repo_);
        box_->services->git->checkouts().store().save(
            GitRepo{"falcon", "Falcon", repo_.string(), std::nullopt, std::nullopt});
        testing::writeScript(box_->dir / "driver", "echo \"$0\" >> '" + marker_.string() + "'\ncp \"$3\" \"$2\"\n");
        testing::git(repo_, {"config", "merge.mine.driver", (box_->dir / "driver").string() + " %O %A %B"});
        testing::writeText(repo_ / ".gitattributes", "*.lock merge=mine\n");
        commit("base");
        testing::git(repo_, {"remote", "add", "origin", daemon_->url("origin.git")});
        testing::git(repo_, {"push", "-q", "-u", "origin", "main"});
        theirs_ = commit("theirs");
        testing::git(repo_, {"push", "-q", "origin", "main"});
        testing::git(repo_, {"reset", "-q", "--hard", "HEAD~1"});
        one_ = commit("one");
        two_ = commit("two");
    }

    std::string commit(const std::string& text) {
        testing::writeText(repo_ / "pick.lock", text + "\n");
        testing::git(repo_, {"add", "-A"});
        testing::git(repo_, {"commit", "-q", "-m", text});
        return head();
    }

    std::string head() { return trimmed(testing::git(repo_, {"rev-parse", "HEAD"})); }

    HttpAnswer post(RunningBox::Door door, const std::string& path, const std::string& body) {
        return box_->request(door, "POST", "/v1/repos/falcon/" + path, body);
    }

    std::optional<GitOperation> operation() {
        GitStatusCache::shared().invalidateAll();
        return box_->services->git->checkouts().status("falcon").operation;
    }

    std::unique_ptr<RunningBox> box_;
    std::optional<testing::GitDaemon> daemon_;
    fs::path repo_, marker_;
    std::string theirs_, one_, two_;
};

TEST_F(GitActionMergeDriver, AnUntrustedDevicesMergesAreRefusedBeforeGitStarts) {
    const auto refusal = [](const std::string& what) {
        return "pick.lock is merged by this repo's own merge driver (merge.mine.driver), which does not run for "
               "another device: " +
               what + " runs only on this computer";
    };
    testing::writeText(repo_ / "pick.lock", "stashed\n");
    testing::git(repo_, {"stash", "push", "-q"});
    const std::string stash = trimmed(testing::git(repo_, {"rev-parse", "stash@{0}"}));

    const struct {
        const char* path;
        std::string body;
        std::string what;
    } cases[] = {
        {"pull", R"({"mode":"merge"})", "a pull that merges"},
        {"pull", R"({"mode":"rebase"})", "a pull with rebase"},
        {"cherry-pick", R"({"hash":")" + theirs_ + R"("})", "a cherry-pick"},
        {"revert", R"({"hash":")" + one_ + R"("})", "a revert"},
        {"stashes/0/apply", R"({"hash":")" + stash + R"("})", "applying a stash"},
        {"stashes/0/pop", R"({"hash":")" + stash + R"("})", "applying a stash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.body);
        const HttpAnswer answer = post(RunningBox::Door::Device, c.path, c.body);
        EXPECT_EQ(answer.status, 403) << answer.body;
        EXPECT_NE(answer.body.find(refusal(c.what)), std::string::npos) << answer.body;
        EXPECT_EQ(head(), two_);
        EXPECT_EQ(operation(), std::nullopt);
        EXPECT_EQ(testing::git(repo_, {"status", "--porcelain"}), "");
        EXPECT_EQ(trimmed(testing::git(repo_, {"symbolic-ref", "--short", "HEAD"})), "main");
        testing::git(repo_, {"reset", "-q", "--hard", two_});
    }
    EXPECT_FALSE(fs::exists(marker_));

    // Attributes decide, as they do for git: with pick.lock's driver taken
    // back in the repository's own attributes, the pick goes on (and stops
    // on its conflict, as any pick does).
    testing::writeText(repo_ / ".git" / "info" / "attributes", "pick.lock -merge\n");
    const HttpAnswer plain = post(RunningBox::Door::Device, "cherry-pick", R"({"hash":")" + theirs_ + R"("})");
    EXPECT_EQ(plain.status, 200) << plain.body;
    EXPECT_NE(plain.body.find("cherry-pick stopped: 1 conflicted"), std::string::npos) << plain.body;
    testing::git(repo_, {"cherry-pick", "--abort"});
    fs::remove(repo_ / ".git" / "info" / "attributes");

    // This computer merges with the driver.
    const HttpAnswer own = post(RunningBox::Door::Admin, "cherry-pick", R"({"hash":")" + theirs_ + R"("})");
    EXPECT_EQ(own.status, 200) << own.body;
    EXPECT_TRUE(fs::exists(marker_));
    EXPECT_EQ(trimmed(testing::git(repo_, {"show", "HEAD:pick.lock"})), "theirs");
}

TEST_F(GitActionMergeDriver, ARebaseThatStopsForAnUntrustedDeviceIsUndone) {
    testing::git(repo_, {"config", "--unset", "merge.mine.driver"});  // pick.lock now merges as text
    const HttpAnswer answer = post(RunningBox::Door::Device, "pull", R"({"mode":"rebase"})");
    EXPECT_EQ(answer.status, 409) << answer.body;
    EXPECT_NE(answer.body.find("the rebase of main stopped on 1 conflicted file and was undone, the branch is as it "
                               "was: pull with merge, or rebase on this computer"),
              std::string::npos)
        << answer.body;
    EXPECT_EQ(operation(), std::nullopt);
    EXPECT_EQ(head(), two_);
    EXPECT_EQ(trimmed(testing::git(repo_, {"symbolic-ref", "--short", "HEAD"})), "main");
    EXPECT_EQ(testing::git(repo_, {"status", "--porcelain"}), "");

    // This computer's own rebase stops as git leaves it, to be continued here.
    const HttpAnswer own = post(RunningBox::Door::Admin, "pull", R"({"mode":"rebase"})");
    EXPECT_NE(own.status, 200) << own.body;
    EXPECT_EQ(operation(), GitOperation::Rebase);
    testing::git(repo_, {"rebase", "--abort"});
}

}  // namespace
}  // namespace tolvan
