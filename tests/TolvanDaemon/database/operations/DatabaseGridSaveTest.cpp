/*
 * Sends batches of row changes through gridSave().write to a SQLite shop database, then reads the
 * table and the query history back to see what was kept. The connection's access picks the path: a
 * direct save commits at once, while a preview save is rolled back and hands out an id. Writing
 * the same request again with that id commits it. A save stands or falls as a whole, so a failing
 * or refused statement leaves the rows of its neighbours unchanged. The last test goes the long
 * way round, from a browsed page through staged edits to statements and back to a page.
 */
#include "TolvanDaemon/database/operations/DatabaseGridSave.h"

#include "TolvanCore/write/EditTarget.h"
#include "TolvanCore/write/GridEdits.h"
#include "TolvanCore/write/TableWrite.h"
#include "TolvanDaemon/database/HistoryStore.h"
#include "tests/TolvanDaemon/database/SQLiteServiceFixture.h"

namespace tolvan {
namespace {

using DatabaseServiceGridSave = testing::SQLiteServiceFixture;

// The parameters follow the placeholder numbers, so the name comes first in them although the id
// is the first argument. With expectOne set, an id that matches no row, such as 999 below, fails
// the save with CountChanged.
WriteStatement update(std::string id, std::string name) {
    return WriteStatement{.sql = "update items set name = ?1 where id = ?2",
                          .params = {std::move(name), std::move(id)},
                          .expectOne = true,
                          .label = "row"};
}

TEST_F(DatabaseServiceGridSave, DirectSavesCommitAndLeaveHistory) {
    const WriteRequest r{
        .statements = {
            update("1", "washer"),
            WriteStatement{.sql = "/* grid */ insert into items (id, name, qty) values "
                                  "(?1, ?2, ?3) returning id",
                           .params = {"100", "spring", std::nullopt}},
            WriteStatement{
                .sql = "delete from items where id = ?1", .params = {"2"}, .expectOne = true, .label = "row 2"}}};
    const WriteResult result = services_->gridSave().write("shop", r);
    EXPECT_FALSE(result.preview);
    ASSERT_EQ(result.rows.size(), 3u);
    // Results are indexed by statement, so index 1 is the insert, whose returning clause gives one
    // row with one column. Its SQL opens with a comment, which must not hide the insert behind it
    // from the check on statement kinds.
    EXPECT_EQ(result.rows[1], (std::vector<QueryResult::Row>{{"100"}}));
    EXPECT_EQ(scalar("select name from items where id = 1"), "washer");
    EXPECT_EQ(scalar("select qty from items where id = 100"), "NULL");
    EXPECT_EQ(scalar("select count(*) from items where id = 2"), "0");
    const auto history = service_->history().list(std::string("shop"), std::nullopt, 100);
    ASSERT_EQ(history.size(), 3u);
    for (const auto& entry : history) {
        EXPECT_EQ(entry.rowCount, 1);
        EXPECT_FALSE(entry.error);
        // The three statements are logged one by one but carry the same start time, that of their
        // save.
        EXPECT_EQ(entry.startedAt, history.front().startedAt);
    }
}

TEST_F(DatabaseServiceGridSave, RowCountCheckRollsTheWholeSaveBack) {
    const WriteRequest r{.statements = {update("1", "washer"), update("999", "ghost")}};
    try {
        services_->gridSave().write("shop", r);
        ADD_FAILURE() << "no failure";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::CountChanged);
    }
    // The first update did match its row; the old name shows that it was undone when the second
    // matched none.
    EXPECT_EQ(scalar("select name from items where id = 1"), "nut");
    const auto history = service_->history().list(std::string("shop"), std::nullopt, 100);
    ASSERT_EQ(history.size(), 1u);
    // A failed save leaves one entry for the whole batch, its statements joined by a semicolon and
    // a line break, where a committed save leaves one for each statement.
    EXPECT_EQ(history[0].sql, "update items set name = ?1 where id = ?2;\nupdate items set name = ?1 where id = ?2");
    EXPECT_TRUE(history[0].error);
    EXPECT_FALSE(history[0].rowCount);
}

TEST_F(DatabaseServiceGridSave, PreviewThenApplyOnce) {
    // Saves the connection anew with preview access; the writes below depend on it.
    saveShop(DBAccess::Preview);
    const WriteRequest first{.statements = {update("1", "washer")}};
    const WriteResult previewed = services_->gridSave().write("shop", first);
    ASSERT_TRUE(previewed.preview);
    EXPECT_TRUE(previewed.preview->wrote);
    EXPECT_EQ(scalar("select name from items where id = 1"), "nut");  // rolled back
    EXPECT_TRUE(service_->history().list(std::string("shop"), std::nullopt, 100).empty());

    WriteRequest changed = first;
    changed.apply = previewed.preview->id;
    // Only the label differs here, not the SQL or its parameters, and the apply is still refused.
    changed.statements[0].label = "other";
    EXPECT_EQ(messageOf([&] { services_->gridSave().write("shop", changed); }),
              "the changes are not the ones previewed: preview them again");

    // A fresh preview supplies the id, so the apply does not depend on what the refusal did to the
    // first one.
    const WriteResult again = services_->gridSave().write("shop", first);
    WriteRequest apply = first;
    apply.apply = again.preview->id;
    EXPECT_FALSE(services_->gridSave().write("shop", apply).preview);
    EXPECT_EQ(scalar("select name from items where id = 1"), "washer");
    // An id commits once: the identical request sent again no longer finds its preview.
    EXPECT_EQ(messageOf([&] { services_->gridSave().write("shop", apply); }),
              "that preview is gone (10 min, or the box restarted): preview it again");
}

TEST_F(DatabaseServiceGridSave, RefusesWhatIsNoGridSave) {
    struct Case {
        DBAccess access;
        WriteRequest request;
        std::string message;
    };
    const std::vector<Case> cases = {
        {DBAccess::ReadOnly, WriteRequest{}, "Shop is read-only: on the computer, Edit Connection → Access"},
        {DBAccess::Preview, WriteRequest{.apply = Uuid::random()}, "no error"},
        {DBAccess::Direct, WriteRequest{.statements = {{.sql = "with x as (select 1) update items set qty = 0"}}},
         "a grid save takes INSERT, UPDATE and DELETE only"},
        {DBAccess::Direct, WriteRequest{.statements = {update("1", "washer"), {.sql = "drop table items"}}},
         "a grid save takes INSERT, UPDATE and DELETE only"},
        {DBAccess::Direct, WriteRequest{.statements = {{.sql = "select 1"}}},
         "a grid save takes INSERT, UPDATE and DELETE only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        saveShop(c.access);
        // The kind is judged by the leading word, so an update behind a with clause is refused
        // too. In the mixed batch the valid update comes before the drop, and the unchanged name
        // shows that it was not kept either.
        EXPECT_EQ(messageOf([&] { services_->gridSave().write("shop", c.request); }), c.message);
        EXPECT_EQ(scalar("select name from items where id = 1"), "nut");
    }
    EXPECT_EQ(messageOf([&] { services_->gridSave().write("gone", WriteRequest{}); }), "no connection gone");
}

// A grid's staged edits, built into statements the way the desktop program
// builds them, saved, and read back: the rows the save returned are the rows
// a fresh page shows.
TEST_F(DatabaseServiceGridSave, GridEditsSaveAndReadBack) {
    const BrowseRequest first{.schema = "main", .table = "items", .page = BrowsePosition::first(), .limit = 3};
    const BrowsePage page = services_->browse().browse("shop", first);
    const DatabaseService::SchemaLoad loaded = service_->schema("shop", false);
    const DBTable* table = loaded.schema.table("main", "items");
    ASSERT_TRUE(table);
    const auto target = EditTarget::make(*table, page.columns, SQLDialect::Family::Sqlite);
    ASSERT_TRUE(target.has_value()) << target.error().reason;

    GridEdits edits;
    // Rows and columns are positions in the page, counted from 0, not ids: (0, 1) is the name of
    // id 1, (2, 2) the qty of id 3, and deleted row 1 is id 2. The last argument is the value the
    // page showed.
    edits.set(0, 1, CellEdit::value("washer"), page.rows[0][1]);
    edits.set(2, 2, CellEdit::null(), page.rows[2][2]);
    edits.deleted.insert(1);
    edits.insertRow({{0, CellEdit::value("40")}, {1, CellEdit::value("it's new")}});
    // The row lookup hands out pointers into page, so page has to stay alive and unchanged during
    // the call.
    const auto statements = TableWrite::statements(
        *target, edits, [&](std::int64_t row) { return &page.rows.at(static_cast<std::size_t>(row)); },
        [](std::int64_t, std::int64_t) { return false; });
    ASSERT_TRUE(statements.has_value()) << statements.error().reason;

    const WriteResult saved = services_->gridSave().write("shop", WriteRequest{.statements = *statements});
    ASSERT_EQ(saved.rows.size(), 4u);  // delete, two updates, insert
    const BrowsePage after = services_->browse().browse("shop", first);
    // Starting after key 39 makes the inserted row 40 the first on its page, and being alone there
    // it is also the last in the table.
    const BrowsePage added = services_->browse().browse(
        "shop", BrowseRequest{.schema = "main", .table = "items", .page = BrowsePosition::after({"39"}), .limit = 3});
    EXPECT_EQ(after.rows,
              (std::vector<QueryResult::Row>{{"1", "washer", "1"}, {"3", "bolt", std::nullopt}, {"4", "nut", "0"}}));
    EXPECT_EQ(added.rows, (std::vector<QueryResult::Row>{{"40", "it's new", std::nullopt}}));
    // Each written row comes back from the save as the table now holds it.
    EXPECT_EQ(saved.rows[1], (std::vector<QueryResult::Row>{after.rows[0]}));
    EXPECT_EQ(saved.rows[2], (std::vector<QueryResult::Row>{after.rows[1]}));
    EXPECT_EQ(saved.rows[3], added.rows);
}

}  // namespace
}  // namespace tolvan
