// Texts that a request hands git as (part of) one argument, each longer than
// the system lets one argument be: every route refuses them as the caller's
// mistake, naming the field, before git runs, through each door that may ask
// for the action; none answers "internal" with the program's path.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/git/GitCheckouts.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::RunningBox;
using Door = RunningBox::Door;

// What the kernel takes in one argument of a program it starts (32 pages).
std::size_t systemArgumentLimit() { return 32 * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

// The refs, stashes, index and files of the repository, to tell that nothing changed.
std::string repoState(const fs::path& repo) {
    return testing::git(repo, {"for-each-ref"}) + testing::git(repo, {"stash", "list"}) +
           testing::git(repo, {"status", "--porcelain=v1", "--untracked-files=all"}) +
           testing::git(repo, {"worktree", "list", "--porcelain"});
}

TEST(GitArgumentLengthRoutes, ATextPastTheSystemsArgumentLimitIsRefusedByItsFieldBeforeGitRuns) {
    testing::useGitSandbox();
    RunningBox box(RunningBox::Registration{}, [](const fs::path& dir) {
        const std::vector<Project> projects = {Project::make("p", "P", {"falcon"}, {}, {}, true, false)};
        writeFileAtomically(dir / "projects.json", encodeJson(projects, true));
    });
    const fs::path repo = box.dir / "falcon";
    testing::initRepo(repo);
    box.services->git->checkouts().store().save(GitRepo{"falcon", "Falcon", repo.string(), std::nullopt, std::nullopt});
    // A change in the checkout, so that a stash or a switch would have something to act on.
    testing::writeText(repo / "README", "changed\n");

    const std::string text(systemArgumentLimit() + 1, 'a');
    const std::string quoted = "\"" + text + "\"";
    const std::vector<Door> both = {Door::Device, Door::Admin};
    const std::vector<Door> adminOnly = {Door::Admin};
    const struct Case {
        const char* name;
        const char* method;
        std::string target;
        std::string body;
        const char* field;
        std::vector<Door> doors;  // the doors that may ask for the action at all
    } cases[] = {
        {"a new branch's name", "POST", "/v1/repos/falcon/branches", R"({"switchTo":false,"name":)" + quoted + "}",
         "name", both},
        {"a new branch's start", "POST", "/v1/repos/falcon/branches",
         R"({"switchTo":true,"name":"topic","from":)" + quoted + "}", "from", both},
        {"a branch to switch to", "POST", "/v1/repos/falcon/switch", R"({"dirty":"stash","branch":)" + quoted + "}",
         "branch", both},
        {"a branch to update", "POST", "/v1/repos/falcon/update-branch", R"({"branch":)" + quoted + "}", "branch",
         both},
        {"a stash message", "POST", "/v1/repos/falcon/stashes",
         R"({"includeUntracked":false,"message":)" + quoted + "}", "message", both},
        {"a path to stage", "POST", "/v1/repos/falcon/stage",
         R"({"command":"stage","paths":["README",)" + quoted + "]}", "paths", both},
        {"a commit to pick", "POST", "/v1/repos/falcon/cherry-pick", R"({"hash":)" + quoted + "}", "hash", both},
        {"a commit to revert", "POST", "/v1/repos/falcon/revert", R"({"hash":)" + quoted + "}", "hash", both},
        {"a branch to delete", "POST", "/v1/repos/falcon/branches/delete", R"({"force":true,"name":)" + quoted + "}",
         "name", adminOnly},
        {"a path to resolve", "POST", "/v1/repos/falcon/resolve", R"({"path":)" + quoted + "}", "path", adminOnly},
        {"a new worktree's branch", "POST", "/v1/repos/falcon/worktrees",
         R"({"newBranch":true,"branch":)" + quoted + "}", "branch", adminOnly},
        {"a new worktree's start", "POST", "/v1/repos/falcon/worktrees",
         R"({"newBranch":true,"branch":"feature","from":)" + quoted + "}", "from", adminOnly},
        {"a repository's folder", "PUT", "/v1/repos/heron", R"({"id":"heron","name":"Heron","path":)" + quoted + "}",
         "path", adminOnly},
    };
    const std::string before = repoState(repo);
    for (const Case& c : cases) {
        for (const Door door : c.doors) {
            SCOPED_TRACE(std::string(c.name) + " from the " + testing::doorName(door));
            const testing::HttpAnswer answer = box.request(door, c.method, c.target, c.body);
            EXPECT_EQ(answer.status, 400) << answer.body.substr(0, 300);
            if (answer.status != 400) continue;
            const Json error = parseJson(answer.body)["error"];
            EXPECT_EQ(error["code"], "invalid");
            EXPECT_EQ(error["message"], std::string(c.field) + " is too long for git's command line (" +
                                            std::to_string(text.size()) + " bytes, at most " +
                                            std::to_string(GitCheckouts::kMaxArgumentText) + ")");
        }
    }
    EXPECT_EQ(repoState(repo), before);
    EXPECT_EQ(box.request(Door::Admin, "GET", "/v1/repos").body.find("heron"), std::string::npos);
}

// A branch whose folder name the file system refuses (a last piece past 255
// bytes) gives a new worktree no folder with any counter after it: refused at
// once, where the search for a free name went on for ever.
TEST(GitArgumentLengthRoutes, ANewWorktreeWhoseFolderNameTheFileSystemRefusesIsRefused) {
    testing::useGitSandbox();
    RunningBox box;
    const fs::path repo = box.dir / "falcon";
    testing::initRepo(repo);
    box.services->git->checkouts().store().save(GitRepo{"falcon", "Falcon", repo.string(), std::nullopt, std::nullopt});
    const std::string before = repoState(repo);
    const std::string branch = "feature/" + std::string(300, 'a');
    const testing::HttpAnswer answer = box.request(Door::Admin, "POST", "/v1/repos/falcon/worktrees",
                                                   R"({"newBranch":true,"branch":")" + branch + "\"}");
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(parseJson(answer.body)["error"]["message"],
              "no folder for the new worktree beside " + repo.string() + ": File name too long");
    EXPECT_EQ(repoState(repo), before);
}

}  // namespace
}  // namespace tolvan
