/*
 * Sends database, connection and history requests to a box running in this process, through the
 * device, admin and agent doors, and checks the status, the error text and what the box holds
 * afterwards. The fixture gives each test a new box with one SQLite file behind three connections
 * that differ in what they allow. Requests go over HTTP through ask, while setup and later checks
 * mostly use the in-process client or the box's services, which work on the same state. Many tests
 * are tables whose rows run in order against one box, so a row can depend on what an earlier one
 * changed.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/bundles/ConnectionBundle.h"
#include "TolvanCore/db/bundles/ImportConnectionsRequest.h"
#include "TolvanCore/db/bundles/ImportConnectionsResult.h"
#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/workspace/AgentQuery.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/base/AgentQueryLog.h"
#include "TolvanDaemon/base/RemoteWriteLog.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/local/LocalDatabaseClient.h"
#include "TolvanDaemon/client/local/LocalWorkspaceClient.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/util/JSONListFile.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/SQLiteFile.h"

namespace tolvan {
namespace {

using testing::errorMessage;

using testing::HttpAnswer;
using testing::RunningBox;
using Door = RunningBox::Door;

// The two areas these tests call in process, as LocalClient answers them.
struct LocalDatabaseAreas : LocalDatabaseClient, LocalWorkspaceClient {
    // Both areas get the same services, so a connection deleted over HTTP is gone from
    // connections() and from the projects read through this one object.
    explicit LocalDatabaseAreas(const DaemonServices& services)
        : LocalDatabaseClient(services), LocalWorkspaceClient(services) {}
};

// Compared for equality with the error the box sends, and with the one it logs for an agent, so a
// change of wording in the daemon has to be made here too.
constexpr const char* kSocketWrite =
    "the unix socket is the agents' door (tolvand mcp): it never writes to a database, whatever the connection "
    "allows";
constexpr const char* kWritesOff =
    "writes from other devices are off for this connection: on the computer, Edit Connection → Allow Writes from "
    "Other Devices";

// Allows direct access but leaves remoteWrites and agentQueries at their defaults. The tests rely
// on these being off: locked is saved just as it comes from here, and is refused both a device's
// write and an agent's query.
DBConnection sqliteConnection(std::string id, std::string name, const std::filesystem::path& file) {
    DBConnection c{.id = std::move(id), .name = std::move(name), .kind = DBKind::sqlite()};
    c.host = "";
    c.database = file.string();
    c.access = DBAccess::Direct;
    return c;
}

// Two projects that list connections, written as the box finds them on disk.
void writeProjects(const std::filesystem::path& dir) {
    JSONListFile<Project>::Map map;
    // alpha is in both projects, so deleting it has to clean more than one list; shop is in the
    // second only and must survive that deletion.
    map.emplace("one", Project::make("one", "One", {}, {}, {"alpha"}));
    map.emplace("two", Project::make("two", "Two", {}, {}, {"alpha", "shop"}));
    JSONListFile<Project>(dir, "projects.json").save(map);
}

// A box with one SQLite file and three saved connections on it: "shop" takes
// writes from other devices and agents' queries, "locked" neither, "alpha"
// is a plain read-only one.
class DatabaseRoutesTest : public ::testing::Test {
protected:
    DatabaseRoutesTest() {
        file = box.dir / "shop.db";
        testing::execSQLite(file,
                            "create table items (id integer primary key, name text);"
                            "insert into items (name) values ('apple'), ('pear'), ('plum');");
        // The names mix upper and lower case and the numbers 2 and 10, which is what the test of
        // the name order needs. The ids are plain, as they go into the paths.
        DBConnection shop = sqliteConnection("shop", "DB2 shop", file);
        shop.remoteWrites = true;
        shop.agentQueries = true;
        local.saveConnection({.connection = shop});
        local.saveConnection({.connection = sqliteConnection("locked", "db10 locked", file)});
        DBConnection alpha = sqliteConnection("alpha", "alpha", file);
        alpha.access = DBAccess::ReadOnly;
        local.saveConnection({.connection = alpha});
    }

    // The headers are raw header lines, each with its own closing \r\n, as the If-None-Match cases
    // pass them.
    HttpAnswer ask(Door door, std::string_view method, const std::string& target, std::string_view body = {},
                   std::string_view headers = {}) {
        return box.request(door, method, target, body, headers);
    }

    // Runs a query and pages until its result shows its end, as a client
    // does: the run is in the history from then on.
    void runToEnd(Door door, const std::string& connection, const std::string& body) {
        HttpAnswer answer = ask(door, "POST", "/v1/db/" + connection + "/query", body);
        ASSERT_EQ(answer.status, 200) << answer.body;
        ResultPage page = decodeJson<ResultPage>(answer.body);
        // The loop ends when the state is no longer running or when a poll is not answered with
        // 200. In the second case ASSERT_EQ returns from this helper only, and the calling test
        // carries on.
        while (page.state.isRunning()) {
            answer = ask(door, "GET", "/v1/db/results/" + page.resultID.text());
            ASSERT_EQ(answer.status, 200) << answer.body;
            page = decodeJson<ResultPage>(answer.body);
        }
    }

    // The order of the members matters: local is built from box.services, so box has to come
    // first. writeProjects is handed to the box itself, because the projects must be on disk when
    // it looks for them, before the constructor's body saves any connection.
    RunningBox box{{}, writeProjects};
    LocalDatabaseAreas local{*box.services};
    std::filesystem::path file;
};

TEST_F(DatabaseRoutesTest, ConnectionsAreListedInNameOrder) {
    for (Door door : {Door::Device, Door::Admin, Door::Agent}) {
        SCOPED_TRACE(testing::doorName(door));
        auto answer = ask(door, "GET", "/v1/connections");
        ASSERT_EQ(answer.status, 200) << answer.body;
        std::vector<std::string> names;
        for (const auto& c : decodeJson<std::vector<DBConnection>>(answer.body)) names.push_back(c.name);
        // Case is ignored and digits count as a number. By bytes, DB2 shop would lead, as D (68)
        // comes before a (97); ignoring case but comparing digit by digit, db10 would come before
        // DB2, as 1 is less than 2. The agent's door lists locked as well, although agents may not
        // query it.
        EXPECT_EQ(names, (std::vector<std::string>{"alpha", "DB2 shop", "db10 locked"}));
    }
}

TEST_F(DatabaseRoutesTest, RoadsOfEachCaller) {
    const std::string select = R"({"sql":"select name from items order by id"})";
    // The empty write object is what makes the request a write; without the key it is a read, as
    // in the select above.
    const std::string update = R"({"sql":"update items set name = 'fig' where id = 1","write":{}})";
    const std::string grid =
        R"({"statements":[{"sql":"update items set name = 'kiwi' where id = 2","params":[],"expectOne":true,"label":"row 2"}]})";
    struct Case {
        const char* name;
        Door door;
        const char* method;
        std::string target;
        std::string body;
        int status;
        std::string message;  // the error's, or a text the answer holds
    };
    // The order of the rows is part of the test. The reads that look for apple and pear come
    // before the writes that replace them: the update turns row 1 into fig, the grid save turns
    // row 2 into kiwi. Browse then finds fig in its first two rows, and tail still counts 3, since
    // the writes change rows but add none. The refused writes send the same statements as the
    // allowed ones, so only the door and the connection decide.
    const std::vector<Case> cases = {
        {"a read from a device", Door::Device, "POST", "/v1/db/locked/query", select, 200, "apple"},
        {"a read from the admin socket", Door::Admin, "POST", "/v1/db/alpha/query", select, 200, "plum"},
        {"a read from an agent", Door::Agent, "POST", "/v1/db/shop/query", select, 200, "pear"},
        {"an agent on a connection closed to agents", Door::Agent, "POST", "/v1/db/locked/query", select, 403,
         "agents may not query db10 locked: turn it on in the connection's settings on the computer"},
        {"a write over the admin socket", Door::Admin, "POST", "/v1/db/shop/query", update, 403, kSocketWrite},
        {"a write from an agent", Door::Agent, "POST", "/v1/db/shop/query", update, 403, kSocketWrite},
        {"a device's write where writes are off", Door::Device, "POST", "/v1/db/locked/query", update, 403, kWritesOff},
        {"a device's write where they are on", Door::Device, "POST", "/v1/db/shop/query", update, 200, ""},
        {"a device's write on an unknown connection", Door::Device, "POST", "/v1/db/nope/query", update, 404,
         "no connection nope"},
        {"a grid save over the admin socket", Door::Admin, "POST", "/v1/db/shop/write", grid, 403, kSocketWrite},
        {"a grid save from an agent", Door::Agent, "POST", "/v1/db/shop/write", grid, 403, ""},
        {"a device's grid save where writes are off", Door::Device, "POST", "/v1/db/locked/write", grid, 403,
         kWritesOff},
        {"a device's grid save", Door::Device, "POST", "/v1/db/shop/write", grid, 200, ""},
        {"a body that is no query", Door::Device, "POST", "/v1/db/shop/query", R"({"sql":1})", 400, ""},
        {"a read on an unknown connection", Door::Device, "POST", "/v1/db/nope/query", select, 404,
         "no connection nope"},
        {"browse", Door::Device, "POST", "/v1/db/shop/browse",
         encodeJson(BrowseRequest{.schema = "main", .table = "items", .limit = 2}), 200,
         "fig"},  // the device's write above went through
        {"tail", Door::Device, "POST", "/v1/db/shop/tail", R"({"sql":"select id from items","limit":1})", 200,
         "\"totalRows\":3"},
        {"agent queries from the admin socket", Door::Admin, "GET", "/v1/agent-queries", "", 200, ""},
        {"agent queries from an agent", Door::Agent, "GET", "/v1/agent-queries", "", 400,
         "the log of agent queries is read on this machine"},
        {"agent queries from a device", Door::Device, "GET", "/v1/agent-queries", "", 400,
         "the log of agent queries is read on this machine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = ask(c.door, c.method, c.target, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        // An empty message means that the status alone is checked. Otherwise a 200 has to contain
        // the text somewhere in its body, while an error's message has to match in full.
        if (c.message.empty()) continue;
        if (c.status == 200) {
            EXPECT_NE(answer.body.find(c.message), std::string::npos) << answer.body;
        } else {
            EXPECT_EQ(errorMessage(answer), c.message);
        }
    }

    // Only the device's gated writes are in the log of remote writes, newest first.
    std::vector<std::string> logged;
    for (const RemoteGitWrite& w : box.services->remoteWrites->entries()) {
        // The record is shared with git writes; for a database write its checkout field holds the
        // connection's id.
        logged.push_back(w.action + " " + w.checkout + " " +
                         std::string(w.outcome == RemoteGitWrite::Outcome::Done      ? "done"
                                     : w.outcome == RemoteGitWrite::Outcome::Refused ? "refused"
                                                                                     : "failed"));
    }
    // The table holds five device writes, listed here from the last to the first. The one on nope
    // counts as failed, not refused, because no setting turned it down: the connection does not
    // exist. Writes over the admin and agent sockets leave no entry, nor does the body that is no
    // query.
    EXPECT_EQ(logged, (std::vector<std::string>{"grid save shop done", "grid save locked refused",
                                                "sql run nope failed", "sql run shop done", "sql run locked refused"}));
}

TEST_F(DatabaseRoutesTest, AgentQueriesAreLoggedWhateverTheirEnd) {
    // Three different ends: a query that runs and finds nothing, a write refused at the socket and
    // a connection that does not exist. Their answers are ignored here, because the log is what
    // the test is about.
    ask(Door::Agent, "POST", "/v1/db/shop/query", R"({"sql":"select name from items where name = 'secret'"})");
    ask(Door::Agent, "POST", "/v1/db/shop/query", R"({"sql":"delete from items","write":{}})");
    ask(Door::Agent, "POST", "/v1/db/nope/query", R"({"sql":"select 1"})");

    auto answer = ask(Door::Admin, "GET", "/v1/agent-queries");
    ASSERT_EQ(answer.status, 200) << answer.body;
    const auto entries = decodeJson<std::vector<AgentQuery>>(answer.body);
    ASSERT_EQ(entries.size(), 3u);
    // Newest first: the unknown connection is named by its id.
    EXPECT_EQ(entries[0].connectionName, "nope");
    // A query that did not run has an error and no row count.
    EXPECT_EQ(entries[0].error, "no connection nope");
    EXPECT_FALSE(entries[0].rows);
    EXPECT_EQ(entries[1].connectionName, "DB2 shop");
    EXPECT_EQ(entries[1].error, kSocketWrite);
    EXPECT_FALSE(entries[1].rows);
    // Zero is a count, not a missing value: the query ran and matched no row, which the log keeps
    // apart from the two that did not run.
    EXPECT_EQ(entries[2].rows, 0);
    EXPECT_FALSE(entries[2].error);
    // The literal is replaced before the statement is logged, so the log shows what kind of
    // question the agent asked without the value it looked for.
    EXPECT_EQ(entries[2].statement, "select name from items where name = '…'");
    // The refused write changed nothing.
    EXPECT_EQ(local.count("shop", {.schema = "main", .table = "items", .limit = 10}).rows, 3);
}

TEST_F(DatabaseRoutesTest, SchemaAnswersUnchangedOnlyForTheExactTag) {
    auto first = ask(Door::Device, "GET", "/v1/db/shop/schema");
    ASSERT_EQ(first.status, 200) << first.body;
    const auto etag = first.header("ETag");
    // An assertion, not an expectation, since the cases below dereference the tag.
    ASSERT_TRUE(etag);
    EXPECT_NE(first.body.find("items"), std::string::npos);

    // Only the tag sent back exactly as it came gives a 304; a weak form or a list gets the whole
    // schema, even though both contain the tag. With refresh=1 the answer is still 304, because
    // the database has not changed and reading it again gives the same tag.
    struct Case {
        const char* name;
        std::string target;
        std::string headers;
        int status;
    } cases[] = {
        {"the same tag", "/v1/db/shop/schema", "If-None-Match: " + *etag + "\r\n", 304},
        {"a weak form", "/v1/db/shop/schema", "If-None-Match: W/" + *etag + "\r\n", 200},
        {"a list of tags", "/v1/db/shop/schema", "If-None-Match: " + *etag + ", \"other\"\r\n", 200},
        {"no tag", "/v1/db/shop/schema", "", 200},
        {"refresh=1 with the tag", "/v1/db/shop/schema?refresh=1", "If-None-Match: " + *etag + "\r\n", 304},
        {"an unknown connection", "/v1/db/nope/schema", "", 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = ask(Door::Device, "GET", c.target, "", c.headers);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        // A 304 carries no body but repeats the tag. A full answer must match the first one in
        // body and tag, which shows that the tag is stable as long as the schema is. The 404 is
        // checked by its status only.
        if (c.status == 304) {
            EXPECT_EQ(answer.body, "");
            EXPECT_EQ(answer.header("ETag"), etag);
            EXPECT_EQ(answer.header("Content-Length"), "0");
        } else if (c.status == 200) {
            EXPECT_EQ(answer.header("ETag"), etag);
            EXPECT_EQ(answer.body, first.body);
        }
    }

    // Only "1" refreshes: a table added behind the box's back shows then.
    testing::execSQLite(file, "create table later (id integer)");
    // These have to run before the real refresh: the box still answers from the schema it read
    // earlier, and once refresh=1 has read the new table, later would show for every value.
    for (const char* value : {"true", "yes"}) {
        SCOPED_TRACE(value);
        auto answer = ask(Door::Device, "GET", std::string("/v1/db/shop/schema?refresh=") + value);
        EXPECT_EQ(answer.body.find("later"), std::string::npos);
    }
    // With the new table the body changes and the tag with it, so a client holding the old tag
    // would get the new schema instead of a 304.
    auto refreshed = ask(Door::Device, "GET", "/v1/db/shop/schema?refresh=1");
    EXPECT_NE(refreshed.body.find("later"), std::string::npos);
    EXPECT_NE(refreshed.header("ETag"), etag);
}

TEST_F(DatabaseRoutesTest, ResultsArePagedReadAndReleasedById) {
    // The limit of 1 keeps the first page to the apple row. The cases below ask for rows beyond
    // it, so the result has to be readable past the page that started it.
    auto started =
        ask(Door::Device, "POST", "/v1/db/shop/query", R"({"sql":"select id, name from items order by id","limit":1})");
    ASSERT_EQ(started.status, 200) << started.body;
    const std::string id = decodeJson<ResultPage>(started.body).resultID.text();
    // Well formed but belonging to no result, which separates 404, nothing under this id, from
    // 400, not an id at all.
    const std::string unknown = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

    // Rows and columns count from 0: offset=2 gives the third row, plum, and row=1 with column=1
    // gives the name in the second row, pear. Bad paging numbers fall back, with the offset
    // becoming 0, but a missing or bad cell column is an error, as there is no sensible cell to
    // fall back to. The release has to come after the cases that read the result, because the same
    // id answers 404 from then on.
    struct Case {
        const char* name;
        const char* method;
        std::string target;
        int status;
        std::string answer;  // the error's message, or a text the answer holds
    } cases[] = {
        {"a page with bad numbers", "GET", "/v1/db/results/" + id + "?offset=x&limit=y", 200, "\"offset\":0"},
        {"a page from row 2", "GET", "/v1/db/results/" + id + "?offset=2&limit=5", 200, "plum"},
        {"an id that is no UUID", "GET", "/v1/db/results/not-a-uuid", 400, "invalid result"},
        {"a cell", "GET", "/v1/db/results/" + id + "/cell?row=1&column=1", 200, R"({"value":"pear"})"},
        {"a cell without column", "GET", "/v1/db/results/" + id + "/cell?row=1", 400, ""},
        {"a cell with a column that is no number", "GET", "/v1/db/results/" + id + "/cell?row=1&column=b", 400, ""},
        {"a cell of no UUID", "GET", "/v1/db/results/nope/cell?row=1&column=1", 400, "invalid result"},
        {"release an id that is no UUID", "DELETE", "/v1/db/results/nope", 400, "invalid result"},
        {"release", "DELETE", "/v1/db/results/" + id, 204, ""},
        {"a page once released", "GET", "/v1/db/results/" + id, 404, ""},
        {"a page of an unknown result", "GET", "/v1/db/results/" + unknown, 404, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = ask(Door::Device, c.method, c.target);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        if (c.status == 204) {
            EXPECT_EQ(answer.body, "");
        }
        if (c.answer.empty()) continue;
        if (c.status == 200) {
            EXPECT_NE(answer.body.find(c.answer), std::string::npos) << answer.body;
        } else {
            EXPECT_EQ(errorMessage(answer), c.answer);
        }
    }
}

TEST_F(DatabaseRoutesTest, ExportStreamsAFileToDownload) {
    struct Case {
        const char* format;
        const char* type;
        const char* name;
        // A fragment of the file, not all of it. For CSV it covers the header line, the first row
        // and the \r\n line ends.
        const char* body;
    } cases[] = {
        {"csv", "text/csv; charset=utf-8", "attachment; filename=\"export.csv\"", "id,name\r\n1,apple\r\n"},
        {"json", "application/json", "attachment; filename=\"export.json\"", "apple"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // The format is spliced into the JSON text: the raw string stops inside the opening quote
        // of its value, and the last piece closes the quote and the object.
        auto answer =
            ask(Door::Device, "POST", "/v1/db/shop/export",
                std::string(R"({"sql":"select id, name from items order by id","format":")") + c.format + "\"}");
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.header("Content-Type"), c.type);
        EXPECT_EQ(answer.header("Content-Disposition"), c.name);
        EXPECT_NE(answer.body.find(c.body), std::string::npos) << answer.body;
    }
    // A status cannot be changed once a body is on its way, so the unknown connection has to be
    // found before anything is streamed for it to arrive as a 404 with a message.
    auto unknown = ask(Door::Device, "POST", "/v1/db/nope/export", R"({"sql":"select 1","format":"json"})");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(errorMessage(unknown), "no connection nope");
}

TEST_F(DatabaseRoutesTest, SavingDeletingAndBundles) {
    // Without this premise, the check at the end that no project holds alpha would pass even if
    // deleting had cleaned up nothing.
    ASSERT_TRUE(local.projects().front().holds("alpha", ProjectSharing::Kind::Connection));
    DBConnection changedAccess = sqliteConnection("alpha", "alpha", file);  // Direct, not ReadOnly
    // Access, file and both permissions equal those of the saved shop, so the name is all that
    // changes. That is why a device may send it, while changedAccess is refused from the same
    // door.
    DBConnection renamed = sqliteConnection("shop", "Shop", file);
    renamed.remoteWrites = true;
    renamed.agentQueries = true;

    struct Case {
        const char* name;
        Door door;
        const char* method;
        std::string target;
        std::string body;
        int status;
        std::string message;
    };
    // The rows run in order on one box. The device's change of access is tried while alpha is
    // still read-only; the admin socket then makes the same change and it goes through. The
    // agent's delete comes before the device's, so its 403 is given for a connection that exists.
    // Encrypted passwords come back as none because none of the saved connections has a password.
    // Importing from a text answers with what it found but saves nothing, as the list of
    // connections after the loop shows.
    const std::vector<Case> cases = {
        {"path and body disagree", Door::Device, "PUT", "/v1/connections/a",
         encodeJson(SaveConnection{.connection = sqliteConnection("b", "b", file)}), 400,
         "id in body does not match the path"},
        {"a device changes the access", Door::Device, "PUT", "/v1/connections/alpha",
         encodeJson(SaveConnection{.connection = changedAccess}), 403,
         "a connection's access is set only on the computer that has it (Edit Connection → Access)"},
        {"the admin socket changes the access", Door::Admin, "PUT", "/v1/connections/alpha",
         encodeJson(SaveConnection{.connection = changedAccess}), 200, "\"access\":\"direct\""},
        {"a device renames", Door::Device, "PUT", "/v1/connections/shop",
         encodeJson(SaveConnection{.connection = renamed}), 200, ""},
        {"an agent saves", Door::Agent, "PUT", "/v1/connections/shop",
         encodeJson(SaveConnection{.connection = renamed}), 403, ""},
        {"plain passwords to a device", Door::Device, "POST", "/v1/connections/export", R"({"passwords":"plain"})", 400,
         "plain password export is only allowed from this machine, use encrypted"},
        {"plain passwords on the admin socket", Door::Admin, "POST", "/v1/connections/export",
         R"({"passwords":"plain"})", 200, "\"passwords\":\"plain\""},
        {"sealed passwords to a device leave none", Door::Device, "POST", "/v1/connections/export",
         R"({"passwords":"encrypted","passphrase":"long enough phrase"})", 200, "\"passwords\":\"none\""},
        {"a text without a database", Door::Device, "POST", "/v1/connections/import", R"({"text":"hello"})", 400,
         "could not find a database in that text, paste a .env or a postgres://, mysql:// or mariadb:// url"},
        {"a text with one", Door::Device, "POST", "/v1/connections/import",
         R"({"text":"postgres://ann@db.example:5433/orders"})", 200, "db.example"},
        {"test a saved one", Door::Device, "POST", "/v1/connections/shop/test", "", 200, "\"ok\":true"},
        {"test an unknown one", Door::Device, "POST", "/v1/connections/nope/test", "", 404, "no connection nope"},
        {"delete an unknown one", Door::Device, "DELETE", "/v1/connections/nope", "", 404, "no connection nope"},
        {"delete from the agent socket", Door::Agent, "DELETE", "/v1/connections/alpha", "", 403, ""},
        {"delete", Door::Device, "DELETE", "/v1/connections/alpha", "", 204, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = ask(c.door, c.method, c.target, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        if (c.status == 204) {
            EXPECT_EQ(answer.body, "");
        }
        if (c.message.empty()) continue;
        if (c.status == 200) {
            EXPECT_NE(answer.body.find(c.message), std::string::npos) << answer.body;
        } else {
            EXPECT_EQ(errorMessage(answer), c.message);
        }
    }
    std::vector<std::string> names;
    for (const auto& c : local.connections()) names.push_back(c.id + " " + c.name);
    // alpha is deleted, shop has its new name, and the database read from the text has not become
    // a connection. The order again ignores case: by bytes, Shop would come before db10 locked.
    EXPECT_EQ(names, (std::vector<std::string>{"locked db10 locked", "shop Shop"}));
    // No project keeps the deleted connection; the others stay.
    for (const Project& p : local.projects()) {
        SCOPED_TRACE(p.id);
        EXPECT_FALSE(p.holds("alpha", ProjectSharing::Kind::Connection));
    }
    // The last project is two, which listed alpha and shop: only the deleted connection may leave
    // it.
    EXPECT_TRUE(local.projects().back().holds("shop", ProjectSharing::Kind::Connection));
}

// The admin socket answers only the box's own user: it saves, tests and
// imports as this computer does, SQLite files and access settings included,
// while a paired device gets the other devices' rules.
TEST_F(DatabaseRoutesTest, TheAdminSocketSavesTestsAndImportsAsThisComputer) {
    constexpr const char* kFilePicked = "a database file is picked on the computer that has it (Edit Connection)";
    // Both doors send the same three requests and differ in the outcome. The device is turned away
    // from saving and testing with 403, but its import is answered with 200 and the connection
    // reported as skipped.
    struct Case {
        Door door;
        const char* suffix;  // of the ids, one set per door
        int saveStatus;
        int testStatus;
        bool imported;
    } cases[] = {
        {Door::Admin, "admin", 200, 200, true},
        {Door::Device, "device", 403, 403, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::doorName(c.door));
        // Both cases run on the same box. With shared ids the device would be changing connections
        // that the admin socket had just saved, instead of bringing in new ones.
        const std::string suffix = c.suffix;
        DBConnection fresh = sqliteConnection("fresh-" + suffix, "Fresh", file);
        fresh.remoteWrites = true;

        auto saved = ask(c.door, "PUT", "/v1/connections/" + fresh.id, encodeJson(SaveConnection{.connection = fresh}));
        EXPECT_EQ(saved.status, c.saveStatus) << saved.body;
        if (c.saveStatus == 200) {
            // If the connection was not saved, the test stops here with a plain failure, not with
            // an exception thrown out of the comparison below.
            ASSERT_NO_THROW(box.services->database->connection(fresh.id));
            EXPECT_EQ(box.services->database->connection(fresh.id), fresh);  // access and writes as sent
        } else {
            EXPECT_EQ(errorMessage(saved), kFilePicked);
        }

        // Tested without being saved first: the whole connection, file path included, comes from
        // the request, so a device is held to the same rule as when it saves.
        DBConnection probe = sqliteConnection("probe-" + suffix, "Probe", file);
        auto tested = ask(c.door, "POST", "/v1/connections/test", encodeJson(SaveConnection{.connection = probe}));
        EXPECT_EQ(tested.status, c.testStatus) << tested.body;
        if (c.testStatus == 200) {
            EXPECT_TRUE(decodeJson<ConnectionTest>(tested.body).ok) << tested.body;
        } else {
            EXPECT_EQ(errorMessage(tested), kFilePicked);
        }

        DBConnection carried = sqliteConnection("carried-" + suffix, "Carried", file);
        ImportConnectionsRequest request{
            .bundle = ConnectionBundle::make(Timestamp{1'700'000'000'000}, PasswordExport::None, {carried})};
        auto imported = ask(c.door, "POST", "/v1/connections/import-file", encodeJson(request));
        ASSERT_EQ(imported.status, 200) << imported.body;
        const auto result = decodeJson<ImportConnectionsResult>(imported.body);
        // For the admin socket added is {carried-admin} and skipped is empty; for the device added
        // is empty and skipped is {carried-device}. Checking both lists shows that the connection
        // is neither lost without a word nor reported twice.
        EXPECT_EQ(result.added, c.imported ? std::vector<std::string>{carried.id} : std::vector<std::string>{});
        EXPECT_EQ(result.skipped, c.imported ? std::vector<std::string>{} : std::vector<std::string>{carried.id});
        if (c.imported) {
            EXPECT_EQ(box.services->database->connection(carried.id), carried);
        }
    }
}

TEST_F(DatabaseRoutesTest, TheAgentSocketSeesTheHistoryOfItsConnectionsOnly) {
    // Each run is read to its end, because the history is checked right after and a run still
    // going might be missing from it.
    runToEnd(Door::Device, "shop", R"({"sql":"select 1"})");
    runToEnd(Door::Device, "locked", R"({"sql":"select 2"})");
    runToEnd(Door::Admin, "alpha", R"({"sql":"select 3"})");

    // The device and the admin socket see the runs newest first, the reverse of the order above.
    // The agent socket sees shop alone, since it is the only connection with agentQueries on. The
    // filter goes by connection, not by who asked: the run on shop came from a device.
    struct Case {
        Door door;
        std::vector<std::string> connections;
    } cases[] = {
        {Door::Agent, {"shop"}},
        {Door::Device, {"alpha", "locked", "shop"}},
        {Door::Admin, {"alpha", "locked", "shop"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::doorName(c.door));
        auto answer = ask(c.door, "GET", "/v1/history");
        ASSERT_EQ(answer.status, 200) << answer.body;
        std::vector<std::string> seen;
        for (const auto& e : decodeJson<std::vector<HistoryEntry>>(answer.body)) seen.push_back(e.connection);
        EXPECT_EQ(seen, c.connections);
    }
}

}  // namespace
}  // namespace tolvan
