/*
 * Checks the notify command in stages: the parsing of its words, the request made from them, and
 * whole runs against a missing box, a dead socket file and a running box. Whole runs go through
 * notify(), which fixes the working folder and gathers status, output and errors in an Outcome.
 * The fixture's box shares its AgentSignals with the tests, so a delivered notice is checked by
 * the line printed and by what the box stored.
 */
#include "TolvanDaemon/cli/NotifyCommand.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/git/worktrees/AgentSignal.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanCore/workspace/AgentNotifyRequest.h"
#include "TolvanDaemon/base/AgentSignals.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/cli/TolvandCommandLine.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Routes.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using testing::RunningBox;
using testing::TempDir;

// No variable is set: the socket comes from --socket or --data.
std::optional<std::string> noEnvironment(const std::string&) { return std::nullopt; }

// The status starts at -1, which no test expects, so an Outcome that was never filled in cannot
// pass for a finished run.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// The working folder is an argument, not the process's own, so a relative worktree resolves the
// same wherever the tests run. The error text is copied out of the stream once the command has
// returned.
Outcome notify(const NotifyOptions& options, const SocketLookup::Environment& environment = noEnvironment) {
    Outcome run;
    std::ostringstream err;
    run.status = NotifyCommand::run(
        options, [&](const std::string& text) { run.out += text; }, err, environment,
        std::filesystem::path("/work/here"));
    run.err = err.str();
    return run;
}

TEST(NotifyCommandTest, ParsesItsOptionsAndRefusesOtherStates) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> status;  // none: the command is to run
        std::string errorPart;
    };
    const std::vector<Case> cases = {
        {{"notify", "--worktree", ".", "--state", "done"}, std::nullopt, ""},
        {{"notify", "--worktree", ".", "--state", "waiting", "--text", "tests pass"}, std::nullopt, ""},
        // A hook's configuration may append words of its own.
        {{"notify", "--worktree", ".", "--state", "working", "extra", "words"}, std::nullopt, ""},
        {{"notify", "--worktree", ".", "--state", "Done"}, 64, "--state is done, waiting or working"},
        {{"notify", "--worktree", ".", "--state", "finished"}, 64, "--state is done, waiting or working"},
        {{"notify", "--state", "done"}, 64, "--worktree"},
        {{"notify", "--worktree", "."}, 64, "--state"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments.back());
        TolvandCommandLine commandLine;
        std::ostringstream out;
        std::ostringstream err;
        // An empty optional means the words were accepted and the command is still to run; a value
        // is the exit status of a refusal. State names are matched with their case, so "Done" is
        // refused where "done" passes.
        EXPECT_EQ(commandLine.parse(test.arguments, out, err), test.status);
        EXPECT_NE(err.str().find(test.errorPart), std::string::npos) << err.str();
        if (!test.status) {
            EXPECT_TRUE(commandLine.notifyChosen());
        }
    }

    TolvandCommandLine commandLine;
    std::ostringstream out;
    std::ostringstream err;
    // Parsing keeps both places to look for the socket and does not choose between them. A text
    // that was not given stays nullopt, which differs from an empty one.
    ASSERT_EQ(
        commandLine.parse({"notify", "--worktree", "w", "--state", "done", "--socket", "/s", "--data", "/d"}, out, err),
        std::nullopt);
    EXPECT_EQ(commandLine.notifyOptions().socket, "/s");
    EXPECT_EQ(commandLine.notifyOptions().data, "/d");
    EXPECT_EQ(commandLine.notifyOptions().text, std::nullopt);

    // Without a command the box is still served.
    TolvandCommandLine serve;
    EXPECT_EQ(serve.parse({"--port", "7000"}, out, err), std::nullopt);
    EXPECT_FALSE(serve.notifyChosen());
}

TEST(NotifyCommandTest, SendsTheWorktreeAsAnAbsoluteStandardPath) {
    struct Case {
        std::string worktree;
        std::string path;
    };
    // A relative worktree is joined to the working folder and then reduced: "a/../b" becomes
    // /work/here/a/../b and then /work/here/b. An absolute one ignores the working folder, a
    // trailing slash is dropped, and "../.." climbs both levels to the root.
    const std::vector<Case> cases = {
        {".", "/work/here"},
        {"a/../b", "/work/here/b"},
        {"./sub//dir/", "/work/here/sub/dir"},
        {"/abs//x/./y/..", "/abs/x"},
        {"../..", "/"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.worktree);
        const AgentNotifyRequest request = NotifyCommand::makeRequest({.worktree = test.worktree, .state = "done"},
                                                                      std::filesystem::path("/work/here"));
        EXPECT_EQ(request.path, test.path);
        EXPECT_EQ(request.state, AgentSignal::State::Done);
    }

    // The text goes whole: the box keeps what its own limit allows.
    const std::string longText(250, 'x');
    const AgentNotifyRequest request = NotifyCommand::makeRequest(
        {.worktree = "/w", .state = "working", .text = longText}, std::filesystem::path("/"));
    EXPECT_EQ(request.text, longText);
    EXPECT_EQ(request.state, AgentSignal::State::Working);
}

TEST(NotifyCommandTest, SendsNothingWithoutABox) {
    TempDir dir;
    // With neither --socket nor a variable, the socket path comes from the data folder, as
    // sock/agent.sock below it. Nothing has created that file, so the run ends before a request is
    // made.
    const Outcome run = notify({.worktree = ".", .state = "done", .data = dir.path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tolvand notify: no box at " + (dir / "sock" / "agent.sock").string() +
                           " (tolvanbox is not running), nothing sent\n");
}

TEST(NotifyCommandTest, ReportsASocketFileNobodyListensOn) {
    TempDir dir;
    const std::string stale = (dir / "agent.sock").string();
    // An ordinary file stands in the socket's place. It exists, so the run gets past the "no box"
    // message of the test above and fails when it tries to connect.
    writeFileAtomically(stale, "");
    const Outcome run = notify({.worktree = ".", .state = "done", .socket = stale});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The client's own "unreachable" sentence, which names the socket.
    EXPECT_EQ(run.err.rfind("tolvand notify: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(stale), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("did not answer"), std::string::npos) << run.err;
}

// A box whose agent notices know one worktree, "feature" of the repository
// "app", in a folder of the test's own.
class NotifyBoxTest : public ::testing::Test {
protected:
    NotifyBoxTest() { std::filesystem::create_directories(dir / "repo-feature" / "src"); }

    // The order of these members matters. The box's worktree callback and the worktree path use
    // dir, and signals and agentSocket are taken from box, so each must come after what it uses.
    // Destruction runs backwards, so the box is gone before its folder.
    TempDir dir;
    RunningBox box{[this](Daemon::Listener, RouteGroup& v1, const DaemonServices& services) {
        registerAgentRoutes(v1, *services.signals, [this] {
            return std::vector<GitWorktree>{
                {.id = "app--feature", .repo = "app", .name = "feature", .path = (dir / "repo-feature").string()}};
        });
    }};
    AgentSignals& signals = *box.services->signals;
    std::string agentSocket = (box.dir / "sock" / "agent.sock").string();
    // The tests look signals up by this string. It is canonical because a temporary folder may be
    // reached through a symbolic link.
    std::string worktree = canonicalPath((dir / "repo-feature").string());
};

TEST_F(NotifyBoxTest, TheBoxKeepsTheSignal) {
    // The socket from the environment: --data then does not count.
    const auto environment = [this](const std::string& name) -> std::optional<std::string> {
        if (name == "TOLVAN_AGENT_SOCKET") return agentSocket;
        return std::nullopt;
    };
    // The path reduces to the src folder inside the worktree, yet the signal is found under the
    // worktree itself. The spaces around the text are gone by the time it is stored.
    const Outcome waiting = notify(
        {.worktree = worktree + "/src/..//src", .state = "waiting", .text = "  tests pass  ", .data = "/nowhere"},
        environment);
    EXPECT_EQ(waiting.status, 0) << waiting.err;
    EXPECT_EQ(waiting.out, "feature: waiting\n");
    EXPECT_EQ(waiting.err, "");
    const std::optional<AgentSignal> kept = signals.signal(worktree);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->state, AgentSignal::State::Waiting);
    EXPECT_EQ(kept->text, "tests pass");

    const Outcome working = notify({.worktree = worktree, .state = "working", .socket = agentSocket});
    EXPECT_EQ(working.status, 0) << working.err;
    EXPECT_EQ(working.out, "feature: working\n");
    // A working notice leaves no signal to show: the waiting one stored above is gone after it.
    EXPECT_FALSE(signals.signal(worktree));
}

TEST_F(NotifyBoxTest, PrintsTheBoxsRefusal) {
    // A sibling of repo-feature, so it lies in the test's folder but below no worktree the box
    // knows.
    const std::string outside = dir.path().string() + "/elsewhere";
    const Outcome run = notify({.worktree = outside, .state = "done", .socket = agentSocket});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tolvand notify: " + outside +
                           " is in no worktree of a repo this box has: add the repo in tolvanbox first\n");
}

}  // namespace
}  // namespace tolvan
