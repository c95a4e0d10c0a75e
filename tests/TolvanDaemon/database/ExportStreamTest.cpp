/*
 * Checks the export stream from begin through repeated next calls to its end, mostly over a real
 * SQLite file and for odd event orders over a scripted session. The end callback writes into an
 * Ending, which shows that an export ends exactly once, whether it is read out, dropped, fails
 * midway or fails inside begin. The stored error and the row counter then go through outcome and
 * breaksSession, which turn an ending into a history record and a verdict on the connection.
 */
#include "TolvanDaemon/database/ExportStream.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/CancellationError.h"
#include "TolvanDaemon/drivers/SQLiteSession.h"
#include "tests/TolvanDaemon/database/ScriptedSession.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// What an export's end handed over, once per export.
struct Ending {
    int finishes = 0;
    std::exception_ptr error;
};

// The error must not be null, since rethrowing a null pointer is undefined. An exception not
// derived from std::exception passes through to the caller.
std::string messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

class ExportStreamOnSQLite : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = (dir_ / "export.db").string();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        // Fills 1200 rows: odd ones get a label with a comma and double quotes, such as odd, "1",
        // and even ones get null. This makes both formats show their quoting and their null
        // handling.
        const char* fill =
            "create table t (n integer, label text);"
            "with recursive s(i) as (select 1 union all select i + 1 from s where i < 1200)"
            " insert into t select i, case when i % 2 then 'odd, \"'||i||'\"' else null end from s;";
        ASSERT_EQ(sqlite3_exec(db, fill, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        session_ = SQLiteSession::open(file_, true);
    }
    void TearDown() override { session_->close(); }

    // The end callback holds a reference to ending, so the caller's Ending must live until the
    // export is released. The cancel action holds its own share of the session. Rows are asked for
    // in batches of 500, which fixes the chunk sizes the tests count on.
    ExportBytes begin(const std::string& sql, ExportFormat format, Ending& ending,
                      std::shared_ptr<ExportCounter> counter = nullptr) {
        return ExportStream::begin(
            session_->run(sql, {}, std::nullopt, 500, std::chrono::seconds(600), QueryMode::readOnly(), std::nullopt),
            format, std::move(counter), [s = session_] { s->cancel(); },
            [&ending](std::exception_ptr error) {
                ++ending.finishes;
                ending.error = error;
            });
    }

    // Reads until next gives nothing. The first chunk is the header, so a result without rows
    // still yields at least one.
    static std::vector<std::string> chunks(ExportBytes& bytes) {
        std::vector<std::string> out;
        while (auto chunk = ExportStream::next(bytes)) out.push_back(*chunk);
        return out;
    }

    testing::TempDir dir_;
    std::string file_;
    std::shared_ptr<SQLiteSession> session_;
};

TEST_F(ExportStreamOnSQLite, WritesEveryRowInEachFormatAndEndsOnce) {
    struct Case {
        ExportFormat format;
        std::string sql;
        std::vector<std::string> expected;  // header, then what follows
    };
    // CSV doubles inner quotes and leaves a null as an empty field, so row 2 becomes "2," with
    // nothing behind the comma. JSON writes numbers as strings and keeps null bare. With no rows
    // the JSON closing chunk lacks its leading line feed, giving "[" and then "]".
    const std::vector<Case> cases = {
        {ExportFormat::Csv,
         "select n, label from t where n <= 3",
         {"n,label\r\n", "1,\"odd, \"\"1\"\"\"\r\n2,\r\n3,\"odd, \"\"3\"\"\"\r\n"}},
        {ExportFormat::Json,
         "select n, label from t where n <= 2",
         {"[", "\n{\"n\":\"1\",\"label\":\"odd, \\\"1\\\"\"},\n{\"n\":\"2\",\"label\":null}", "\n]\n"}},
        {ExportFormat::Csv, "select n from t where n < 0", {"n\r\n"}},
        {ExportFormat::Json, "select n from t where n < 0", {"[", "]\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Ending ending;
        auto counter = std::make_shared<ExportCounter>();
        ExportBytes bytes = begin(c.sql, c.format, ending, counter);
        // The header is ready once begin returns, but that alone must not count as the end.
        EXPECT_EQ(ending.finishes, 0);
        std::vector<std::string> got = chunks(bytes);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(ending.finishes, 1);
        EXPECT_FALSE(ending.error);
        EXPECT_EQ(ExportStream::outcome(ending.error, counter->value()),
                  (ExportStream::Outcome{.rowCount = counter->value()}));
        EXPECT_FALSE(ExportStream::next(bytes));  // the end stays the end
        bytes.state.reset();
        EXPECT_EQ(ending.finishes, 1);
    }
}

TEST_F(ExportStreamOnSQLite, LargeResultComesInOneChunkPerBatch) {
    Ending ending;
    auto counter = std::make_shared<ExportCounter>();
    ExportBytes bytes = begin("select n from t", ExportFormat::Csv, ending, counter);
    const std::vector<std::string> got = chunks(bytes);
    ASSERT_EQ(got.size(), 4u);  // header, 500, 500, 200
    EXPECT_EQ(counter->value(), 1200);
    std::string all;
    for (const auto& chunk : got) all += chunk;
    // The header line plus 1200 rows gives 1201 line feeds.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1201);
    EXPECT_TRUE(all.ends_with("\r\n1200\r\n"));
}

TEST_F(ExportStreamOnSQLite, ConsumerThatStopsCancelsTheRun) {
    // One chunk is the header alone, so no rows count as handed out. Two chunks add the first
    // batch, so 500 do, whatever the run has fetched beyond that.
    for (const int chunksRead : {1, 2}) {
        SCOPED_TRACE(chunksRead);
        Ending ending;
        auto counter = std::make_shared<ExportCounter>();
        ExportBytes bytes = begin("select n from t", ExportFormat::Csv, ending, counter);
        for (int i = 0; i < chunksRead; ++i) ASSERT_TRUE(ExportStream::next(bytes));
        bytes.state.reset();
        ASSERT_EQ(ending.finishes, 1);
        EXPECT_THROW(std::rethrow_exception(ending.error), CancellationError);
        const std::int64_t handedOut = chunksRead == 1 ? 0 : 500;
        EXPECT_EQ(counter->value(), handedOut);
        EXPECT_EQ(ExportStream::outcome(ending.error, counter->value()),
                  (ExportStream::Outcome{.rowCount = handedOut, .truncated = true}));
        EXPECT_FALSE(ExportStream::breaksSession(ending.error));
        // The session is free for the next statement.
        EXPECT_EQ(session_->fetch("select count(*) from t", {}, std::chrono::seconds(5)).first.rows.at(0).at(0),
                  "1200");
    }
}

TEST_F(ExportStreamOnSQLite, FailureMidwayEndsWithTheRowsHandedOut) {
    Ending ending;
    auto counter = std::make_shared<ExportCounter>();
    // abs() of the smallest integer overflows: the run fails at row 700.
    ExportBytes bytes = begin("select case when n = 700 then abs(-9223372036854775807 - 1) else n end from t",
                              ExportFormat::Csv, ending, counter);
    ASSERT_TRUE(ExportStream::next(bytes));  // header
    ASSERT_TRUE(ExportStream::next(bytes));  // rows 1-500
    try {
        // Row 700 lies in the second batch, rows 501 to 1000. Rows 501 to 699 are not handed out
        // either, so the counter stays at 500.
        ExportStream::next(bytes);
        ADD_FAILURE() << "no failure";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::Database);
        EXPECT_EQ(e.message(), "integer overflow");
    }
    EXPECT_EQ(counter->value(), 500);
    // The error is thrown once; after it, next reports a plain end.
    EXPECT_FALSE(ExportStream::next(bytes));
    bytes.state.reset();
    EXPECT_EQ(ending.finishes, 1);
    EXPECT_EQ(ExportStream::outcome(ending.error, counter->value()),
              (ExportStream::Outcome{.error = "integer overflow"}));
    EXPECT_FALSE(ExportStream::breaksSession(ending.error));
}

TEST_F(ExportStreamOnSQLite, FailureBeforeTheColumnsIsThrownByBegin) {
    Ending ending;
    EXPECT_THROW(begin("select nope from t", ExportFormat::Json, ending), DaemonError);
    // The caller gets no ExportBytes to release here, so begin itself has to run the end callback
    // before it throws.
    EXPECT_EQ(ending.finishes, 1);
    EXPECT_TRUE(ExportStream::outcome(ending.error, 0).error);
}

TEST(ExportStream, RunWithoutColumnsReturnedNothing) {
    // The columns must come first. Rows ahead of them are treated like no events at all, even
    // though three rows were there.
    const std::vector<std::pair<std::string, std::vector<QueryEvent>>> cases = {
        {"no events", {}},
        {"done first", {QueryEvent::done({})}},
        {"rows first", {testing::rowBatch(0, 3), QueryEvent::done({})}},
    };
    for (const auto& [name, events] : cases) {
        SCOPED_TRACE(name);
        auto session = std::make_shared<testing::ScriptedSession>(testing::ScriptedSession::emitting(events));
        Ending ending;
        try {
            ExportStream::begin(
                session->run("x", {}, {}, 500, std::chrono::seconds(600), QueryMode::readOnly(), {}), ExportFormat::Csv,
                nullptr, [] {},
                [&](std::exception_ptr e) {
                    ++ending.finishes;
                    ending.error = e;
                });
            ADD_FAILURE() << "no failure";
        } catch (const DaemonError& e) {
            EXPECT_EQ(e.message(), "the query returned nothing");
        }
        // Joined before the ending is checked, so no scripted run is still going.
        session->joinAll();
        EXPECT_EQ(ending.finishes, 1);
        EXPECT_EQ(messageOf(ending.error), "the query returned nothing");
        EXPECT_EQ(ExportStream::outcome(ending.error, 0),
                  (ExportStream::Outcome{.error = "the query returned nothing"}));
    }
}

TEST(ExportStream, EndingsAsTheHistoryRecordsThem) {
    struct Case {
        std::string name;
        std::exception_ptr error;
        ExportStream::Outcome outcome;
        bool breaks;
    };
    // Each case is judged with 7 rows handed out. A cancelled run and SQLSTATE 57014, a cancelled
    // statement, keep the 7 and are marked truncated. Other errors keep only their message and no
    // row count. Of the two plain database errors, the one without an SQLSTATE breaks the session,
    // while the one the server reported with a code does not.
    const std::vector<Case> cases = {
        {"last row", nullptr, {.rowCount = 7}, false},
        {"cancelled", std::make_exception_ptr(CancellationError()), {.rowCount = 7, .truncated = true}, false},
        {"time limit",
         std::make_exception_ptr(DBError{.sqlstate = "57014", .message = "canceling statement"}),
         {.rowCount = 7, .truncated = true},
         false},
        {"statement error",
         std::make_exception_ptr(DBError{.sqlstate = "42P01", .message = "no such table"}),
         {.error = "no such table"},
         false},
        {"connection lost",
         std::make_exception_ptr(DBError{.message = "server closed the connection"}),
         {.error = "server closed the connection"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExportStream::outcome(c.error, 7), c.outcome);
        EXPECT_EQ(ExportStream::breaksSession(c.error), c.breaks);
    }
}

}  // namespace
}  // namespace tolvan
