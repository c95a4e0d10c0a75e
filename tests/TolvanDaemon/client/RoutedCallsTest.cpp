/*
 * Checks that the routed calls, which LocalClient inherits from its Routed bases, give the same
 * answers as its hand-written ones, in process and on one box. The main test runs each row twice,
 * picking the version with a flag, and compares the outcomes as text. A second test covers compose
 * calls by comparing LocalClient with the admin socket, and a third measures that a routed long
 * poll really waits. Rows share the box's state, so anything a row reads must be set up before it.
 */
#include "TolvanDaemon/client/local/RoutedCalls.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/db/library/RenderSnippetRequest.h"
#include "TolvanCore/db/library/RenderedSQL.h"
#include "TolvanCore/db/library/Snippet.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/Outcome.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;
using testing::outcome;
using testing::RunningBox;

// One box, reached in process by hand-written calls and by routed ones (the
// base's answer, called by its qualified name), and over its admin socket.
class RoutedCallsTest : public ::testing::Test {
protected:
    RoutedCallsTest() {
        // The project is saved first because the workspace is created in it.
        local.saveProject(Project::make("alpha", "Alpha", {}, {}, {}));
        workspace = local.createInvestigation({.title = "Orders", .project = "alpha"});
    }

    // First among the members, so that it outlives the two clients that depend on its services and
    // its socket.
    RunningBox box;
    LocalClient local{*box.services};
    std::unique_ptr<RemoteClient> remote = socketClient((box.dir / "sock" / "tolvand.sock").string());
    Investigation workspace;
};

// Every case is run twice: the area's own in-process call, then the routed
// answer of the same operation; both must leave the same outcome, refusals
// word for word. The order matters: each write is seen by the reads after it.
TEST_F(RoutedCallsTest, TheRoutedAnswerIsTheHandWrittenOne) {
    const Uuid unknown = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    // The SQL has a {{id}} placeholder, so the render row below has something to fill in.
    const Snippet snippet{.id = "orders", .name = "Orders", .sql = "select * from orders where id = {{id}}"};

    // The flag picks the version: false for the hand-written call, true for the routed one. Both
    // go to the same object, so only the path of the call differs.
    struct Case {
        const char* name;
        std::function<std::string(bool routed)> call;
    };
    // Saved before the table runs, so that the "snippets" row compares a list with an entry in it.
    local.saveSnippet(snippet);
    LocalClient& c = local;
    // A name qualified with its Routed base switches off virtual dispatch, so the base's version
    // runs even where LocalClient overrides it. Without the qualifier both arms would reach the
    // same function and the comparison would prove nothing. Rows that delete use unknown ids, so
    // the second run meets the same state as the first.
    const std::vector<Case> cases = {
        {"projects",
         [&](bool r) { return outcome([&] { return r ? c.RoutedWorkspaceClient::projects() : c.projects(); }); }},
        {"delete an unknown project",
         [&](bool r) {
             // Both arms return nothing, so the conditional is a plain statement here and outcome
             // reports success or the error text.
             return outcome([&] { r ? c.RoutedWorkspaceClient::deleteProject("nope") : c.deleteProject("nope"); });
         }},
        {"workspaces of an unknown project",
         [&](bool r) {
             return outcome(
                 [&] { return r ? c.RoutedWorkspaceClient::investigations("nope") : c.investigations("nope"); });
         }},
        {"a workspace",
         [&](bool r) {
             return outcome([&] {
                 return r ? c.RoutedWorkspaceClient::investigation(workspace.id) : c.investigation(workspace.id);
             });
         }},
        {"an unknown workspace",
         [&](bool r) {
             return outcome(
                 [&] { return r ? c.RoutedWorkspaceClient::investigation(unknown) : c.investigation(unknown); });
         }},
        {"delete an unknown workspace",
         [&](bool r) {
             return outcome(
                 [&] { r ? c.RoutedWorkspaceClient::deleteInvestigation(unknown) : c.deleteInvestigation(unknown); });
         }},
        {"recent list of an unknown project",
         [&](bool r) {
             return outcome([&] { return r ? c.RoutedWorkspaceClient::recent("nope") : c.recent("nope"); });
         }},
        {"storage rules out of range",
         [&](bool r) {
             // The rules are built once for both arms; cacheDays of 0 is the value out of range,
             // as 30 minutes also appears in rules meant to be accepted elsewhere in these tests.
             const StorageRules rules{.closedProjectMinutes = 30, .cacheDays = 0};
             return outcome(
                 [&] { return r ? c.RoutedWorkspaceClient::setStorageRules(rules) : c.setStorageRules(rules); });
         }},
        {"snippets",
         [&](bool r) { return outcome([&] { return r ? c.RoutedHistoryClient::snippets() : c.snippets(); }); }},
        {"render a snippet",
         [&](bool r) {
             // Gives id the value 7 for the {{id}} in the snippet's text, so both versions render
             // the same input.
             const RenderSnippetRequest request{.sql = snippet.sql, .values = {{"id", "7"}}};
             return outcome(
                 [&] { return r ? c.RoutedHistoryClient::renderSnippet(request) : c.renderSnippet(request); });
         }},
        {"delete an unknown snippet",
         [&](bool r) {
             return outcome([&] { r ? c.RoutedHistoryClient::deleteSnippet("nope") : c.deleteSnippet("nope"); });
         }},
        {"query history",
         [&](bool r) {
             return outcome([&] {
                 return r ? c.RoutedHistoryClient::history(std::nullopt, std::nullopt, 10)
                          : c.history(std::nullopt, std::nullopt, 10);
             });
         }},
        {"connections",
         [&](bool r) { return outcome([&] { return r ? c.RoutedDatabaseClient::connections() : c.connections(); }); }},
        {"file roots",
         [&](bool r) { return outcome([&] { return r ? c.RoutedFilesClient::fileRoots() : c.fileRoots(); }); }},
        {"delete an unknown file root",
         [&](bool r) {
             return outcome([&] { r ? c.RoutedFilesClient::deleteFileRoot("nope") : c.deleteFileRoot("nope"); });
         }},
        {"repositories", [&](bool r) { return outcome([&] { return r ? c.RoutedGitClient::repos() : c.repos(); }); }},
        {"an unknown repository's .env connection",
         [&](bool r) {
             return outcome([&] { return r ? c.RoutedGitClient::envConnection("nope") : c.envConnection("nope"); });
         }},
        {"git environment",
         [&](bool r) { return outcome([&] { return r ? c.RoutedGitClient::gitEnvironment() : c.gitEnvironment(); }); }},
    };

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The hand-written answer is taken first and serves as the expected value for the routed
        // one.
        const std::string handWritten = test.call(false);
        EXPECT_EQ(test.call(true), handWritten);
    }
}

// The compose area writes no call of its own: its operations are exactly the
// table's rows, their services and their routes, and still answer in process
// as the box's socket does.
TEST_F(RoutedCallsTest, AnAreaWithoutCallsOfItsOwnAnswersAsTheBoxDoes) {
    // Stops the build if the class still has a pure virtual function, that is, if some compose
    // operation has no implementation. A missing row is thus found before any test runs.
    static_assert(!std::is_abstract_v<RoutedComposeClient>);
    const ComposeActionRequest unknownRoot{.root = "nope", .service = "db"};
    struct Case {
        const char* name;
        std::function<std::string(TolvanClient&)> call;
    };
    const std::vector<Case> cases = {
        {"no root", [](TolvanClient& client) { return outcome([&] { return client.composeStacks(""); }); }},
        {"an unknown root", [](TolvanClient& client) { return outcome([&] { return client.composeStacks("nope"); }); }},
        {"an action in an unknown root",
         [&](TolvanClient& client) { return outcome([&] { return client.composeAction(unknownRoot); }); }},
    };
    // Here the two sides are LocalClient and the socket, since compose has no hand-written version
    // to compare with.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string inProcess = test.call(local);
        // All three rows are meant to be refused. Equality alone would also hold if both roads
        // returned the same empty success, so the text must contain an error as well.
        EXPECT_NE(inProcess.find("error"), std::string::npos) << inProcess;
        EXPECT_EQ(inProcess, test.call(*remote));
    }
}

// A long poll's route holds the request until a change or its time; in
// process the calling thread waits that long, and the route then answers
// what it has, as it would over the socket.
TEST_F(RoutedCallsTest, ALongPollIsHeldAndAnsweredInProcess) {
    // A wait of 0 ms fetches the present state at once, together with the generation that the next
    // call claims to have seen.
    const GitChanges now = local.RoutedGitClient::gitChanges({}, std::nullopt, 0ms);
    // The steady clock cannot be set back, so a change of the system time does not disturb the
    // measurement.
    const auto started = std::chrono::steady_clock::now();
    // The generation passed is the current one and nothing changes in the meantime, so the call
    // has no news and must use up its 50 ms. Passing nullopt again would not say that the state is
    // already known.
    const GitChanges later = local.RoutedGitClient::gitChanges({}, now.generation, 50ms);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
    // After the time runs out the answer is the unchanged state, generation included, and not an
    // error or an empty record.
    EXPECT_EQ(later, now);
}

}  // namespace
}  // namespace tolvan
