/*
 * Exports query results as streams of chunks and checks the bytes, the row counter and the history
 * entry each export leaves. A test pulls chunks from the stream, then resets its state to end the
 * export, and only then reads the history, whose first entry is the latest. Exports that are
 * stopped early or fail at the start must leave an entry too.
 */
#include "TolvanDaemon/database/operations/DatabaseExport.h"

#include "TolvanDaemon/database/ExportStream.h"
#include "TolvanDaemon/database/HistoryStore.h"
#include "tests/TolvanDaemon/database/SQLiteServiceFixture.h"

namespace tolvan {
namespace {

using DatabaseServiceExport = testing::SQLiteServiceFixture;

// Drains the stream until no chunk is left, so afterwards the export has run to its end.
std::string readAll(ExportBytes& bytes) {
    std::string out;
    while (auto chunk = ExportStream::next(bytes)) out += *chunk;
    return out;
}

TEST_F(DatabaseServiceExport, StreamsTheWholeResultAndRecordsIt) {
    struct Case {
        ExportRequest request;
        std::string file;
        std::int64_t rows;
    };
    // CSV lines end in CRLF. The parameter is passed as the text "2" and still selects ids 1 and
    // 2. An empty JSON result is a complete, empty array with zero rows.
    const std::vector<Case> cases = {
        {{.sql = "select id, name from items where id <= ?1 order by id",
          .format = ExportFormat::Csv,
          .params = std::vector<std::optional<std::string>>{"2"}},
         "id,name\r\n1,nut\r\n2,Bolt 2\r\n",
         2},
        {{.sql = "select code from parts where size > 5", .format = ExportFormat::Json}, "[]\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.sql);
        auto counter = std::make_shared<ExportCounter>();
        ExportBytes bytes = services_->exports().exportResult("shop", c.request, counter);
        EXPECT_EQ(readAll(bytes), c.file);
        EXPECT_EQ(counter->value(), c.rows);
        bytes.state.reset();
        const auto history = service_->history().list(std::string("shop"), std::nullopt, 100);
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history.front().sql, c.request.sql);
        EXPECT_EQ(history.front().source, HistorySource::Export);
        EXPECT_EQ(history.front().rowCount, c.rows);
        EXPECT_FALSE(history.front().truncated);
        EXPECT_FALSE(history.front().error);
    }
}

TEST_F(DatabaseServiceExport, StoppedExportIsTruncatedAndFreesTheSession) {
    // Adds ids 31 to 3000, which is 2970 rows, so the result is far larger than the chunks read
    // below.
    exec(
        "with recursive s(i) as (select 31 union all select i + 1 from s where i < 3000)"
        " insert into items select i, 'x', 0 from s;");
    // One session only: the next query works only when the export gave it back.
    DBConnection c = service_->connection("shop");
    c.maxConnections = 1;
    service_->save(SaveConnection{c, std::nullopt}, true);
    for (int chunks : {1, 2}) {
        SCOPED_TRACE(chunks);
        // The chunk number in the SQL comment gives each pass its own statement text.
        ExportBytes bytes =
            services_->exports().exportResult("shop", {.sql = "select * from items -- " + std::to_string(chunks)});
        for (int i = 0; i < chunks; ++i) ASSERT_TRUE(ExportStream::next(bytes));
        bytes.state.reset();
        const auto history = service_->history().list(std::string("shop"), std::nullopt, 100);
        ASSERT_FALSE(history.empty());
        EXPECT_TRUE(history.front().truncated);
        // The first chunk holds no rows and the second holds 500, so the count covers what was
        // handed out, not the whole result.
        EXPECT_EQ(history.front().rowCount, chunks == 1 ? 0 : 500);
        EXPECT_FALSE(history.front().error);
        const BrowsePage page = services_->browse().browse(
            "shop", BrowseRequest{.schema = "main", .table = "parts", .page = BrowsePosition::first(), .limit = 5});
        EXPECT_EQ(page.rows.size(), 3u);
    }
}

TEST_F(DatabaseServiceExport, FailuresBeforeTheColumnsAreThrown) {
    struct Case {
        std::string sql;
        // Empty when the exact wording is not fixed; the case then only requires that some error
        // is thrown.
        std::string message;
        bool recorded;
    };
    const std::vector<Case> cases = {
        {"select nope from items", "no such column: nope", true},
        {"select 1; select 2", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // The error comes from exportResult itself, before a chunk is asked for, so a caller
        // learns of it before sending any output.
        const std::string message = messageOf([&] { services_->exports().exportResult("shop", {.sql = c.sql}); });
        EXPECT_NE(message, "no error");
        if (!c.message.empty()) {
            EXPECT_EQ(message, c.message);
        }
        const auto history = service_->history().list(std::string("shop"), std::nullopt, 100);
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history.front().error, message);
        // A failed export has no row count at all, unlike one stopped early, which may record 0.
        EXPECT_FALSE(history.front().rowCount);
    }
    EXPECT_EQ(messageOf([&] { services_->exports().exportResult("gone", {.sql = "select 1"}); }), "no connection gone");
}

}  // namespace
}  // namespace tolvan
