/*
 * Sends agent notices over HTTP to a running box and checks both the answer and what AgentSignals
 * holds afterwards. A notice names a path; the route looks for the worktree that contains it and
 * stores or clears the signal under that worktree's folder. WorktreeBox registers the route with a
 * fixed list of worktrees, while the last test uses the box's own routes to see which doors offer
 * it.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/AgentNotifyRequest.h"
#include "TolvanDaemon/base/AgentSignals.h"
#include "TolvanDaemon/routes/Routes.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"

namespace tolvan {
namespace {

using testing::errorMessage;

using testing::RunningBox;
using Door = RunningBox::Door;
namespace fs = std::filesystem;

// An empty text leaves the key out of the body altogether instead of sending an empty string.
std::string notice(const std::string& path, const std::string& state, const std::string& text = "") {
    Json body{{"path", path}, {"state", state}};
    if (!text.empty()) body["text"] = text;
    return body.dump();
}

// Worktrees in the data folder: "app" (main checkout), "app/nested" (a
// worktree inside it), "ap" (whose name is a prefix of "app's") and a link
// "link" to "app". The notice routes see exactly these worktrees.
struct WorktreeBox {
    WorktreeBox()
        : box([this](Daemon::Listener listener, RouteGroup& v1, const DaemonServices& services) {
              if (listener == Daemon::Listener::Tcp) return;
              // The callback returns the list as it stands when called, so the constructor can
              // fill it after the box is built, as long as that happens before the first request.
              registerAgentRoutes(v1, *services.signals, [this] { return worktrees; });
          }) {
        // Resolved first, so that a link in the temporary folder's own path cannot make the paths
        // below differ from the resolved ones.
        root = canonicalPath(box.dir.path().string());
        fs::create_directories(root + "/app/nested/src");
        fs::create_directories(root + "/app/src");
        fs::create_directories(root + "/ap");
        fs::create_directory_symlink(root + "/app", root + "/link");
        // The nested worktree is listed through the link although the test asks for it under
        // /app/nested; the two match only when links are resolved on both sides.
        worktrees = {
            GitWorktree{.id = "app", .repo = "app", .name = "app", .path = root + "/app", .isMain = true},
            GitWorktree{.id = "app--nested", .repo = "app", .name = "nested", .path = root + "/link/nested"},
            GitWorktree{.id = "ap", .repo = "ap", .name = "ap", .path = root + "/ap"},
        };
    }
    RunningBox box;
    std::string root;
    std::vector<GitWorktree> worktrees;
};

// The path /app/nested/src lies in both "app" and "app--nested", and the longer folder must win.
// Files such as main.cpp are never created, so the lookup has to work for paths that do not exist.
TEST(AgentRoutes, ANoticeFindsTheDeepestWorktreeHoldingItsPath) {
    WorktreeBox w;
    struct Case {
        const char* name;
        std::string path;
        std::string worktree;
    } cases[] = {
        {"the worktree folder itself", w.root + "/app", "app"},
        {"a file deep inside", w.root + "/app/src/main.cpp", "app"},
        {"a nested worktree wins", w.root + "/app/nested/src", "app--nested"},
        {"through a link", w.root + "/link/src", "app"},
        {"a prefix without a slash is another folder", w.root + "/ap/x", "ap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = w.box.request(Door::Agent, "POST", "/v1/agents/notify", notice(c.path, "waiting"));
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(decodeJson<AgentNotifyResult>(answer.body).worktree, c.worktree);
    }
}

TEST(AgentRoutes, SignalsAreStoredUntilTheAgentWorksAgain) {
    WorktreeBox w;
    AgentSignals& signals = *w.box.services->signals;
    const std::string app = w.root + "/app";

    auto waiting = w.box.request(Door::Agent, "POST", "/v1/agents/notify", notice(app + "/src", "waiting", " why? "));
    ASSERT_EQ(waiting.status, 200) << waiting.body;
    EXPECT_EQ(parseJson(waiting.body), (Json{{"worktree", "app"}, {"name", "app"}, {"state", "waiting"}}));
    // The notice named /app/src, but the signal is found under the worktree's folder. The spaces
    // around its text are gone.
    ASSERT_TRUE(signals.signal(app));
    EXPECT_EQ(signals.signal(app)->text, "why?");

    auto done = w.box.request(Door::Admin, "POST", "/v1/agents/notify", notice(app, "done"));
    ASSERT_EQ(done.status, 200);
    EXPECT_EQ(signals.signal(app)->state, AgentSignal::State::Done);
    // A new signal replaces the old one whole: "done" came without a text, so the earlier "why?"
    // must not linger.
    EXPECT_EQ(signals.signal(app)->text, std::nullopt);

    auto working = w.box.request(Door::Agent, "POST", "/v1/agents/notify", notice(app, "working"));
    ASSERT_EQ(working.status, 200);
    EXPECT_EQ(parseJson(working.body)["state"], "working");
    // "working" is answered like the other states but stored as nothing: it removes the signal
    // that was there.
    EXPECT_FALSE(signals.signal(app));
}

TEST(AgentRoutes, RefusedNoticesStoreNothing) {
    WorktreeBox w;
    const std::string shape = R"(a signal is {"path": "<worktree>", "state": "done|waiting|working", "text": "…"})";
    // The detour through ".." shows that the message repeats the path as it was sent, not in its
    // resolved form.
    const std::string outside = w.root + "/elsewhere/../elsewhere";
    struct Case {
        const char* name;
        std::string body;
        int status;
        std::string message;
    } cases[] = {
        {"a state in capitals", notice(w.root + "/app", "Done"), 400, shape},
        {"no state", Json{{"path", w.root + "/app"}}.dump(), 400, shape},
        {"no path", Json{{"state", "done"}}.dump(), 400, shape},
        {"not JSON", "done", 400, shape},
        {"a path in no worktree, named as sent", notice(outside, "done"), 404,
         outside + " is in no worktree of a repo this box has: add the repo in tolvanbox first"},
        {"a body over 8192 bytes", notice(w.root + "/app", "done", std::string(9000, 'x')), 413, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = w.box.request(Door::Agent, "POST", "/v1/agents/notify", c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        // An empty message in the table means that only the status is compared, as for the 413.
        if (!c.message.empty()) {
            EXPECT_EQ(errorMessage(answer), c.message);
        }
    }
    // Several of the refused bodies name this very worktree, so a signal stored before the refusal
    // would be found here.
    EXPECT_FALSE(w.box.services->signals->signal(w.root + "/app"));
}

TEST(AgentRoutes, TheNoticeIsOnTheSocketsOnly) {
    RunningBox box;  // the box's own route families
    const std::string path = box.dir.path().string();
    auto onTcp = box.request(Door::Device, "POST", "/v1/agents/notify", notice(path, "done"));
    EXPECT_EQ(onTcp.status, 404);
    // The empty body tells this 404 from the one below: over TCP there is no such route, whereas
    // on the sockets the route itself answers and explains.
    EXPECT_EQ(onTcp.body, "");
    // On the sockets the route answers; without repositories no path is in a
    // worktree.
    for (Door door : {Door::Admin, Door::Agent}) {
        SCOPED_TRACE(testing::doorName(door));
        auto answer = box.request(door, "POST", "/v1/agents/notify", notice(path, "done"));
        EXPECT_EQ(answer.status, 404);
        EXPECT_EQ(errorMessage(answer),
                  path + " is in no worktree of a repo this box has: add the repo in tolvanbox first");
    }
}

}  // namespace
}  // namespace tolvan
