/*
 * Drives RemoteClient against a scripted loopback server and compares the requests that arrive,
 * and the results that come back, with fixed expectations. One large table covers the plain
 * operations with their paths, queries and JSON bodies. The later tests follow calls that treat a
 * status specially or keep state: conditional reads, the cached schema, routes an older box lacks
 * and the export into a file. Answers are used up in order, so a test scripts one for each request
 * the client will make, a version check included, and then reads the requests from finish().
 */
#include "TolvanCore/client/remote/RemoteClient.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/bundles/ConnectionBundle.h"
#include "TolvanCore/db/bundles/PasswordExport.h"
#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/db/library/Snippet.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/db/schema/TableDDL.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/export/ExportRequest.h"
#include "TolvanCore/export/ExportStats.h"
#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileHit.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/log/GitCommitDetail.h"
#include "TolvanCore/git/log/GitLogResponse.h"
#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanCore/git/status/GitPick.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/gitactions/GitDirtySwitch.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/query/CellValue.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanCore/workspace/AgentNotifyRequest.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "TolvanCore/write/WriteRequest.h"
#include "TolvanCore/write/WriteResult.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using testing::baseUrl;
using testing::failureOf;
using testing::LoopbackHttpServer;
using testing::ok;
using testing::ReceivedRequest;
using testing::requestLine;

bool hasField(const ReceivedRequest& request, const std::string& field) {
    // Matches a whole line of the head, so a longer value with the same beginning does not count.
    // The second half finds the last field, because the head is kept without its final line break.
    // Case matters, both in the name and in the value.
    return request.head.find("\r\n" + field + "\r\n") != std::string::npos || request.head.ends_with("\r\n" + field);
}

// Parsed from lower case, while the expected paths use the upper-case text below: the client
// writes ids in upper case whatever form they came in.
const Uuid kId = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
const std::string kIdText = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

// A record's wire text, so an answer decodes whatever the record's fields are.
template <class T>
std::string wire(const T& value) {
    return encodeJson(value);
}

TEST(RemoteClientEndpoints, EachOperationSendsItsRequest) {
    using Call = std::function<void(RemoteClient&)>;
    // One row for each call. The table is walked three times, to script the answers, to make the
    // calls and to compare the requests, and the rows are matched by position alone. A row must
    // therefore cause exactly one request.
    const struct Case {
        const char* name;
        // The returned value is dropped. A row passes this step if the call does not throw, so
        // results are checked by the later tests and not here.
        Call call;
        // Has to decode as the operation's result, hence a default record or an empty list.
        // Operations that return nothing get an empty text, "not json" or "<html>", which shows
        // that their answer is not parsed.
        std::string answer;  // body of a 200 answer
        // An id is escaped to stay a single path segment: "app/sub" becomes app%2Fsub and ".."
        // becomes %2E%2E, while the dots in "a/.." stay because the escaped slash already keeps
        // them from standing alone. Query values keep slashes and commas, as in path=src/a.c and
        // repos=a,b, but a space becomes %20 and a plus %2B. An unset filter is left out, an empty
        // one is kept as "author=", and clearing the whole history leaves a bare question mark.
        std::string line;    // the request line without " HTTP/1.1"
        // Unset means that neither a body nor a Content-Type is sent. That differs from "{}",
        // which popStash and freeMemory send as an empty record. Keys are in alphabetical order,
        // so the literals do not follow the order of the arguments.
        std::optional<std::string> body;
    } cases[] = {
        // Connections and databases
        {"connections", [](RemoteClient& c) { c.connections(); }, "[]", "GET /v1/connections", std::nullopt},
        {"save connection, id escaped whole",
         [](RemoteClient& c) {
             // The id travels twice: escaped in the path, where the space, slash and question mark
             // turn into %20, %2F and %3F, and unchanged inside the JSON body.
             SaveConnection save;
             save.connection.id = "main db/x?y";
             c.saveConnection(save);
         },
         wire(DBConnection{}), "PUT /v1/connections/main%20db%2Fx%3Fy",
         [] {
             // Built a second time and run on the spot, because the expected text needs the same
             // record and the call's own copy is local to its lambda.
             SaveConnection save;
             save.connection.id = "main db/x?y";
             return wire(save);
         }()},
        {"delete connection ignores the answer", [](RemoteClient& c) { c.deleteConnection(".."); }, "not json",
         "DELETE /v1/connections/%2E%2E", std::nullopt},
        {"import pasted text", [](RemoteClient& c) { c.importConnections("postgres://h/db"); },
         wire(ImportedConnection{}), "POST /v1/connections/import", "{\"text\":\"postgres://h/db\"}"},
        {"test saved connection posts no body", [](RemoteClient& c) { c.testSavedConnection("main"); },
         wire(ConnectionTest{}), "POST /v1/connections/main/test", std::nullopt},
        {"export connections",
         [](RemoteClient& c) { c.exportConnections(std::vector<std::string>{"a"}, PasswordExport::Encrypted, "pw"); },
         wire(ConnectionBundle{}), "POST /v1/connections/export",
         "{\"ids\":[\"a\"],\"passphrase\":\"pw\",\"passwords\":\"encrypted\"}"},
        {"server's create text of a table",
         [](RemoteClient& c) {
             // Just the connection id is part of the path. Schema and table go in the body, so the
             // backtick in the name needs no escaping for the URL.
             BrowseRequest table;
             table.schema = "shop";
             table.table = "odd`name";
             c.tableDDL("main db", table);
         },
         wire(TableDDL{}), "POST /v1/db/main%20db/ddl",
         [] {
             BrowseRequest table;
             table.schema = "shop";
             table.table = "odd`name";
             // The expectation comes from the same encoder the client uses, so this row checks
             // which record is sent, not how its keys are spelled.
             return wire(table);
         }()},
        {"query", [](RemoteClient& c) { c.query("main", QueryRequest{"select 1"}); }, wire(ResultPage{}),
         "POST /v1/db/main/query", wire(QueryRequest{"select 1"})},
        {"result page", [](RemoteClient& c) { c.resultPage(kId, 0, 200); }, wire(ResultPage{}),
         "GET /v1/db/results/" + kIdText + "?offset=0&limit=200", std::nullopt},
        {"result cell", [](RemoteClient& c) { c.resultCell(kId, 3, -1); }, wire(CellValue{}),
         "GET /v1/db/results/" + kIdText + "/cell?row=3&column=-1", std::nullopt},
        {"release result", [](RemoteClient& c) { c.releaseResult(kId); }, "", "DELETE /v1/db/results/" + kIdText,
         std::nullopt},
        {"write rows", [](RemoteClient& c) { c.writeRows("main", WriteRequest{}); }, wire(WriteResult{}),
         "POST /v1/db/main/write", wire(WriteRequest{})},
        // Projects, saved workspaces, recent items
        {"save project", [](RemoteClient& c) { c.saveProject(Project{"a/.."}); }, wire(Project{}),
         "PUT /v1/projects/a%2F..", wire(Project{"a/.."})},
        {"investigations of a project", [](RemoteClient& c) { c.investigations("p 1"); }, "[]",
         "GET /v1/investigations?project=p%201", std::nullopt},
        {"delete investigation", [](RemoteClient& c) { c.deleteInvestigation(kId); }, "",
         "DELETE /v1/investigations/" + kIdText, std::nullopt},
        {"set recent to nothing", [](RemoteClient& c) { c.setRecent({}, "p"); }, "[]", "PUT /v1/recent?project=p",
         "[]"},
        // Repositories and Git
        {"git environment", [](RemoteClient& c) { c.gitEnvironment(); }, wire(GitEnvironment{}), "GET /v1/git",
         std::nullopt},
        {"check git", [](RemoteClient& c) { c.checkGit(); }, wire(GitEnvironment{}), "GET /v1/git?check=1",
         std::nullopt},
        {"status of a worktree id with a slash", [](RemoteClient& c) { c.status("app/sub"); }, wire(GitStatus{}),
         "GET /v1/repos/app%2Fsub/status", std::nullopt},
        {"status escapes query and fragment", [](RemoteClient& c) { c.status("a #?%;"); }, wire(GitStatus{}),
         "GET /v1/repos/a%20%23%3F%25%3B/status", std::nullopt},
        {"trust", [](RemoteClient& c) { c.setTrust("r", true, "fp"); }, wire(GitRepo{}), "PUT /v1/repos/r/trust",
         "{\"fingerprint\":\"fp\",\"trust\":true}"},
        {"fetch without a flag", [](RemoteClient& c) { c.fetch("r"); }, wire(GitActionResult{}),
         "POST /v1/repos/r/fetch", "{}"},
        {"switch", [](RemoteClient& c) { c.switchBranch("r", "main", GitDirtySwitch::Stash, true, std::nullopt); },
         wire(GitActionResult{}), "POST /v1/repos/r/switch",
         "{\"branch\":\"main\",\"dirty\":\"stash\",\"leaveCommits\":true}"},
        {"pop stash sends an empty record", [](RemoteClient& c) { c.popStash("r", 2); }, wire(GitActionResult{}),
         "POST /v1/repos/r/stashes/2/pop", "{}"},
        {"pop a negative index", [](RemoteClient& c) { c.popStash("r", -1); }, wire(GitActionResult{}),
         "POST /v1/repos/r/stashes/-1/pop", "{}"},
        {"stash action", [](RemoteClient& c) { c.stashAction("r", 0, GitStashAction::Drop, "abc"); },
         wire(GitActionResult{}), "POST /v1/repos/r/stashes/0/drop", "{\"hash\":\"abc\"}"},
        {"stash drop without a hash sends an empty record",
         [](RemoteClient& c) { c.stashAction("r", 2, GitStashAction::Drop, std::nullopt); }, wire(GitActionResult{}),
         "POST /v1/repos/r/stashes/2/drop", "{}"},
        {"remotes", [](RemoteClient& c) { c.remotes("my-repo"); }, wire(GitRemoteInfo{}),
         "GET /v1/repos/my-repo/remotes", std::nullopt},
        {"ignored files of an id with a space", [](RemoteClient& c) { c.ignoredFiles("my repo"); },
         wire(GitIgnoredFiles{}), "GET /v1/repos/my%20repo/ignored", std::nullopt},
        {"create stash", [](RemoteClient& c) { c.createStash("r", std::nullopt, true); }, wire(GitActionResult{}),
         "POST /v1/repos/r/stashes", "{\"includeUntracked\":true}"},
        {"git changes wait in milliseconds",
         [](RemoteClient& c) {
             // The 25 seconds convert to 25000, as the wait is written in milliseconds. A wait of
             // 0 is still sent here, while the pairing poll drops the parameter when it is 0. The
             // unset generation leaves out "after".
             c.gitChanges({"a", "b"}, std::nullopt, std::chrono::seconds(25));
         },
         wire(GitChanges{}), "GET /v1/git/changes?repos=a,b&wait=25000", std::nullopt},
        {"git changes after a generation",
         [](RemoteClient& c) { c.gitChanges({"a"}, 7, std::chrono::milliseconds(0)); }, wire(GitChanges{}),
         "GET /v1/git/changes?after=7&repos=a&wait=0", std::nullopt},
        {"copy ignored", [](RemoteClient& c) { c.copyIgnored("r", {"x/.env"}); }, wire(GitCopyIgnoredResult{}),
         "POST /v1/repos/r/copy-ignored", "{\"paths\":[\"x/.env\"]}"},
        {"env connection", [](RemoteClient& c) { c.envConnection("r"); }, wire(ImportedConnection{}),
         "GET /v1/repos/r/env-connection", std::nullopt},
        {"commit", [](RemoteClient& c) { c.commit("r", "m", false, true); }, wire(GitActionResult{}),
         "POST /v1/repos/r/commit", "{\"amend\":false,\"message\":\"m\",\"push\":true}"},
        {"conflict", [](RemoteClient& c) { c.conflict("r", "a b.c"); }, wire(GitConflict{}),
         "GET /v1/repos/r/conflict?path=a%20b.c", std::nullopt},
        {"cherry-pick", [](RemoteClient& c) { c.applyCommit("r", GitPick::CherryPick, "abc"); },
         wire(GitActionResult{}), "POST /v1/repos/r/cherry-pick", "{\"hash\":\"abc\"}"},
        {"revert", [](RemoteClient& c) { c.applyCommit("r", GitPick::Revert, "abc"); }, wire(GitActionResult{}),
         "POST /v1/repos/r/revert", "{\"hash\":\"abc\"}"},
        {"remove worktree ignores the answer", [](RemoteClient& c) { c.removeWorktree("r", true); }, "<html>",
         "POST /v1/repos/r/remove", "{\"force\":true}"},
        {"delete branch", [](RemoteClient& c) { c.deleteBranch("r", "old", false); }, wire(GitActionResult{}),
         "POST /v1/repos/r/branches/delete", "{\"force\":false,\"name\":\"old\"}"},
        {"log with only a limit",
         [](RemoteClient& c) { c.log("r", std::nullopt, 500, std::nullopt, std::nullopt, std::nullopt); },
         wire(GitLogResponse{}), "GET /v1/repos/r/log?limit=500", std::nullopt},
        {"log with every filter, an empty author kept",
         [](RemoteClient& c) { c.log("r", "main", 5, "src/a.c", "fix bug", ""); }, wire(GitLogResponse{}),
         "GET /v1/repos/r/log?author=&limit=5&path=src/a.c&q=fix%20bug&ref=main", std::nullopt},
        {"log page after a commit",
         [](RemoteClient& c) { c.log("r", std::nullopt, 500, std::nullopt, std::nullopt, std::nullopt, 0, "abc123"); },
         wire(GitLogResponse{"HEAD", {}, 9000}), "GET /v1/repos/r/log?after=abc123&limit=500", std::nullopt},
        {"commit detail", [](RemoteClient& c) { c.commitDetail("r", "HEAD~1"); }, wire(GitCommitDetail{}),
         "GET /v1/repos/r/commits/HEAD~1", std::nullopt},
        {"diff", [](RemoteClient& c) { c.diff("r", std::nullopt, std::nullopt, false); }, wire(GitDiffSummary{}),
         "GET /v1/repos/r/diff?mergeBase=0", std::nullopt},
        {"diff files", [](RemoteClient& c) { c.diffFiles("r", std::nullopt, std::nullopt, false, GitDiffPart::Files); },
         wire(GitDiffSummary{}), "GET /v1/repos/r/diff?mergeBase=0&only=files", std::nullopt},
        {"file diff with an old path", [](RemoteClient& c) { c.fileDiff("r", "a", std::nullopt, true, "p", "o"); },
         wire(GitFileDiff{}), "GET /v1/repos/r/diff/file?from=a&mergeBase=1&oldPath=o&path=p", std::nullopt},
        // Files, symbols, packs, storage, compose
        {"list the top folder", [](RemoteClient& c) { c.listFiles("r", std::nullopt); }, "[]",
         "GET /v1/files/r/list?dir=", std::nullopt},
        {"find", [](RemoteClient& c) { c.findFiles("my root", std::nullopt, 50); }, "[]",
         "GET /v1/files/my%20root/find?limit=50", std::nullopt},
        {"scope with nothing set", [](RemoteClient& c) { c.setSearchScope("r", SearchScope{}); },
         wire(SearchScopeInfo{}), "PUT /v1/files/r/scope", "{}"},
        {"symbols with an empty query", [](RemoteClient& c) { c.symbols("r", "", 20); }, "[]",
         "GET /v1/files/r/symbols?limit=20&q=", std::nullopt},
        {"install packs ignores the answer",
         [](RemoteClient& c) {
             // The pack ids go out as one list. The scripted answer is an object with an unrelated
             // key, and the call must still succeed.
             c.installPack(InstallPacksRequest{{"a", "b"}});
         },
         "{\"whatever\":1}", "POST /v1/packs/install", "{\"ids\":[\"a\",\"b\"]}"},
        {"delete index", [](RemoteClient& c) { c.deleteIndex("r"); }, "", "DELETE /v1/files/r/index", std::nullopt},
        {"free memory", [](RemoteClient& c) { c.freeMemory(); }, wire(MemoryFreed{}), "POST /v1/storage/free-memory",
         "{}"},
        {"clean disk", [](RemoteClient& c) { c.cleanDisk(); }, wire(DiskCleaned{}), "POST /v1/storage/clean-disk",
         "{}"},
        {"storage rules keep both keys, absent as null",
         [](RemoteClient& c) {
             // Both values are cleared by hand, so the row does not depend on the record's
             // defaults. The body must then carry both keys as null. Elsewhere an unset value is
             // dropped, as with the last argument of switchBranch, so the two forms must not be
             // mixed up.
             StorageRules none;
             none.cacheDays.reset();
             none.closedProjectMinutes.reset();
             c.setStorageRules(none);
         },
         wire(StorageRules{}), "PUT /v1/storage/rules", "{\"cacheDays\":null,\"closedProjectMinutes\":null}"},
        {"compose stacks", [](RemoteClient& c) { c.composeStacks("r/x"); }, wire(ComposeStatus{}),
         "GET /v1/compose?root=r/x", std::nullopt},
        // History, snippets, shell
        {"history with a limit only", [](RemoteClient& c) { c.history(std::nullopt, std::nullopt, 200); }, "[]",
         "GET /v1/history?limit=200", std::nullopt},
        {"history filtered", [](RemoteClient& c) { c.history("main", "a+b", 200); }, "[]",
         "GET /v1/history?connection=main&limit=200&q=a%2Bb", std::nullopt},
        {"clear the whole history", [](RemoteClient& c) { c.clearHistory(std::nullopt); }, "", "DELETE /v1/history?",
         std::nullopt},
        {"delete a history entry", [](RemoteClient& c) { c.deleteHistoryEntry(kId); }, "",
         "DELETE /v1/history/" + kIdText, std::nullopt},
        {"save snippet", [](RemoteClient& c) { c.saveSnippet(Snippet{"my snip"}); }, wire(Snippet{}),
         "PUT /v1/snippets/my%20snip", wire(Snippet{"my snip"})},
        {"poll shell", [](RemoteClient& c) { c.pollShellRun(kId, 0, std::chrono::milliseconds(1000)); },
         wire(ShellPoll{}), "GET /v1/shell/runs/" + kIdText + "?after=0&wait=1000", std::nullopt},
        {"stop shell", [](RemoteClient& c) { c.stopShellRun(kId); }, "", "DELETE /v1/shell/runs/" + kIdText,
         std::nullopt},
        {"recent shell commands of no roots", [](RemoteClient& c) { c.shellRecent({}); }, "[]",
         "GET /v1/shell/recent?roots=", std::nullopt},
        // Agents, pairing, devices
        {"pairing long poll",
         [](RemoteClient& c) { c.pairingStatus("p1", "waiting", std::chrono::milliseconds(25000)); }, wire(Pairing{}),
         "GET /v1/admin/pairings/p1?seen=waiting&wait=25000", std::nullopt},
        {"pairing poll without a wait",
         [](RemoteClient& c) { c.pairingStatus("p1", "waiting", std::chrono::milliseconds(0)); }, wire(Pairing{}),
         "GET /v1/admin/pairings/p1?seen=waiting", std::nullopt},
        {"approve", [](RemoteClient& c) { c.approvePairing("p/1"); }, wire(PairedDevice{}),
         "POST /v1/admin/pairings/p%2F1/approve", std::nullopt},
        {"deny", [](RemoteClient& c) { c.denyPairing("p1"); }, "", "POST /v1/admin/pairings/p1/deny", std::nullopt},
        {"rename device", [](RemoteClient& c) { c.renameDevice("d 1", "Pad"); }, wire(PairedDevice{}),
         "PATCH /v1/admin/devices/d%201", "{\"name\":\"Pad\"}"},
        {"disconnect device", [](RemoteClient& c) { c.disconnectDevice("d1"); }, "",
         "POST /v1/admin/devices/d1/disconnect", std::nullopt},
        {"agent notice",
         [](RemoteClient& c) {
             // The unset last field does not appear in the body, and the state is written as the
             // lower-case word "done".
             c.notifyAgent(AgentNotifyRequest{"/w", AgentSignal::State::Done, std::nullopt});
         },
         "{\"name\":\"n\",\"state\":\"done\",\"worktree\":\"w\"}", "POST /v1/agents/notify",
         "{\"path\":\"/w\",\"state\":\"done\"}"},
        {"remove this device", [](RemoteClient& c) { c.removeDeviceSelf(); }, "", "DELETE /v1/devices/self",
         std::nullopt},
    };

    std::vector<LoopbackHttpServer::Answer> answers;
    // Scripted in table order, since the server hands out its answers by order of arrival and not
    // by path.
    for (const Case& c : cases) answers.emplace_back(ok(c.answer));
    LoopbackHttpServer server(answers);
    // The second argument is the device key; it must come back in the Authorization field of each
    // request below.
    RemoteClient client(baseUrl(server), std::string("device-key"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A throw is recorded and the loop goes on. If the request had already been sent, the
        // later rows still get their own answers.
        EXPECT_NO_THROW(c.call(client));
    }
    const auto received = server.finish();
    // Stops the test if the counts differ, because the loop below uses the position of a request
    // as the index of its row.
    ASSERT_EQ(received.size(), std::size(cases));
    for (std::size_t i = 0; i < received.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(requestLine(received[i]), c.line + " HTTP/1.1");
        EXPECT_TRUE(hasField(received[i], "Authorization: Bearer device-key"));
        // Compares two booleans, so a content type without a body fails just as a body without a
        // content type does. The POST that tests a saved connection has neither.
        EXPECT_EQ(hasField(received[i], "Content-Type: application/json"), c.body.has_value());
        EXPECT_EQ(received[i].body, c.body.value_or(""));
    }
}

TEST(RemoteClientEndpoints, WorkspaceRevisionAnswersOnlyAChange) {
    Investigation saved;
    saved.id = kId;
    saved.revision = 4;
    Investigation unnumbered;
    // Its revision stays unset, like that of a record that was saved without one.
    unnumbered.id = kId;
    const struct {
        const char* name;
        // The revision the caller holds. An unset one is sent as 0, both in the query and in the
        // tag.
        std::optional<std::int64_t> known;
        std::string answer;
        std::string query;
        // False also for a full 200 answer that carries the known revision: known 4 and answered 4
        // gives nothing, known 3 and answered 4 gives the record. Unset on both sides counts as
        // the same, while unset against 4 is a change.
        bool changed;
    } cases[] = {
        {"not modified", 3, LoopbackHttpServer::answer(304, ""), "?revision=3", false},
        {"same revision in a whole answer", 4, ok(wire(saved)), "?revision=4", false},
        {"another revision", 3, ok(wire(saved)), "?revision=3", true},
        {"no revision on either side", std::nullopt, ok(wire(unnumbered)), "?revision=0", false},
        {"a first revision", std::nullopt, ok(wire(saved)), "?revision=0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server({c.answer});
        RemoteClient client(baseUrl(server));
        const std::optional<Investigation> got = client.investigationRevision(kId, c.known);
        EXPECT_EQ(got.has_value(), c.changed);
        if (got) {
            // The rows that expect a change all answer with this record, so one comparison serves
            // them.
            EXPECT_EQ(*got, saved);
        }
        const auto received = server.finish();
        EXPECT_EQ(requestLine(received.at(0)), "GET /v1/investigations/" + kIdText + c.query + " HTTP/1.1");
        // The tag is sent with its quotes, as "rev-3" for a known revision of 3.
        EXPECT_TRUE(hasField(received[0], "If-None-Match: \"rev-" + std::to_string(c.known.value_or(0)) + "\""));
    }
}

TEST(RemoteClientEndpoints, ConditionalReadsFailWithoutAVersionCheck) {
    // Level 4 without a minimum fits an app at level 4, so the check that reads this answer finds
    // no mismatch.
    const std::string compatible = ok("{\"version\":\"1\",\"level\":4}");
    for (const bool shellPoll : {false, true}) {
        SCOPED_TRACE(shellPoll ? "shell poll checks" : "conditional reads do not");
        // A client with the mismatch callback would check after an unreadable
        // answer; the conditional reads are polled and must not.
        std::vector<LoopbackHttpServer::Answer> answers = {ok("[1]")};
        // The second answer serves the second request, which is the version check after a shell
        // poll and the other conditional read otherwise. Both branches thus expect two requests,
        // and what tells them apart is the path of the second.
        if (shellPoll) answers.push_back(compatible);
        else answers.push_back(ok("[1]"));
        LoopbackHttpServer server(answers);
        RemoteClient client(baseUrl(server));
        client.setOnVersionMismatch([](const VersionMismatch&) {});
        if (shellPoll) {
            // "[1]" is valid JSON but not an object, so it cannot be read as the expected record
            // and the call fails with bad_response.
            EXPECT_EQ(failureOf([&] { client.pollShellRun(kId, 0, std::chrono::milliseconds(0)); }).code,
                      "bad_response");
        } else {
            EXPECT_EQ(failureOf([&] { client.investigationRevision(kId, 1); }).code, "bad_response");
            EXPECT_EQ(failureOf([&] { client.readFileIfChanged("r", "a", "e1"); }).code, "bad_response");
        }
        // Lets a version check that is still under way finish first, so that its /health request
        // is among those returned by finish().
        client.waitForVersionCheck();
        const auto received = server.finish();
        ASSERT_EQ(received.size(), 2u);
        // Holds in both directions: the second request is /health after the shell poll and must
        // not be /health after the conditional reads.
        EXPECT_EQ(requestLine(received[1]) == "GET /health HTTP/1.1", shellPoll);
    }
}

TEST(RemoteClientEndpoints, ReadIfChangedSendsTheTagTwiceAndAnswersChangesOnly) {
    FileContent same;
    same.root = "r";
    same.path = "a+b c";
    same.etag = "e1";
    FileContent other = same;
    other.etag = "e2";
    FileContent untagged = same;
    // Without a tag the answer cannot be shown to be the same file, so it must be returned as a
    // change.
    untagged.etag.reset();
    const struct {
        const char* name;
        std::string answer;
        // Unset means that the caller hears of no change. That covers a 304 and also a full answer
        // whose tag is the e1 the caller already holds, so a box that ignores tags does not cause
        // false changes.
        std::optional<FileContent> expected;
    } cases[] = {
        {"not modified", LoopbackHttpServer::answer(304, ""), std::nullopt},
        {"box ignored the tag but the file is the same", ok(wire(same)), std::nullopt},
        {"changed", ok(wire(other)), other},
        {"no tag in the answer", ok(wire(untagged)), untagged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server({c.answer});
        RemoteClient client(baseUrl(server));
        EXPECT_EQ(client.readFileIfChanged("r", "a+b c", "e1"), c.expected);
        const auto received = server.finish();
        // The tag goes into the query as well as the header field checked next, where it stands
        // without quotes. The plus in the path is escaped, because a server may read a bare plus
        // in a query as a space.
        EXPECT_EQ(requestLine(received.at(0)), "GET /v1/files/r/read?etag=e1&path=a%2Bb%20c HTTP/1.1");
        EXPECT_TRUE(hasField(received[0], "If-None-Match: e1"));
    }
    LoopbackHttpServer server({ok(wire(same))});
    RemoteClient client(baseUrl(server));
    // The file carries the tag e1, yet it is returned, because the caller gave no tag to compare
    // it with.
    EXPECT_EQ(client.readFileIfChanged("r", "a+b c", std::nullopt), same);  // no tag: a plain read
    const auto received = server.finish();
    EXPECT_EQ(requestLine(received.at(0)), "GET /v1/files/r/read?path=a%2Bb%20c HTTP/1.1");
    // Searches for the bare field name, since hasField would miss the field if it were sent with
    // another value.
    EXPECT_EQ(received[0].head.find("If-None-Match"), std::string::npos);
}

TEST(RemoteClientEndpoints, RawFileIsTheBytesAsSent) {
    // The explicit length is needed to get past the zero byte, where a plain C string would end.
    // The bytes are not valid UTF-8 either, so a decoding step on the way would show.
    const std::string bytes("\xFF\x00\x01text\r\n", 8);
    LoopbackHttpServer server({ok(bytes), ok("")});
    RemoteClient client(baseUrl(server));
    EXPECT_EQ(client.rawFile("r", "bin/x"), bytes);
    // An empty file is a normal result and not an error.
    EXPECT_EQ(client.rawFile("r", "empty"), "");
    EXPECT_EQ(requestLine(server.finish().at(0)), "GET /v1/files/r/raw?path=bin/x HTTP/1.1");
}

TEST(RemoteClientEndpoints, SchemaIsRevalidatedWithItsTag) {
    DBSchema first;
    // Set just to make the two schemas unequal, so the checks below can tell which one came back.
    first.serverAccess = std::vector<std::string>{"first"};
    DBSchema second;
    second.serverAccess = std::vector<std::string>{"second"};
    LoopbackHttpServer server({
        ok(wire(first), "ETag: \"t1\"\r\n"),  // first fetch: no tag sent
        LoopbackHttpServer::answer(304, ""),  // revalidated: the cached schema
        LoopbackHttpServer::answer(304, ""),  // refresh answered 304: still the cached one
        ok(wire(second)),                     // new schema without a tag: the old entry stays
        LoopbackHttpServer::answer(304, ""),  // so the old tag goes out again
        LoopbackHttpServer::answer(304, ""),  // another connection, nothing cached
    });
    // One client for the whole sequence, because the cached schema and its tag belong to it.
    RemoteClient client(baseUrl(server));
    EXPECT_EQ(client.schema("main", false), first);
    EXPECT_EQ(client.schema("main", false), first);
    // A refresh sends no tag, so the box has no reason to answer 304; if it does, the cached
    // schema is returned.
    EXPECT_EQ(client.schema("main", true), first);
    // This schema is returned but not stored, as it came without a tag. The cache keeps the first
    // schema with t1, which is why the next call sends t1, gets a 304 and returns the first one
    // again.
    EXPECT_EQ(client.schema("main", false), second);
    EXPECT_EQ(client.schema("main", false), first);
    // The cache is kept per connection, so nothing is stored for this one and no tag is sent. The
    // 304 then leaves just an empty body, which does not decode.
    EXPECT_THROW(client.schema("other", false), DecodeError);
    const auto received = server.finish();
    ASSERT_EQ(received.size(), 6u);
    const struct {
        const char* line;
        // Whether the request carried the tag t1: not on the first fetch, not on a refresh and not
        // for a connection with an empty cache.
        bool tagged;
    } expected[] = {{"GET /v1/db/main/schema HTTP/1.1", false},
                    {"GET /v1/db/main/schema HTTP/1.1", true},
                    {"GET /v1/db/main/schema?refresh=1 HTTP/1.1", false},
                    {"GET /v1/db/main/schema HTTP/1.1", true},
                    {"GET /v1/db/main/schema HTTP/1.1", true},
                    {"GET /v1/db/other/schema HTTP/1.1", false}};
    for (std::size_t i = 0; i < received.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requestLine(received[i]), expected[i].line);
        EXPECT_EQ(hasField(received[i], "If-None-Match: \"t1\""), expected[i].tagged);
    }
}

TEST(RemoteClientEndpoints, OlderBoxesWithoutARouteAreUnsupported) {
    // The box's own error record. It shows that the route exists and that the root is what was not
    // found, so it must not be reported as an old box.
    const std::string notFound = "{\"error\":{\"code\":\"not_found\",\"message\":\"no root r\"}}";
    const struct {
        const char* name;
        std::function<void(RemoteClient&)> call;
        const char* message;
    } cases[] = {
        {"update branch", [](RemoteClient& c) { c.updateBranch("r", "dev"); },
         "this box cannot update a branch without switching to it yet, update tolvanbox on it"},
        {"text search", [](RemoteClient& c) { c.searchText("r", TextSearchRequest{}); },
         "this box has no find in files yet, update tolvanbox on it"},
        {"server's create text", [](RemoteClient& c) { c.tableDDL("main", BrowseRequest{}); },
         "this box cannot show the server's own CREATE TABLE yet, update tolvanbox on it"},
        {"search scope", [](RemoteClient& c) { c.searchScope("r"); },
         "this box cannot set what search reads yet, update tolvanbox on it"},
        {"set search scope", [](RemoteClient& c) { c.setSearchScope("r", SearchScope{}); },
         "this box cannot set what search reads yet, update tolvanbox on it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One answer for each of the three calls below. A 404 without an error record means that
        // the route is missing and becomes "unsupported"; a 404 with a record keeps its code; a
        // 500 without a record is named after its status.
        LoopbackHttpServer server({LoopbackHttpServer::answer(404, "<html>no</html>"),
                                   LoopbackHttpServer::answer(404, notFound), LoopbackHttpServer::answer(500, "")});
        RemoteClient client(baseUrl(server));
        const APIError missing = failureOf([&] { c.call(client); });
        EXPECT_EQ(missing.code, "unsupported");
        // The advice is specific to the operation, and reading and setting the search scope share
        // one text.
        EXPECT_EQ(missing.message, c.message);
        EXPECT_EQ(failureOf([&] { c.call(client); }).code, "not_found");
        EXPECT_EQ(failureOf([&] { c.call(client); }).code, "http_500");
    }
    LoopbackHttpServer server({LoopbackHttpServer::answer(404, "")});
    RemoteClient client(baseUrl(server));
    EXPECT_EQ(failureOf([&] { client.symbolStatus("r"); }).code, "http_404");  // no other call maps a 404
}

TEST(RemoteClientEndpoints, ExportDownloadsIntoTheDestination) {
    testing::TempDir dir;
    const std::filesystem::path destination = dir / "rows.csv";
    {
        // The old text has 23 characters and the new export 12, so writing over it without cutting
        // the file would leave a visible rest. The block closes the stream, which puts the text on
        // disk before the client runs.
        std::ofstream old(destination);
        old << "an older, longer export";
    }
    const std::string csv = "id,name\n1,a\n";
    const std::string refused = "{\"error\":{\"code\":\"invalid\",\"message\":\"bad sql\"}}";
    // The two failures come first, so the file can be checked in between; the third call then
    // succeeds on the same client.
    LoopbackHttpServer server({LoopbackHttpServer::answer(400, refused), LoopbackHttpServer::answer(304, ""), ok(csv)});
    RemoteClient client(baseUrl(server), std::string("k"));
    const ExportRequest request{"select * from t"};

    EXPECT_EQ(failureOf([&] { client.exportResult("main", request, destination); }).code, "invalid");
    // The export sends no condition, so a 304 has nothing to refer to and is reported as an error
    // instead of leaving an empty file.
    const APIError notModified = failureOf([&] { client.exportResult("main", request, destination); });
    EXPECT_EQ(notModified.code, "http_304");
    std::ifstream untouched(destination);
    // Neither failure may have touched the destination: a refused export keeps what the user had
    // there.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(untouched), {}), "an older, longer export");

    const ExportStats stats = client.exportResult("main", request, destination);
    EXPECT_EQ(stats.bytes, static_cast<std::int64_t>(csv.size()));
    // The scripted answer gives no row count, and the client must leave it unset rather than count
    // lines.
    EXPECT_EQ(stats.rows, std::nullopt);
    std::ifstream written(destination);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), csv);
    // Counts the entries of the folder, with {} as the end iterator. Just the destination may
    // remain after two failures and one success.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no partial file left

    const auto received = server.finish();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(requestLine(received[2]), "POST /v1/db/main/export HTTP/1.1");
    EXPECT_EQ(received[2].body, wire(request));
    EXPECT_TRUE(hasField(received[2], "Authorization: Bearer k"));
}

}  // namespace
}  // namespace tolvan
