/*
 * Checks the shell routes with real commands run by /bin/sh in folders of a temporary box. One
 * test makes the same calls in process and over the admin socket and compares the answers as text.
 * The others go through the doors over HTTP to see which callers may start, poll, stop or list
 * runs, and what the log of remote writes keeps. Each test builds its own ShellRoutesBox, which
 * joins the plain shell, the running box, two projects and the two clients, so logs and recent
 * commands do not carry over.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/shell/ShellStatus.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/base/RemoteWriteLog.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanDaemon/routes/ShellGate.h"
#include "TolvanDaemon/shell/ShellService.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/Outcome.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;
using testing::RunningBox;
using Door = RunningBox::Door;

// Runs take the login shell from $SHELL: a plain one keeps them quick where
// the user's profile is slow to read.
class PlainLoginShell {
public:
    PlainLoginShell() {
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("SHELL")) old_ = old;
        ::setenv("SHELL", "/bin/sh", 1);
    }
    ~PlainLoginShell() {
        // A variable that was not set before is removed again, not left behind as an empty one.
        if (old_) ::setenv("SHELL", old_->c_str(), 1);
        else ::unsetenv("SHELL");
    }
    // A copy would put the old value back a second time, perhaps while the original is still in
    // use.
    PlainLoginShell(const PlainLoginShell&) = delete;
    PlainLoginShell& operator=(const PlainLoginShell&) = delete;

private:
    // Empty when SHELL was not set at all, which is not the same as set to an empty text.
    std::optional<std::string> old_;
};

// A box whose project "shared" lets other devices run commands in root
// "app", while project "private" keeps them out of root "secret".
struct ShellRoutesBox {
    ShellRoutesBox()
        : shell(), box({}, [](const std::filesystem::path& data) {
              // The two projects differ in their trailing flags: "shared" sets the last one, which
              // opens it to other devices, and "private" leaves the flags at their defaults.
              const std::vector<Project> projects = {
                  Project::make("shared", "Shared", {}, {"app"}, {}, false, false, true),
                  Project::make("private", "Private", {}, {"secret"}, {}),
              };
              // Written in the prepare step, so the file is there before the services are built.
              writeFileAtomically(data / "projects.json", encodeJson(projects, false));
          }) {
        // The .git folder really exists, so the case that asks to run in it is not refused merely
        // because the folder is missing.
        std::filesystem::create_directories(box.dir / "roots" / "app" / ".git");
        std::filesystem::create_directories(box.dir / "roots" / "secret");
        // Only the two roots are known; another id, such as "nope", finds no folder. The function
        // holds a pointer to this object, which therefore has to stay where it was built.
        box.services->shell->setRootLookup([this](const std::string& id) -> std::optional<std::filesystem::path> {
            if (id == "app" || id == "secret") return box.dir / "roots" / id;
            return std::nullopt;
        });
    }

    // Starts a command through a door and answers the run's id.
    Uuid start(Door door, const std::string& root, const std::string& command) {
        const auto answer = box.request(door, "POST", "/v1/shell/runs",
                                        encodeJson(ShellRunRequest{.root = root, .command = command}, false));
        // Expected, not asserted: gtest's ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_EQ(answer.status, 200) << answer.body;
        return decodeJson<ShellStatus>(answer.body).id;
    }

    std::vector<RemoteGitWrite> logged() const { return box.services->remoteWrites->entries(); }

    // Declared before the box, so SHELL is changed before the daemon's thread starts and put back
    // only after the box has stopped.
    PlainLoginShell shell;
    RunningBox box;
    LocalClient local{*box.services};
    std::unique_ptr<RemoteClient> admin = socketClient((box.dir / "sock" / "tolvand.sock").string());
};

// A run followed to its end, as text that does not depend on its id or time.
std::string followed(TolvanClient& client, const ShellRunRequest& request) {
    const ShellStatus started = client.startShellRun(request);
    std::string text =
        started.command + " in " + started.dir.value_or(".") + ", " + std::to_string(started.timeout) + " s:";
    std::int64_t next = 0;
    // The count keeps a run that never ends from hanging the test: 20 polls of 2000 ms come to
    // about 40 seconds.
    for (int i = 0; i < 20; ++i) {
        const ShellPoll poll = client.pollShellRun(started.id, next, 2000ms);
        // Lines are added before the status is checked, so output that arrives together with the
        // end of the run is kept. An exclamation mark sets error output apart.
        for (const ShellLine& line : poll.lines) text += (line.err ? " !" : " ") + line.text;
        // The next poll starts where this one ended, so no line is added twice.
        next = poll.next;
        if (!poll.status.isRunning()) return text + " -> " + poll.status.summary();
    }
    return text + " -> still running";
}

TEST(ShellRoutes, InProcessAndOverTheSocketAnswerAlike) {
    ShellRoutesBox box;
    // The first case runs in this folder, so it has to exist.
    std::filesystem::create_directories(box.box.dir / "roots" / "app" / "web");
    // Made once and used on both roads, so the answers can be equal even where the text names the
    // id.
    const Uuid unknown = Uuid::random();
    struct Case {
        const char* name;
        std::function<std::string(TolvanClient&)> call;
    };
    const std::vector<Case> cases = {
        {"a run followed to its end",
         [](TolvanClient& c) {
             return testing::outcome([&] {
                 return followed(c, {.root = "app", .dir = "web", .command = " echo hi; echo oops >&2; exit 2 "});
             });
         }},
        {"a blank command",
         [](TolvanClient& c) {
             return testing::outcome([&] { return c.startShellRun({.root = "app", .command = "\n "}); });
         }},
        {"an oversized command",
         [](TolvanClient& c) {
             return testing::outcome(
                 [&] { return c.startShellRun({.root = "app", .command = std::string(16385, 'x')}); });
         }},
        {"an unknown root",
         [](TolvanClient& c) {
             return testing::outcome([&] { return c.startShellRun({.root = "nope", .command = "ls"}); });
         }},
        {"a git folder",
         [](TolvanClient& c) {
             return testing::outcome([&] { return c.startShellRun({.root = "app", .dir = ".git", .command = "ls"}); });
         }},
        {"a folder up",
         [](TolvanClient& c) {
             return testing::outcome([&] { return c.startShellRun({.root = "app", .dir = "../x", .command = "ls"}); });
         }},
        {"poll an unknown run",
         [&](TolvanClient& c) { return testing::outcome([&] { return c.pollShellRun(unknown, 0, 0ms); }); }},
        {"stop an unknown run", [&](TolvanClient& c) { return testing::outcome([&] { c.stopShellRun(unknown); }); }},
        {"stop a finished run, then poll it",
         [](TolvanClient& c) {
             return testing::outcome([&] {
                 const ShellStatus run = c.startShellRun({.root = "app", .command = "true"});
                 // Waits for the end, so that the stop below meets a finished run and not one
                 // still going.
                 while (c.pollShellRun(run.id, 0, 2000ms).status.isRunning()) {}
                 c.stopShellRun(run.id);
                 return c.pollShellRun(run.id, 0, 0ms);
             });
         }},
        {"recent commands with empty pieces",
         [](TolvanClient& c) { return testing::outcome([&] {
                                   // Empty pieces stand among the ids on purpose. The runs of the
                                   // cases above have filled the list for "app", and nothing is
                                   // started between the two calls, so both see the same commands.
                                   return c.shellRecent({"", "app", "", "secret"});
                               }); }},
        {"recent commands of no roots",
         [](TolvanClient& c) { return testing::outcome([&] { return c.shellRecent({}); }); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string inProcess = test.call(box.local);
        // No fixed answer is written down here: the case fails only when the two roads differ, not
        // when both change together.
        EXPECT_EQ(inProcess, test.call(*box.admin));
    }
    // Both roads ran as this computer: nothing reached the log.
    EXPECT_TRUE(box.logged().empty());
}

TEST(ShellRoutes, OtherDevicesPassTheShellGate) {
    ShellRoutesBox box;
    const auto post = [&](Door door, const std::string& root) {
        // The long sleep keeps every accepted run alive through the checks, so that it still
        // counts towards the device's limit.
        return box.box.request(door, "POST", "/v1/shell/runs",
                               encodeJson(ShellRunRequest{.root = root, .command = "sleep 100"}, false));
    };

    const auto refused = post(Door::Device, "secret");
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(testing::errorMessage(refused), kShellCommandsOff);
    // Asserted, because the lines below read the first entry. A refused start is logged too.
    ASSERT_EQ(box.logged().size(), 1u);
    EXPECT_EQ(box.logged()[0].outcome, RemoteGitWrite::Outcome::Refused);
    EXPECT_EQ(box.logged()[0].action, "shell command");
    EXPECT_EQ(box.logged()[0].checkout, "secret");

    // A device runs four at once in a project that lets it; the fifth is refused.
    std::vector<Uuid> runs;
    // start() expects a 200 from each, so all four are accepted before the fifth is tried.
    for (int i = 0; i < 4; ++i) runs.push_back(box.start(Door::Device, "app", "sleep 100"));
    const auto fifth = post(Door::Device, "app");
    // A 400 and not a 403: the gate let the device in, and the limit on running commands stopped
    // it. The log keeps the two apart as Failed and Refused.
    EXPECT_EQ(fifth.status, 400);
    EXPECT_EQ(testing::errorMessage(fifth),
              "4 commands from this device are running on the box already: wait for one or stop it");
    EXPECT_EQ(box.logged()[0].outcome, RemoteGitWrite::Outcome::Failed);  // newest first
    EXPECT_EQ(box.logged()[1].outcome, RemoteGitWrite::Outcome::Done);
    EXPECT_EQ(box.logged()[1].from, "Pad (127.0.0.1)");
    // This computer is not limited by what devices run.
    const Uuid secretRun = box.start(Door::Admin, "secret", "echo private");
    // One refused, four done and one failed make six; the run started by this computer added
    // nothing.
    EXPECT_EQ(box.logged().size(), 6u);

    const std::string secretPath = "/v1/shell/runs/" + secretRun.text();
    const std::string appPath = "/v1/shell/runs/" + runs[0].text();
    // The gate goes by the project of the run's root. Polling an unknown run is 404, but stopping
    // one is 204, as there is nothing left to stop. Values such as after=x or wait=-5 do not make
    // a poll fail. The run in "app" is stopped only in the last case, so the polls before it find
    // it running.
    const struct Case {
        const char* name;
        Door door;
        const char* method;
        std::string target;
        int status;
    } cases[] = {
        {"a device polls a run of a private project", Door::Device, "GET", secretPath + "?wait=0", 403},
        {"a device stops a run of a private project", Door::Device, "DELETE", secretPath, 403},
        {"the agent socket polls it", Door::Agent, "GET", secretPath, 403},
        {"this computer polls it", Door::Admin, "GET", secretPath + "?after=x&wait=-5", 200},
        {"a device polls a shared run", Door::Device, "GET", appPath + "?wait=-1", 200},
        {"the agent socket polls a shared run", Door::Agent, "GET", appPath, 200},
        {"the agent socket cannot start", Door::Agent, "POST", "/v1/shell/runs", 403},
        {"the agent socket cannot stop", Door::Agent, "DELETE", appPath, 403},
        {"a device polls an unknown run", Door::Device, "GET", "/v1/shell/runs/" + Uuid::random().text(), 404},
        {"a device stops an unknown run", Door::Device, "DELETE", "/v1/shell/runs/" + Uuid::random().text(), 204},
        {"a poll of no run id", Door::Device, "GET", "/v1/shell/runs/xyz", 400},
        {"a stop of no run id", Door::Admin, "DELETE", "/v1/shell/runs/xyz", 400},
        {"a device stops its own run", Door::Device, "DELETE", appPath, 204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No body is sent in any case, so the agent's refused start does not depend on what it
        // asked to run.
        const auto answer = box.box.request(c.door, c.method, c.target);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        // The wording is checked for devices only; the agent socket's 403 is compared by status
        // alone.
        if (c.status == 403 && c.door == Door::Device) {
            EXPECT_EQ(testing::errorMessage(answer), kShellCommandsOff);
        }
        if (c.status == 400) {
            EXPECT_EQ(testing::errorMessage(answer), "not a run id");
        }
    }
    // Reads and stops are gated but never logged.
    EXPECT_EQ(box.logged().size(), 6u);
}

TEST(ShellRoutes, RecentCommandsKeepOnlyRootsOpenToTheCaller) {
    ShellRoutesBox box;
    // The order of the two starts matters, since the expected lists below have the newest command
    // first. The runs are not waited for: only the command's text is compared.
    box.local.startShellRun({.root = "app", .command = "make"});
    box.local.startShellRun({.root = "secret", .command = "cat notes"});
    const auto recent = [&](Door door, const std::string& query) {
        const auto answer = box.box.request(door, "GET", "/v1/shell/recent" + query);
        EXPECT_EQ(answer.status, 200) << answer.body;
        std::vector<std::string> commands;
        for (const auto& entry : decodeJson<std::vector<ShellRecentEntry>>(answer.body))
            commands.push_back(entry.command);
        return commands;
    };
    using Commands = std::vector<std::string>;
    // Empty pieces between the commas are skipped, and the answer is ordered by time, not by the
    // order of the roots.
    EXPECT_EQ(recent(Door::Admin, "?roots=,app,,secret,"), (Commands{"cat notes", "make"}));
    // A root that is closed to the caller is left out silently: the answer is still a 200, with
    // the commands of the other root.
    EXPECT_EQ(recent(Door::Device, "?roots=,app,,secret,"), (Commands{"make"}));
    EXPECT_EQ(recent(Door::Agent, "?roots=secret,app"), (Commands{"make"}));
    // Naming no roots gives an empty list, not the commands of every open root.
    EXPECT_EQ(recent(Door::Device, ""), Commands{});
}

}  // namespace
}  // namespace tolvan
