/*
 * Feeds scripted event streams to DBSession::fetch and checks the gathered result, the arguments
 * passed on to run() and the way a stream may end. The rest covers the small rules around it: the
 * chunk size floor, the text and cancel test of DBError, and how DBDrivers picks a driver by kind.
 * No database is contacted; ScriptedSession plays back its events, and FakeDriver stands in for a
 * real driver.
 */
#include "TolvanDaemon/database/DBSession.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/DBTarget.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/CancellationError.h"
#include "TolvanDaemon/database/DBDrivers.h"
#include "tests/TolvanDaemon/database/ScriptedSession.h"

namespace tolvan {
namespace {

using testing::rowBatch;
using testing::ScriptedSession;

// The first column list is replaced by the later one, while rows from both batches are kept. The
// batches count on from their first argument, 0 to 499 and then 500 to 519, so row i holds the
// text of i when nothing is lost or reordered.
TEST(DBSessionFetch, GathersEveryBatchInOrderAndTheLastColumnList) {
    auto session = std::make_shared<ScriptedSession>(ScriptedSession::emitting({
        QueryEvent::columns({{"old", "text"}}),
        rowBatch(0, 500),
        QueryEvent::columns({{"n", "int"}}),
        rowBatch(500, 20),
        QueryEvent::done({.rowCount = 520, .durationMs = 7, .commandTag = "SELECT 520"}),
    }));
    const auto [result, stats] =
        session->fetch("select n from t where a = ?", {std::string("x"), std::nullopt}, std::chrono::seconds(30));
    ASSERT_EQ(result.rows.size(), 520u);
    for (std::size_t i = 0; i < result.rows.size(); ++i) ASSERT_EQ(result.rows[i][0], std::to_string(i));
    EXPECT_EQ(result.columns, (std::vector<QueryResult::Column>{{"n", "int"}}));
    EXPECT_EQ(result.durationMs, 7);
    EXPECT_EQ(stats.commandTag, "SELECT 520");
    // A read-only run with no cap and the usual batch size.
    EXPECT_EQ(session->lastParams, (DBSession::Params{std::string("x"), std::nullopt}));
    EXPECT_EQ(session->lastMaxRows, std::nullopt);
    EXPECT_EQ(session->lastChunkSize, DBSession::kDefaultChunkSize);
    EXPECT_TRUE(session->lastMode.isReadOnly());
}

TEST(DBSessionFetch, RethrowsTheRunsErrorAndCancelsAnEndWithoutStatistics) {
    const DBError failure{.sqlstate = "57014", .message = "canceling statement due to statement timeout"};
    auto failing = std::make_shared<ScriptedSession>(
        ScriptedSession::emitting({QueryEvent::columns({})}, std::make_exception_ptr(failure)));
    EXPECT_THROW(
        {
            try {
                failing->fetch("select 1", {}, std::chrono::seconds(1));
            } catch (const DBError& e) {
                EXPECT_TRUE(e.isCanceled());
                // Rethrown so that EXPECT_THROW sees it; the inner catch is there to inspect the
                // error first.
                throw;
            }
        },
        DBError);

    // This stream ends without an error but also without its done event. fetch must not pass the
    // one row off as a full result, so it throws instead.
    auto cut = std::make_shared<ScriptedSession>(ScriptedSession::emitting({QueryEvent::columns({}), rowBatch(0, 1)}));
    EXPECT_THROW(cut->fetch("select 1", {}, std::chrono::seconds(1)), CancellationError);
}

TEST(DBSession, ChunkSizeBelowOneCountsAsOne) {
    const struct { std::int64_t asked, used; } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {500, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(DBSession::effectiveChunkSize(c.asked), c.used);
    }
}

// With an SQLSTATE the text is the code in brackets and then the message; without one it is the
// message alone. Code 57014 is what makes an error count as canceled, whether a user or a
// statement timeout ended the run.
TEST(DBError, DescriptionAndCancel) {
    const struct {
        DBError error;
        std::string text;
        bool canceled;
    } cases[] = {
        {{.sqlstate = "42601", .message = "syntax error at end of input"},
         "[42601] syntax error at end of input",
         false},
        {{.sqlstate = "57014", .message = "canceling statement due to user request"},
         "[57014] canceling statement due to user request",
         true},
        {{.message = "connection refused"}, "connection refused", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.error.description(), c.text);
        EXPECT_EQ(c.error.isCanceled(), c.canceled);
    }
}

class NoSchema final : public DBSchemaReader {
public:
    DBSchema read(DBSession&) const override { return {}; }
    std::vector<std::string> serverAccess(DBSession&) const override { return {}; }
    std::optional<std::string> refusal(const std::string&, const std::vector<std::string>&) const override {
        return std::nullopt;
    }
};

class FakeDriver final : public DBDriver {
public:
    SQLDialect dialect() const override { return SQLDialect::sqlite; }
    const DBSchemaReader& schema() const override { return schema_; }
    // Picking a driver must not open a connection, so an open() would show up as a DBError, which
    // the test does not catch.
    std::shared_ptr<DBSession> open(const DBTarget&) const override { throw DBError{.message = "unused"}; }

private:
    NoSchema schema_;
};

TEST(DBDrivers, PicksTheKindsDriverAndRefusesOthersBeforeOpening) {
    auto sqlite = std::make_shared<FakeDriver>();
    const DBDrivers drivers({{DBKind::Case::Sqlite, sqlite}});
    EXPECT_EQ(drivers.driver(DBKind::sqlite()), sqlite);

    const struct {
        DBKind kind;
        // Both a kind the program does not know and a known kind without a registered driver are
        // refused as Invalid, with the kind's own name in the message.
        std::string message;
    } refused[] = {
        {DBKind::unknown("oracle"), "this box cannot open oracle databases yet"},
        {DBKind::postgres(), "this box cannot open postgres databases yet"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        try {
            drivers.driver(c.kind);
            ADD_FAILURE() << "expected a refusal";
        } catch (const DaemonError& e) {
            EXPECT_EQ(e.code(), ErrorCode::Invalid);
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

}  // namespace
}  // namespace tolvan
