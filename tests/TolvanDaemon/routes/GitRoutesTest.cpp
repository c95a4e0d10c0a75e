#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/files/IndexUsage.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/base/AgentSignals.h"
#include "TolvanDaemon/base/RemoteWriteLog.h"
#include "TolvanDaemon/client/local/LocalGitClient.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/SymbolFiles.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "TolvanDaemon/symbols/SymbolIndex.h"
#include "TolvanDaemon/workspace/ProjectStore.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"

namespace tolvan {
namespace {

using testing::RunningBox;
using Door = RunningBox::Door;

// A box with one registered repository "falcon" (a linked worktree "side"),
// a second commit and an untracked file.
struct GitBox {
    GitBox() {
        testing::useGitSandbox();
        repo = box.dir / "falcon";
        testing::initRepo(repo);
        testing::writeText(repo / "a.txt", "one\n");
        testing::git(repo, {"add", "a.txt"});
        testing::git(repo, {"commit", "-q", "-m", "second"});
        testing::git(repo, {"worktree", "add", "-q", "-b", "side", (box.dir / "side").string()});
        testing::writeText(repo / "new.txt", "new\n");
        head = testing::git(repo, {"rev-parse", "HEAD"}).substr(0, 40);
        const auto put = box.request(Door::Admin, "PUT", "/v1/repos/falcon",
                                     Json{{"id", "falcon"}, {"name", "Falcon"}, {"path", repo.string()}}.dump());
        EXPECT_EQ(put.status, 200) << put.body;
    }
    RunningBox box;
    std::filesystem::path repo;
    std::string head;
};

TEST(GitRoutes, ReadsAnswerTheServiceRecordsOrItsErrors) {
    GitBox g;
    const struct {
        std::string target;
        int status;
        std::string check;  // a text the body holds
    } cases[] = {
        {"/v1/repos", 200, "\"Falcon\""},
        {"/v1/repos/falcon/status", 200, "\"new.txt\""},
        {"/v1/repos/falcon--side/status", 200, "\"side\""},
        {"/v1/repos/falcon/refs", 200, "\"side\""},
        {"/v1/repos/falcon/worktrees", 200, "\"falcon--side\""},
        {"/v1/repos/falcon/log", 200, "\"second\""},
        {"/v1/repos/falcon/log?limit=letters&ref=WORKTREE", 200, "\"WORKTREE\""},
        {"/v1/repos/falcon/log?limit=1&after=" + g.head, 200, "\"total\":2"},
        {"/v1/repos/falcon/log?after=nothex", 400, "invalid commit hash: nothex"},
        {"/v1/repos/falcon/commits/" + g.head, 200, "\"a.txt\""},
        {"/v1/repos/falcon/blame?ref=HEAD&path=a.txt", 200, "\"runs\""},
        {"/v1/repos/falcon/diff?from=HEAD&to=WORKTREE", 200, "\"new.txt\""},
        {"/v1/repos/falcon/diff?from=HEAD~1&to=HEAD&only=commits&mergeBase=0", 200, "\"second\""},
        {"/v1/repos/falcon/diff/file?from=HEAD&to=WORKTREE&path=new.txt", 200, "\"hunks\""},
        {"/v1/repos/falcon/file?ref=HEAD&path=a.txt", 200, "one\\n"},
        {"/v1/repos/falcon/drivers", 200, "\"fingerprint\""},
        {"/v1/repos/heron/status", 404, "no repo heron"},
        {"/v1/repos/falcon--nope/status", 404, "no worktree falcon--nope"},
        {"/v1/repos/falcon/blame?path=a.txt", 400, "Expected parameter does not exist"},
        {"/v1/repos/falcon/blame?ref=INDEX&path=a.txt", 400, "blame needs a commit or the working tree, not the index"},
        {"/v1/repos/falcon/commits/xyz", 400, "invalid commit hash: xyz"},
        {"/v1/repos/falcon/log?ref=-n", 400, "invalid ref: -n"},
        {"/v1/repos/falcon/file?ref=HEAD&path=..%2Fx", 400, "invalid path: ../x"},
        {"/v1/repos/falcon/diff?from=INDEX&to=HEAD", 400, "the working tree and the index can only be the head side"},
        {"/v1/repos/falcon/diff?from=HEAD", 400, "Expected parameter does not exist"},
    };
    for (const auto& c : cases) {
        for (Door door : {Door::Device, Door::Admin, Door::Agent}) {
            SCOPED_TRACE(c.target + " " + testing::doorName(door));
            const auto answer = g.box.request(door, "GET", c.target);
            EXPECT_EQ(answer.status, c.status);
            EXPECT_NE(answer.body.find(c.check), std::string::npos) << answer.body;
        }
    }
}

TEST(GitRoutes, RegisteringRemovingAndTrustingStayWithThisComputer) {
    GitBox g;
    const std::string body = Json{{"id", "falcon"}, {"name", "F"}, {"path", g.repo.string()}}.dump();
    const struct {
        std::string method, target, body, message;
    } refused[] = {
        {"PUT", "/v1/repos/falcon", body, "repos can only be added from this machine"},
        {"DELETE", "/v1/repos/falcon", "", "repos can only be removed from this machine"},
        {"PUT", "/v1/repos/falcon/trust", R"({"trust":false})",
         "a repo's own filters can only be trusted from this machine"},
        {"GET", "/v1/remote-writes", "", "the log of writes from other devices is read on this machine"},
    };
    for (const auto& c : refused) {
        for (Door door : {Door::Device, Door::Agent}) {
            SCOPED_TRACE(c.method + " " + c.target + " " + testing::doorName(door));
            const auto answer = g.box.request(door, c.method, c.target, c.body);
            if (door == Door::Agent && c.method != "GET") {
                EXPECT_EQ(answer.status, 403);  // the agent socket is read-only before any route
                continue;
            }
            EXPECT_EQ(answer.status, 400);
            EXPECT_EQ(testing::errorMessage(answer), c.message);
        }
    }
    EXPECT_EQ(g.box.services->git->reads().repos().front().name, "Falcon");

    const auto mismatch = g.box.request(Door::Admin, "PUT", "/v1/repos/heron", body);
    EXPECT_EQ(mismatch.status, 400);
    EXPECT_EQ(testing::errorMessage(mismatch), "id in body does not match the path");
    EXPECT_EQ(g.box.request(Door::Admin, "PUT", "/v1/repos/falcon/trust", R"({"trust":false})").status, 200);

    const auto removed = g.box.request(Door::Admin, "DELETE", "/v1/repos/falcon");
    EXPECT_EQ(removed.status, 204);
    EXPECT_EQ(removed.body, "");
    const auto again = g.box.request(Door::Admin, "DELETE", "/v1/repos/falcon");
    EXPECT_EQ(again.status, 404);
    EXPECT_EQ(testing::errorMessage(again), "no repo falcon");
}

TEST(GitRoutes, AnEnvConnectionIsTakenOnlyOnThisComputerAndGitIsDescribedToAll) {
    GitBox g;
    testing::writeText(g.repo / ".env", "DATABASE_URL=postgres://app:s3cret@db.local:5432/shop\n");
    for (Door door : {Door::Device, Door::Agent}) {
        SCOPED_TRACE(testing::doorName(door));
        const auto refused = g.box.request(door, "GET", "/v1/repos/falcon/env-connection");
        EXPECT_EQ(refused.status, 403);
        EXPECT_EQ(testing::errorMessage(refused),
                  "A connection is added from a checkout's .env only on the computer that has it.");
        EXPECT_EQ(refused.body.find("s3cret"), std::string::npos);
    }
    const auto taken = g.box.request(Door::Admin, "GET", "/v1/repos/falcon/env-connection");
    EXPECT_EQ(taken.status, 200);
    EXPECT_EQ(Json::parse(taken.body).at("password"), "s3cret");

    for (Door door : {Door::Admin, Door::Device, Door::Agent}) {
        for (const char* target : {"/v1/git", "/v1/git?check=1", "/v1/git?check=true"}) {
            SCOPED_TRACE(std::string(target) + " " + testing::doorName(door));
            const auto answer = g.box.request(door, "GET", target);
            EXPECT_EQ(answer.status, 200);
            EXPECT_EQ(Json::parse(answer.body).at("supported"), true);
        }
    }
}

TEST(GitRoutes, TheRemoteWriteLogReadsOldestFirst) {
    GitBox g;
    for (const std::string action : {"first", "second", "third"}) {
        RemoteGitWrite write;
        write.action = action;
        g.box.services->remoteWrites->record(write);
    }
    const auto answer = g.box.request(Door::Admin, "GET", "/v1/remote-writes");
    ASSERT_EQ(answer.status, 200);
    std::vector<std::string> actions;
    for (const Json& entry : Json::parse(answer.body)) actions.push_back(entry.at("action").get<std::string>());
    EXPECT_EQ(actions, (std::vector<std::string>{"first", "second", "third"}));
}

// The feed's first call only fetches the cursor; a commit made with the git
// command line then wakes a waiting call, which names the repository.
TEST(GitRoutes, TheChangeFeedWakesOnACommitAndOnAnAgentNotice) {
    GitBox g;
    const auto first = g.box.request(Door::Device, "GET", "/v1/git/changes?repos=falcon,,heron");
    ASSERT_EQ(first.status, 200);
    const std::int64_t cursor = Json::parse(first.body).at("generation").get<std::int64_t>();
    EXPECT_TRUE(Json::parse(first.body).at("repos").empty());

    auto waiting = std::async(std::launch::async, [&] {
        return g.box.request(Door::Device, "GET",
                             "/v1/git/changes?repos=falcon,heron&wait=20000&after=" + std::to_string(cursor));
    });
    testing::git(g.repo, {"commit", "-q", "--allow-empty", "-m", "third"});
    const auto woke = waiting.get();
    ASSERT_EQ(woke.status, 200);
    const Json changes = Json::parse(woke.body);
    EXPECT_EQ(changes.at("repos"), Json::array({"falcon"}));
    const std::int64_t next = changes.at("generation").get<std::int64_t>();

    // A notice reaches the worktree that holds its path and wakes the feed too.
    auto again = std::async(std::launch::async, [&] {
        return g.box.request(Door::Device, "GET",
                             "/v1/git/changes?repos=falcon&wait=20000&after=" + std::to_string(next));
    });
    const auto notified = g.box.request(Door::Agent, "POST", "/v1/agents/notify",
                                        Json{{"path", (g.box.dir / "side").string()}, {"state", "done"}}.dump());
    ASSERT_EQ(notified.status, 200) << notified.body;
    EXPECT_EQ(Json::parse(notified.body).at("worktree"), "falcon--side");
    EXPECT_EQ(Json::parse(again.get().body).at("repos"), Json::array({"falcon"}));
    EXPECT_TRUE(g.box.services->signals->signal(canonicalPath((g.box.dir / "side").string())).has_value());
}

}  // namespace
}  // namespace tolvan

namespace tolvan {
namespace {

// A removed repository or folder must stop costing at once: its file list,
// its watcher's walks and its symbol table went on for minutes when only the
// idle sweep took them, and the storage report still listed the folder.
TEST(GitRoutes, RemovingARepoOrAFolderDropsItsIndexesAtOnce) {
    const struct {
        const char* what;
        const char* id;
        std::function<void(RunningBox&, const std::string&)> remove;
    } cases[] = {
        {"repo over the admin socket", "falcon",
         [](RunningBox& box, const std::string& id) {
             EXPECT_EQ(box.request(Door::Admin, "DELETE", "/v1/repos/" + id).status, 204);
         }},
        {"repo in process", "falcon",
         [](RunningBox& box, const std::string& id) { LocalGitClient{*box.services}.deleteRepo(id); }},
        {"folder over the admin socket", "notes",
         [](RunningBox& box, const std::string& id) {
             EXPECT_EQ(box.request(Door::Admin, "DELETE", "/v1/files/roots/" + id).status, 204);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GitBox g;
        std::filesystem::create_directories(g.box.dir / "notes");
        testing::writeText(g.box.dir / "notes" / "a.txt", "one\n");
        g.box.services->files->saveRoot({.id = "notes", .name = "Notes", .path = (g.box.dir / "notes").string()});
        const std::string id = c.id;
        std::vector<std::string> keys{id};
        if (id == "falcon") keys.push_back("falcon--side");
        for (const auto& key : keys) {
            g.box.services->files->access().findFiles(key, "a", 10);
            g.box.services->symbols->symbols(key, "a", 10);
        }
        g.box.services->symbols->index().waitForBuilds();
        auto held = [&] {
            std::set<std::string> out;
            for (const auto& usage : g.box.services->files->storage().indexUsage())
                if (usage.baseRoot() == id && (usage.isLoaded() || usage.cacheBytes > 0)) out.insert(usage.root);
            return out;
        };
        ASSERT_EQ(held(), std::set<std::string>(keys.begin(), keys.end()));

        c.remove(g.box, id);
        EXPECT_EQ(held(), std::set<std::string>{});
    }
}

}  // namespace
}  // namespace tolvan
