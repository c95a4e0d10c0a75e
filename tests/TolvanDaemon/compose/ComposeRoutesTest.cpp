/*
 * Sends compose requests to a running box through its Admin, Agent and Device doors and checks who
 * gets a stack, who is refused and in which words. ComposeRoutesBox ties a scripted docker to the
 * box and also holds a LocalComposeClient over the same services, so one request can be made both
 * over a socket and in process. The first test runs its cases in table order against one box,
 * because the write log it reads at the end depends on that order. The second compares the two
 * ways of asking, for answers and for errors.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/client/RemoteConnection.h"
#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/base/RemoteWriteLog.h"
#include "TolvanDaemon/client/local/LocalComposeClient.h"
#include "TolvanDaemon/compose/ComposeService.h"
#include "tests/TolvanDaemon/compose/FakeDocker.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::FakeDocker;
using testing::RunningBox;
using Door = RunningBox::Door;

// Compared whole, so any change of wording in the refusal must be made here too. Reading the stack
// and acting on it are refused with this same text.
constexpr const char* kShellOff =
    "shell commands from other devices are off for this project: on the computer, Settings → Projects → Shell Commands";

// The box's compose service reads TOLVAN_DOCKER when the services are built.
class DockerVariable {
public:
    // Copies the old value into a string before setenv runs, since the pointer from getenv may not
    // survive a change of the environment.
    explicit DockerVariable(const std::string& path) {
        if (const char* old = std::getenv("TOLVAN_DOCKER")) old_ = old;
        ::setenv("TOLVAN_DOCKER", path.c_str(), 1);
    }
    // Puts the environment back for later tests in the same process. A variable that was unset is
    // removed, not left as an empty string.
    ~DockerVariable() {
        if (old_) {
            ::setenv("TOLVAN_DOCKER", old_->c_str(), 1);
        } else {
            ::unsetenv("TOLVAN_DOCKER");
        }
    }

private:
    // Empty when the variable was unset, which differs from a variable set to "".
    std::optional<std::string> old_;
};

// A running box whose roots are "shop" (shell commands from other devices
// on) and "docs" (off), both with a compose file, and a fake docker.
struct ComposeRoutesBox {
    // The box is built in the initializer list, with its projects written by the callback. The
    // roots and the docker answers are set in the body, before a test can send its first request.
    ComposeRoutesBox()
        : variable(docker.path()),
          box({},
              [](const fs::path& data) {
                  // The two projects differ in the last flag, the shell switch: true for shop,
                  // false for docs. The device cases below rest on that difference.
                  const std::vector<Project> projects = {
                      Project::make("p1", "Shop", {}, {"shop"}, {}, false, false, true),
                      Project::make("p2", "Docs", {}, {"docs"}, {}, false, false, false)};
                  // The stream is a temporary, so the file is flushed and closed before the
                  // callback returns.
                  std::ofstream(data / "projects.json") << encodeJson(projects);
              }),
          local(*box.services) {
        const fs::path root = fs::canonical(box.dir.path());
        for (const char* name : {"shop", "docs"}) {
            fs::create_directories(root / name);
            std::ofstream(root / name / "compose.yaml") << "services:\n  web:\n    image: nginx\n";
        }
        // Captures the root by value because the service calls this after the constructor's local
        // is gone. An id other than the two gives nullopt, which the route turns into the 404 "no
        // root nope on this box".
        box.services->compose->useRoots([root](const std::string& id) -> std::optional<fs::path> {
            if (id == "shop" || id == "docs") return root / id;
            return std::nullopt;
        });
        // This answer also serves the status that follows an action, so a successful restart
        // returns a stack with web in it.
        docker.answer("ps", testing::psLine("web", "running", "", 0, 8080, 80));
        docker.answer("restart", "");
    }
    // The order of these members matters, since they are built from top to bottom: the variable
    // needs docker's path, the box reads the variable while its services are built, and the local
    // client needs those services. They are destroyed in reverse, so the box is gone before the
    // variable is restored.
    FakeDocker docker;
    DockerVariable variable;
    RunningBox box;
    LocalComposeClient local;
};

// Joins the text without escaping, so neither argument may hold a quote or a backslash.
// actionBody("shop", "stop") gives {"root":"shop","service":"web","verb":"stop"}.
std::string actionBody(const std::string& root, const std::string& verb) {
    return R"({"root":")" + root + R"(","service":"web","verb":")" + verb + R"("})";
}

TEST(ComposeRoutes, GatesEachCallerAsItsDoorAllows) {
    ComposeRoutesBox b;
    // The rows also fix the order of the checks: an agent gets 400 when the root is empty but 403
    // when it names shop, so the root is looked at before the door. "Restart" with a capital is
    // refused, so verbs are case-sensitive.
    const struct {
        const char* name;
        Door door;
        const char* method;
        std::string target;
        std::string body;
        int status;
        std::string message;  // of a refusal
    } cases[] = {
        {"no root", Door::Admin, "GET", "/v1/compose", "", 400, "which root ? ?root="},
        {"empty root from an agent", Door::Agent, "GET", "/v1/compose?root=", "", 400, "which root ? ?root="},
        {"no root from a device", Door::Device, "GET", "/v1/compose", "", 400, "which root ? ?root="},
        {"an agent", Door::Agent, "GET", "/v1/compose?root=shop", "", 403,
         "the compose stack is not on the agent socket"},
        {"a device, switch off", Door::Device, "GET", "/v1/compose?root=docs", "", 403, kShellOff},
        {"a device, switch on", Door::Device, "GET", "/v1/compose?root=shop", "", 200, ""},
        {"this computer, switch off", Door::Admin, "GET", "/v1/compose?root=docs", "", 200, ""},
        {"an unknown root", Door::Admin, "GET", "/v1/compose?root=nope", "", 404, "no root nope on this box"},
        {"an action from an agent", Door::Agent, "POST", "/v1/compose/action", actionBody("shop", "restart"), 403, ""},
        {"an action from a device, switch off", Door::Device, "POST", "/v1/compose/action",
         actionBody("docs", "restart"), 403, kShellOff},
        {"an action from a device, switch on", Door::Device, "POST", "/v1/compose/action",
         actionBody("shop", "restart"), 200, ""},
        {"an action on this computer", Door::Admin, "POST", "/v1/compose/action", actionBody("docs", "restart"), 200,
         ""},
        {"an unknown verb", Door::Admin, "POST", "/v1/compose/action", actionBody("shop", "Restart"), 400, ""},
    };
    // Keep the device's docs action before its shop action, as the log checks below depend on it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = b.box.request(c.door, c.method, c.target, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        // An empty message in a row means that only the status is checked.
        if (!c.message.empty()) {
            EXPECT_EQ(testing::errorMessage(answer), c.message);
        }
        // Both routes answer 200 with a ComposeStatus, so one check fits reads and actions. at(0)
        // throws on an empty list, which fails the test instead of reading past the end.
        if (c.status == 200) {
            EXPECT_EQ(decodeJson<ComposeStatus>(answer.body).services.at(0).name, "web");
        }
    }

    // Every action from a device is in the log, refused or done.
    const auto writes = b.box.services->remoteWrites->entries();
    // Of the five valid action rows only the two from a device are logged, and no read is. The
    // newest entry comes first: shop ran after docs, yet it is at index 0. The assertion stops the
    // test before a short list is indexed.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].action, "compose restart web");
    EXPECT_EQ(writes[0].checkout, "shop");
    EXPECT_EQ(writes[0].outcome, RemoteGitWrite::Outcome::Done);
    EXPECT_EQ(writes[1].checkout, "docs");
    EXPECT_EQ(writes[1].outcome, RemoteGitWrite::Outcome::Refused);
}

TEST(ComposeRoutes, TheInProcessClientAnswersAsTheAdminSocket) {
    ComposeRoutesBox b;
    const auto viaSocket = b.box.request(Door::Admin, "GET", "/v1/compose?root=shop");
    ASSERT_EQ(viaSocket.status, 200);
    // Compares the encoded text and not the decoded values, so a field written differently by
    // either side shows up as well.
    EXPECT_EQ(viaSocket.body, encodeJson(b.local.composeStacks("shop")));

    const auto acted = b.box.request(Door::Admin, "POST", "/v1/compose/action", actionBody("shop", "restart"));
    ASSERT_EQ(acted.status, 200);
    EXPECT_EQ(acted.body, encodeJson(b.local.composeAction({"shop", "web", ComposeVerb::Restart})));

    // Refusals carry the same code and message.
    const struct {
        // Target and call must describe the same request, or the comparison below means nothing.
        std::string target;
        std::function<void()> call;
    } refusals[] = {
        {"/v1/compose?root=nope", [&] { b.local.composeStacks("nope"); }},
        {"/v1/compose?root=", [&] { b.local.composeStacks(""); }},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.target);
        const auto answer = b.box.request(Door::Admin, "GET", r.target);
        try {
            r.call();
            // ADD_FAILURE records the failure and goes on, so the catch below does not swallow it.
            ADD_FAILURE() << "no error";
        } catch (const APIError& e) {
            // What a RemoteClient makes of the socket's answer.
            const APIError remote = RemoteConnection::apiError(answer.body, answer.status);
            EXPECT_EQ(e.code, remote.code);
            EXPECT_EQ(e.message, remote.message);
        }
    }
    // Docker now exits with 1 and writes to standard error. The service puts the verb and the
    // service in front, which gives "stop web: no such service: web".
    b.docker.answer("stop", "", "no such service: web", 1);
    const auto failed = b.box.request(Door::Admin, "POST", "/v1/compose/action", actionBody("shop", "stop"));
    EXPECT_EQ(failed.status, 400);
    try {
        b.local.composeAction({"shop", "web", ComposeVerb::Stop});
        ADD_FAILURE() << "no error";
    } catch (const APIError& e) {
        // The literal text is checked as well as the socket's answer, since the two sides could
        // otherwise agree on a wrong message.
        EXPECT_EQ(e.message, "stop web: no such service: web");
        EXPECT_EQ(e.code, RemoteConnection::apiError(failed.body, failed.status).code);
        EXPECT_EQ(e.message, RemoteConnection::apiError(failed.body, failed.status).message);
    }
}

}  // namespace
}  // namespace tolvan
