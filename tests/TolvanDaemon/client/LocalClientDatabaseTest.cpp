// The database calls of the in-process client against the same box's routes:
// one table of cases, run once in process and once over TCP as a paired
// device, must give the same answers and the same errors.

#include "TolvanDaemon/client/LocalClient.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/db/library/RenderSnippetRequest.h"
#include "TolvanCore/db/library/RenderedSQL.h"
#include "TolvanCore/db/library/Snippet.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/export/ExportRequest.h"
#include "TolvanCore/export/ExportStats.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/CellValue.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/query/TailPage.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/write/WriteRequest.h"
#include "TolvanCore/write/WriteResult.h"
#include "TolvanDaemon/base/RemoteWriteLog.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/Outcome.h"
#include "tests/support/SQLiteFile.h"

namespace tolvan {
namespace {

using testing::outcome;

using testing::RunningBox;

// Ids and timings differ between two runs of the same thing, and a first
// page may come before or after its run ended.
ResultPage steady(ResultPage page) {
    // The fields are set to fixed values and the rest of the page is left alone, so columns, rows
    // and whatever else the page holds still have to match between the two runs.
    page.resultID = Uuid{};
    page.state = ResultState{};
    page.bufferedRows = 0;
    return page;
}
// Works for any answer with a durationMs field; the copy is changed and returned so it can wrap a
// client call directly. Without it two equal answers would differ by how long each took.
template <class T>
T untimed(T value) {
    value.durationMs = 0;
    return value;
}

// Reads at most 1 MiB (1 << 20 bytes). The marker text tells a file that was not created from one
// that was created empty.
std::string readAll(const std::filesystem::path& file) { return readFileIfExists(file, 1 << 20).value_or("<no file>"); }

// Runs each case twice on one box and compares text with text. No expected answers are written
// down, so a case proves agreement between the two ways in, not that the shared answer is right.
TEST(LocalClientDatabase, AnswersAndFailsAsTheRoutesDo) {
    RunningBox box;
    // Built on the very services the running box answers from, so what is saved through this
    // client is there for the remote one without any further step.
    LocalClient local{*box.services};
    RemoteClient remote("http://127.0.0.1:" + std::to_string(box.port) + "/", box.key);

    // A real SQLite file with three rows, so that a limit of 2 leaves one row over for the paging
    // case.
    const auto file = box.dir / "shop.db";
    testing::execSQLite(file,
                        "create table items (id integer primary key, name text);"
                        "insert into items (name) values ('apple'), ('pear'), ('plum');");
    DBConnection shop{.id = "shop", .name = "Shop", .kind = DBKind::sqlite()};
    shop.host = "";
    shop.database = file.string();
    shop.access = DBAccess::Direct;
    shop.remoteWrites = true;
    // Saved before the table runs, since the cases refer to this connection by its id, shop.
    // Saving goes through the local client because access and remote writes can't be changed from
    // another device.
    local.saveConnection({.connection = shop});

    // A well-formed id that belongs to no result or history entry. It parses, so the calls get as
    // far as looking it up and fail there, not on its form.
    const Uuid unknown = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    const BrowseRequest items{.schema = "main", .table = "items", .limit = 2};
    // The order by makes the paging predictable: apple and pear come on the first page, plum is
    // left for the next.
    const QueryRequest select{.sql = "select id, name from items order by id", .limit = 2};
    // Counts runs, not cases: the local run writes export-1.csv and the remote one export-2.csv.
    // With one shared name the second run could read the file the first had left.
    int exports = 0;

    // The call takes the common base class, so one lambda serves both clients. It returns text
    // because an answer and an error can then be compared in the same way.
    struct Case {
        const char* name;
        std::function<std::string(TolvanClient&)> call;
    };
    // The local run comes first and the remote run meets whatever it left behind, so a case must
    // give the same answer when repeated. That is why the deletes here aim at unknown ids and the
    // history search uses a text that matches nothing.
    const std::vector<Case> cases = {
        {"connections", [](TolvanClient& c) { return outcome([&] { return c.connections(); }); }},
        {"a text without a database",
         [](TolvanClient& c) { return outcome([&] { return c.importConnections("hello"); }); }},
        {"a text with one",
         [](TolvanClient& c) {
             return outcome([&] { return c.importConnections("postgres://ann@db.example:5433/orders"); });
         }},
        {"test a saved one",
         [](TolvanClient& c) { return outcome([&] { return untimed(c.testSavedConnection("shop")); }); }},
        {"test an unknown one", [](TolvanClient& c) { return outcome([&] { return c.testSavedConnection("nope"); }); }},
        {"schema", [](TolvanClient& c) { return outcome([&] { return c.schema("shop", false); }); }},
        {"schema of an unknown one", [](TolvanClient& c) { return outcome([&] { return c.schema("nope", true); }); }},
        {"browse", [&](TolvanClient& c) { return outcome([&] { return untimed(c.browse("shop", items)); }); }},
        {"count", [&](TolvanClient& c) { return outcome([&] { return untimed(c.count("shop", items)); }); }},
        {"query", [&](TolvanClient& c) { return outcome([&] { return steady(c.query("shop", select)); }); }},
        {"query an unknown connection",
         [&](TolvanClient& c) { return outcome([&] { return c.query("nope", select); }); }},
        {"a statement the database refuses",
         [](TolvanClient& c) {
             // The table does not exist, so the error starts in SQLite itself and has to arrive
             // over HTTP with the same code and wording.
             return outcome([&] { return c.query("shop", {.sql = "select * from nothing_here"}); });
         }},
        {"two statements in one run",
         [](TolvanClient& c) { return outcome([&] { return c.query("shop", {.sql = "select 1; select 2"}); }); }},
        {"page on, cell and release",
         [&](TolvanClient& c) {
             return outcome([&] {
                 // A result belongs to the run that made it, so the id is fetched inside the case
                 // and each client pages through its own result.
                 const Uuid id = c.query("shop", select).resultID;
                 // Goes on after the two rows of the first page. It passes through steady as well,
                 // because it too carries the result id and the state of the run.
                 const ResultPage next = steady(c.resultPage(id, 2, 10));
                 const CellValue cell = c.resultCell(id, 1, 1);
                 c.releaseResult(id);
                 // The inner outcome turns the expected failure into text, so the case can carry
                 // on and report it beside the page and the cell.
                 std::string gone = outcome([&] { return c.resultPage(id, 0, 1); });
                 // The message names the released id, which differs between the runs, so it is
                 // replaced by a fixed word. The id has to occur in the text: with no match find
                 // gives npos, and replace throws std::out_of_range.
                 gone.replace(gone.find(id.text()), id.text().size(), "<id>");
                 return encodeJson(next, false) + " " + encodeJson(cell, false) + " " + gone;
             });
         }},
        {"a page of an unknown result",
         [&](TolvanClient& c) { return outcome([&] { return c.resultPage(unknown, 0, 5); }); }},
        {"a cell of an unknown result",
         [&](TolvanClient& c) { return outcome([&] { return c.resultCell(unknown, 0, 0); }); }},
        {"release an unknown result", [&](TolvanClient& c) { return outcome([&] { c.releaseResult(unknown); }); }},
        {"tail",
         [](TolvanClient& c) {
             return outcome([&] { return untimed(c.tail("shop", {.sql = "select name from items", .limit = 1})); });
         }},
        {"export",
         [&](TolvanClient& c) {
             const auto into = box.dir / ("export-" + std::to_string(++exports) + ".csv");
             return outcome([&] {
                 const ExportStats stats =
                     c.exportResult("shop", {.sql = "select id, name from items order by id"}, into);
                 // Byte count and file content are joined, so both the reported size and what was
                 // really written have to agree.
                 return std::to_string(stats.bytes) + " bytes: " + readAll(into);
             });
         }},
        {"export from an unknown connection",
         [&](TolvanClient& c) {
             const auto into = box.dir / "never.csv";
             // The file is read after the call as well, so the text shows what a refused export
             // left on disk next to its error.
             return outcome([&] { return c.exportResult("nope", {.sql = "select 1"}, into).bytes; }) + " " +
                    readAll(into);
         }},
        {"a grid save on an unknown connection",
         [](TolvanClient& c) {
             // The delete is aimed at an unknown connection, so it can't take the rows that other
             // cases read from items.
             return outcome([&] { return c.writeRows("nope", {.statements = {{.sql = "delete from items"}}}); });
         }},
        {"delete an unknown connection", [](TolvanClient& c) { return outcome([&] { c.deleteConnection("nope"); }); }},
        {"history that matches nothing",
         [](TolvanClient& c) { return outcome([&] { return c.history(std::nullopt, "no such text", 5); }); }},
        {"delete an unknown history entry",
         [&](TolvanClient& c) { return outcome([&] { c.deleteHistoryEntry(unknown); }); }},
        {"snippets", [](TolvanClient& c) { return outcome([&] { return c.snippets(); }); }},
        {"a snippet with an id that is no slug",
         [](TolvanClient& c) {
             return outcome([&] { return c.saveSnippet({.id = "Not A Slug", .name = "x", .sql = "select 1"}); });
         }},
        {"delete an unknown snippet", [](TolvanClient& c) { return outcome([&] { c.deleteSnippet("nope"); }); }},
        {"render for sqlite",
         [](TolvanClient& c) {
             return outcome([&] {
                 return c.renderSnippet({.sql = "select {{a}}", .values = {{"a", "1"}}, .kind = DBKind::sqlite()});
             });
         }},
        {"render for an unknown kind",
         [](TolvanClient& c) {
             // A kind this program does not know has to survive the trip through the request as it
             // is, otherwise the remote answer would differ from the local one.
             return outcome([&] {
                 return c.renderSnippet(
                     {.sql = "select {{a}}", .values = {{"a", "1"}}, .kind = DBKind::unknown("db2")});
             });
         }},
        {"render refused",
         [](TolvanClient& c) {
             // The text holds a $1 of its own beside the {{a}} to be filled in, and this time no
             // kind is given.
             return outcome([&] { return c.renderSnippet({.sql = "select {{a}}, $1", .values = {{"a", "1"}}}); });
         }},
    };

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Kept in a variable so that the local run is sure to come first; the order in which a
        // macro's arguments are evaluated is not something to rely on.
        const std::string inProcess = test.call(local);
        EXPECT_EQ(inProcess, test.call(remote));
    }
}

// Covers what sets the in-process client apart from a paired device, so the results are checked
// against fixed values and not against a remote client.
TEST(LocalClientDatabase, ActsAsThisComputer) {
    RunningBox box;
    LocalClient local{*box.services};
    const auto file = box.dir / "shop.db";
    testing::execSQLite(
        file, "create table items (id integer primary key, name text); insert into items (name) values ('apple');");
    DBConnection shop{.id = "shop", .name = "Shop", .kind = DBKind::sqlite()};
    shop.host = "";
    shop.database = file.string();
    // Access and remote writes are left at their defaults here, so the next save is a real change
    // to both the stored connection and what it allows.
    local.saveConnection({.connection = shop});

    // Access and the remote-writes switch change only here.
    shop.access = DBAccess::Direct;
    EXPECT_EQ(local.saveConnection({.connection = shop}), shop);
    // Exactly one connection is expected: saving again under the same id has to replace the first,
    // not add a second.
    EXPECT_EQ(local.connections(), std::vector<DBConnection>{shop});

    // No gate: a grid save runs although the connection takes no writes from
    // other devices, and nothing is logged as another device's write.
    const WriteResult saved = local.writeRows(
        "shop",
        {.statements = {{.sql = "update items set name = 'fig' where id = 1", .expectOne = true, .label = "row 1"}}});
    (void)saved;
    EXPECT_TRUE(box.services->remoteWrites->entries().empty());

    local.deleteConnection("shop");
    // The second delete proves that the first one took effect, and pins the error code and text
    // for a connection that is gone.
    EXPECT_EQ(outcome([&] { local.deleteConnection("shop"); }), "error not_found: no connection shop");
}

}  // namespace
}  // namespace tolvan
