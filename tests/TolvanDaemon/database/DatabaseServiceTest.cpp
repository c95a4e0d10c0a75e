#include "TolvanDaemon/database/DatabaseService.h"

#include <atomic>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "TolvanCore/db/ConnectionImport.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/ConnectionPool.h"
#include "TolvanDaemon/database/ConnectionStore.h"
#include "TolvanDaemon/database/DBDrivers.h"
#include "TolvanDaemon/database/RunTally.h"
#include "TolvanDaemon/database/SchemaCache.h"
#include "TolvanDaemon/database/ServerAccessMemo.h"
#include "TolvanDaemon/database/operations/DatabaseServices.h"
#include "TolvanDaemon/drivers/SQLiteDriver.h"
#include "tests/TolvanDaemon/database/ScriptedSession.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads through a connection of its own, so it sees what the service has committed and nothing
// from a preview or an open transaction. A query without rows gives an empty string, while
// count(*) gives one row even when nothing matches.
std::string scalar(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    std::string out;
    if (sqlite3_step(stmt) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

using testing::ScriptedSession;

// A driver for the kind "postgres" whose sessions run a test's script, whose
// reader answers the rights it is given, and which records what it opened.
struct ScriptDriver final : DBDriver, DBSchemaReader {
    // By default a run yields no columns and no rows and then ends. open() hands this to the
    // session it makes, so a test sets it before its first query.
    ScriptedSession::Work work = ScriptedSession::emitting({QueryEvent::columns({}), QueryEvent::done({})});
    // What serverAccess() answers. refusal() ignores it and judges by the SQL text alone.
    std::vector<std::string> rights;
    // The driver interface is const, so what is recorded has to be mutable. The counters are
    // atomic because the service may call the driver from a thread other than the test's.
    mutable std::atomic<int> rightsAsked{0};
    mutable std::atomic<int> opens{0};
    mutable std::mutex mutex;
    // Targets in the order they were opened, added under the mutex. A test reads them once the
    // call that opened the connection has returned.
    mutable std::vector<DBTarget> targets;
    bool failOpen = false;

    SQLDialect dialect() const override { return SQLDialect::postgres; }
    // The same object serves as driver and schema reader, which lets one test see both what was
    // opened and how often rights were asked.
    const DBSchemaReader& schema() const override { return *this; }
    // The target is recorded and counted before failOpen is looked at. A connection that fails
    // therefore still shows which password it would have used, which the connection tests depend
    // on.
    std::shared_ptr<DBSession> open(const DBTarget& target) const override {
        {
            std::scoped_lock lock(mutex);
            targets.push_back(target);
        }
        ++opens;
        if (failOpen) throw DBError{std::nullopt, "could not connect"};
        return std::make_shared<ScriptedSession>(work);
    }
    DBSchema read(DBSession&) const override { return {}; }
    std::vector<std::string> serverAccess(DBSession&) const override {
        ++rightsAsked;
        return rights;
    }
    // Matches the bare substring, so "select lo_export(1, '/x')" is refused and "select 1" passes.
    std::optional<std::string> refusal(const std::string& sql, const std::vector<std::string>&) const override {
        if (sql.find("lo_export") != std::string::npos) return "lo_export writes files on the db server";
        return std::nullopt;
    }
};
// Members are built in the order they are declared: db needs dir, and drivers needs script. Keep
// services below everything it uses, because it holds pointers and callbacks into this object.
struct Box {
    testing::TempDir dir;
    fs::path db = dir / "app.db";
    std::shared_ptr<testing::MemorySecretStore> secrets = std::make_shared<testing::MemorySecretStore>();
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    // The time behind options.monotonic, in seconds. It moves only when a test adds to it, so an
    // age of 29 or 30 seconds can be hit exactly. It is atomic so that another thread can read it
    // while a test advances it.
    std::atomic<std::int64_t> monotonicSeconds{1'000'000};
    std::shared_ptr<ScriptDriver> script = std::make_shared<ScriptDriver>();
    DBDrivers drivers{{{DBKind::Case::Sqlite, std::make_shared<SQLiteDriver>()}, {DBKind::Case::Postgres, script}}};
    std::unique_ptr<DatabaseServices> services;
    // Points into services, which owns it, and is valid only while services lives.
    DatabaseService* service = nullptr;

    // pageWait is how long a page may wait for rows: 0 makes it answer at once, and an hour makes
    // a missed wake-up show as a hang. Without limits the option stays unset.
    explicit Box(std::chrono::milliseconds pageWait = 2000ms,
                 std::optional<ResultBuffer::Limits> limits = std::nullopt) {
        // The recursion starts at 1 and adds one while i is below 6000, giving rows 1 to 6000 with
        // texts such as 'row 1'. That is more than the 5000 rows a page may hold, so the cap can
        // be seen.
        testing::execSQLite(db,
                            "create table t(n integer primary key, s text);"
                            "with recursive c(i) as (select 1 union all select i + 1 from c where i < 6000)"
                            " insert into t select i, 'row ' || i from c;");
        DatabaseService::Options options;
        // The service gets a plain pointer to the drivers and, below, a callback that captures
        // this Box. Both must stay in place for as long as the services exist.
        options.drivers = &drivers;
        options.clock = clock;
        options.monotonic = [this] {
            return DatabaseService::TimePoint(std::chrono::seconds(monotonicSeconds.load()));
        };
        options.pageWait = pageWait;
        options.limits = limits;
        options.log = [](std::string_view) {};
        services = std::make_unique<DatabaseServices>(dir.path(), secrets, options);
        service = &services->service();
    }
    // Ends the services first, while the drivers, clocks, secrets and directory they use are all
    // still there.
    ~Box() { services.reset(); }

    // The name becomes the id plus " db", which is why messages read "local db is read-only". The
    // true given to save() marks a change made on this computer, so any access level can be set.
    // The test of other devices passes false instead.
    DBConnection sqlite(std::string id, DBAccess access = DBAccess::ReadOnly) {
        DBConnection c;
        c.id = id;
        c.name = id + " db";
        c.kind = DBKind::sqlite();
        c.host = "";
        c.database = db.string();
        c.access = access;
        service->save({c, std::nullopt}, true);
        return c;
    }
    // Stores the password "pw" along with the connection. The tests about changed endpoints look
    // for exactly that value, or for its absence.
    DBConnection scripted(std::string id) {
        DBConnection c;
        c.id = id;
        c.name = id;
        c.kind = DBKind::postgres();
        c.user = "app";
        service->save({c, std::string("pw")}, true);
        return c;
    }
    // Pages until the run has ended (spinning, no sleeps).
    ResultPage settled(const Uuid& id, std::int64_t limit = 5000) {
        // One page call may come back with the run still going once pageWait is over, so it asks
        // again from offset 0. A run that failed also counts as ended, and the caller has to look
        // at the state. An error from page() itself, such as for a released result, passes
        // through.
        for (;;) {
            ResultPage page = service->page(id, 0, limit);
            if (!page.state.isRunning()) return page;
            std::this_thread::yield();
        }
    }
    // The newest entry comes first, so history()[0] is the latest run.
    std::vector<HistoryEntry> history() { return service->history().list(std::nullopt, std::nullopt, 100); }
};

// Spins (no sleeping) until `done` holds.
template <class F>
void waitUntil(F done) {
    while (!done()) std::this_thread::yield();
}

QueryRequest sql(std::string text) {
    QueryRequest r;
    r.sql = std::move(text);
    return r;
}

// Without an id the statement asks for a preview, or is written at once where access is Direct.
// With an id it asks to apply that earlier preview.
QueryRequest writing(std::string text, std::optional<Uuid> apply = std::nullopt) {
    QueryRequest r = sql(std::move(text));
    r.write = WriteRun{apply};
    return r;
}

// Returns a copy of the error so that a test can check its code and message. Other exception types
// are not caught and fail the test by themselves. When nothing is thrown the failure is recorded
// here, and the returned placeholder only lets the caller go on.
template <class F>
DaemonError errorOf(F call) {
    try {
        call();
    } catch (const DaemonError& e) {
        return e;
    }
    ADD_FAILURE() << "no error";
    return DaemonError::internal("none");
}

// Ages that span a user's idle time run on the clock that counts suspends:
// how long a result went unread, a session sat idle, rights were read ago,
// and the service's own run times.
TEST(DatabaseService, AgesCountTheTimeTheMachineSlept) {
    // Checked at compile time: moving one of these types to another clock stops the build rather
    // than failing in a run.
    static_assert(std::is_same_v<ResultBuffer::TimePoint, BootClock::time_point>);
    static_assert(std::is_same_v<ConnectionPool::TimePoint, BootClock::time_point>);
    static_assert(std::is_same_v<ServerAccessMemo::TimePoint, BootClock::time_point>);
    static_assert(std::is_same_v<DatabaseService::TimePoint, BootClock::time_point>);
    // Without an injected clock the service reads boot time.
    testing::TempDir dir;
    // options.monotonic is left unset, unlike in Box, so the service has to fall back on its own
    // clock.
    DatabaseService::Options options;
    options.log = [](std::string_view) {};
    DatabaseService service(dir.path(), std::make_shared<testing::MemorySecretStore>(), options);
    // The service's reading is taken between two readings of BootClock and must lie between them.
    // A clock with another starting point would most likely fall outside.
    const BootClock::time_point before = BootClock::now();
    const DatabaseService::TimePoint read = service.startTally()->start;
    EXPECT_LE(before, read);
    EXPECT_LE(read, BootClock::now());
}

TEST(DatabaseService, TimeLimitsOfZeroOrLessAreTheDefault) {
    // 0 and -5 both give 30 s, while 1 and 120 are taken as they are. There is no special value
    // for "no limit".
    const struct {
        std::int64_t seconds;
        std::chrono::milliseconds limit;
    } cases[] = {{0, 30s}, {-5, 30s}, {1, 1s}, {120, 120s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        DBConnection conn;
        conn.timeoutSeconds = c.seconds;
        EXPECT_EQ(DatabaseService::timeLimit(conn), c.limit);
    }
}

TEST(DatabaseService, FirstPagesAndLaterPagesKeepTheirLimits) {
    Box box;
    box.sqlite("local");
    const struct {
        const char* name;
        std::optional<std::int64_t> limit;
        std::size_t rows;
    } cases[] = {{"no limit", std::nullopt, 500}, {"20", 20, 20}, {"20000", 20000, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QueryRequest r = sql("select n, s from t order by n");
        r.limit = c.limit;
        ResultPage first = box.services->runs().query("local", r);
        // The first page may arrive before enough rows do, so the count is taken from a page read
        // after the run has ended. page() needs an explicit limit, hence 500 where the request had
        // none.
        ResultPage done = box.settled(first.resultID, c.limit.value_or(500));
        EXPECT_EQ(done.rows.size(), c.rows);
        EXPECT_EQ(done.rows.front()[0], "1");
    }
    ResultPage first = box.services->runs().query("local", sql("select n from t order by n"));
    box.settled(first.resultID);
    // An offset of -5 is taken as 0, and the page reports the offset it really used.
    ResultPage negative = box.service->page(first.resultID, -5, 3);
    EXPECT_EQ(negative.offset, 0);
    EXPECT_EQ(negative.rows.size(), 3u);
    // Reading past the end is no error: the page is empty but still tells that 6000 rows are
    // buffered, so a caller can find its way back.
    ResultPage beyond = box.service->page(first.resultID, 999999, 10);
    EXPECT_TRUE(beyond.rows.empty());
    EXPECT_EQ(beyond.bufferedRows, 6000);
    EXPECT_FALSE(beyond.state.isRunning());

    // A result the caller released is simply unknown afterwards. One evicted for space gets a
    // different message, which the next test checks.
    box.service->release(first.resultID);
    EXPECT_EQ(errorOf([&] { box.service->page(first.resultID, 0, 1); }).message(),
              "no result " + first.resultID.text() + ", it may have been evicted");
}

TEST(DatabaseService, ANewQueryFirstEvictsTheLeastRecentlyReadResult) {
    ResultBuffer::Limits limits;
    // With room for two results, the third query has to push one out.
    limits.maxResults = 2;
    Box box(2000ms, limits);
    box.sqlite("local");
    const Uuid first = box.services->runs().query("local", sql("select 1")).resultID;
    const Uuid second = box.services->runs().query("local", sql("select 2")).resultID;
    box.settled(second);
    box.settled(first);  // read last: the second is now the least recently read
    // Reading a result renews it, so the order is second, then first, and the second goes even
    // though it was started later than the first.
    box.services->runs().query("local", sql("select 3"));
    // The service still knows why this id is gone and says so, where an id released by the caller
    // gets "no result".
    EXPECT_EQ(errorOf([&] { box.service->page(second, 0, 1); }).message(),
              "result released (more than 2 results), run it again");
    EXPECT_NO_THROW(box.service->page(first, 0, 1));
}

TEST(DatabaseService, AWaitingPageIsWokenByRowsAndByTheEnd) {
    for (bool withRows : {true, false}) {
        SCOPED_TRACE(withRows);
        Box box(1h);  // a page that waited for its deadline would never answer
        box.scripted("pg");
        std::promise<void> go;
        std::shared_future<void> started = go.get_future().share();
        // The script sends its columns, then blocks until the test sets the promise. The shared
        // future is captured by value, so the script holds its own handle on it. In the second
        // round no rows come, and the end alone has to wake the page.
        box.script->work = [started, withRows](Credits& credits, const QueryContinuation& out, Flag&) {
            emitQueryEvent(QueryEvent::columns({QueryResult::Column{"n", "int4"}}), credits, out);
            started.wait();
            if (withRows) emitQueryEvent(QueryEvent::rows({{"1"}}), credits, out);
            emitQueryEvent(QueryEvent::done(QueryStats{.rowCount = withRows ? 1 : 0}), credits, out);
        };
        // query() does not return until its first page is answered, and that needs the release
        // below, so it has to run on another thread.
        auto first = std::async(std::launch::async, [&] { return box.services->runs().query("pg", sql("select 1")); });
        // Let the run go once the first page is waiting for it.
        std::thread release([&] {
            // The result is registered before its first page is answered, so a count of 1 shows
            // that the run is under way and the script may go on.
            waitUntil([&] { return box.service->results().resultCount() == 1; });
            go.set_value();
        });
        ResultPage page = first.get();
        release.join();
        EXPECT_EQ(page.rows.size(), withRows ? 1u : 0u);
    }
}

TEST(DatabaseService, APageThatRunsOutOfWaitAnswersWhatIsThere) {
    // With no wait allowed, the first page answers while the script is still held back, so it must
    // be empty and still running.
    Box box(0ms);
    box.scripted("pg");
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    box.script->work = [started](Credits& credits, const QueryContinuation& out, Flag&) {
        emitQueryEvent(QueryEvent::columns({QueryResult::Column{"n", "int4"}}), credits, out);
        started.wait();
        emitQueryEvent(QueryEvent::rows({{"1"}, {"2"}}), credits, out);
        emitQueryEvent(QueryEvent::done(QueryStats{.rowCount = 2}), credits, out);
    };
    ResultPage first = box.services->runs().query("pg", sql("select n"));
    EXPECT_TRUE(first.rows.empty());
    EXPECT_TRUE(first.state.isRunning());
    // The same result id goes on to collect the rows: the short first page did not end or restart
    // the run.
    go.set_value();
    EXPECT_EQ(box.settled(first.resultID).rows.size(), 2u);
}

TEST(DatabaseService, AFailedRunThrowsItsErrorAndLeavesNothingBuffered) {
    Box box;
    box.sqlite("local");
    // "selec" is a syntax error, so the run ends before a first page exists. query() throws then,
    // and since the caller never gets an id to release, the result must not stay in the buffer.
    DaemonError e = errorOf([&] { box.services->runs().query("local", sql("selec nothing")); });
    EXPECT_EQ(e.code(), ErrorCode::Database);
    EXPECT_EQ(box.service->results().resultCount(), 0u);
    // The session went back healthy and the failure is in the history.
    waitUntil([&] { return !box.history().empty(); });
    EXPECT_TRUE(box.history()[0].error.has_value());
}

TEST(DatabaseService, AReadQueryLeavesOneHistoryEntry) {
    Box box;
    box.sqlite("local");
    ResultPage first = box.services->runs().query("local", sql("select n from t where n <= 3"));
    box.settled(first.resultID);
    // Waits for the entry before reading it, then checks that one run with its 3 rows was recorded
    // as a query.
    waitUntil([&] { return !box.history().empty(); });
    auto h = box.history();
    EXPECT_EQ(h[0].source, HistorySource::Query);
    EXPECT_EQ(h[0].runs, 1);
    EXPECT_EQ(h[0].rowCount, 3);
    EXPECT_EQ(h[0].error, std::nullopt);
}

// A query whose result fits in its first page answers complete, and only
// after its history entry is written: a caller that lists the history as
// soon as its query answers finds the query there.
TEST(DatabaseService, AnAnsweredQueryIsInTheHistoryAtOnce) {
    Box box;
    box.sqlite("local");
    // Each round runs a different statement, so the newest entry can be told from the one before.
    // A hundred rounds give a wrong order between answer and entry many chances to show.
    for (int i = 1; i <= 100; ++i) {
        SCOPED_TRACE(i);
        const std::string statement = "select n from t where n = " + std::to_string(i);
        // The first page may come while the run still goes on; the caller
        // pages until the result shows its end, and the entry is there then.
        ResultPage page = box.services->runs().query("local", sql(statement));
        while (page.state.isRunning()) page = box.service->page(page.resultID, 0, 500);
        ASSERT_TRUE(page.state.complete());
        EXPECT_EQ(page.rows.size(), 1u);
        const auto history = box.history();
        // There is deliberately no waitUntil here: by the time the page shows its end, entry
        // number i must already be listed. Waiting would hide the very order this test is about.
        ASSERT_EQ(history.size(), static_cast<std::size_t>(i));
        EXPECT_EQ(history.front().sql, statement);
    }
}

TEST(DatabaseService, WriteRulesFollowTheConnectionsAccess) {
    // The order of the checks matters: "begin" on a read-only connection is Forbidden, not
    // Invalid, because access is judged before the statement is. The first word is found after
    // skipping comments, and is shown in capitals in the message. "select 1; commit" passes here,
    // since only its first word is looked at.
    const struct {
        const char* name;
        DBAccess access;
        std::string sql;
        bool write;
        std::optional<ErrorCode> refused;
        std::string message;
    } cases[] = {
        {"read-only refuses writes first", DBAccess::ReadOnly, "begin", true, ErrorCode::Forbidden,
         "local db is read-only: on the computer, Edit Connection → Access"},
        {"transaction word after a comment", DBAccess::Direct, "-- note\nBEGIN", true, ErrorCode::Invalid,
         "each run is its own transaction: BEGIN is not taken, run the statements one by one"},
        {"savepoint", DBAccess::Preview, "savepoint a", true, ErrorCode::Invalid,
         "each run is its own transaction: SAVEPOINT is not taken, run the statements one by one"},
        {"only the first word counts", DBAccess::Preview, "select 1; commit", true, std::nullopt, ""},
        {"no write runs read-only", DBAccess::ReadOnly, "-- note\nbegin", false, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Box box;
        DBConnection conn = box.sqlite("local", c.access);
        QueryRequest r = c.write ? writing(c.sql) : sql(c.sql);
        // An empty refused means checkWrite() must accept the request.
        if (c.refused) {
            DaemonError e = errorOf([&] { box.service->checkWrite("local", conn, r); });
            EXPECT_EQ(e.code(), *c.refused);
            EXPECT_EQ(e.message(), c.message);
        } else {
            EXPECT_NO_THROW(box.service->checkWrite("local", conn, r));
        }
    }
    Box box;
    DBConnection direct = box.sqlite("local", DBAccess::Direct);
    // The write request decides the mode, not the SQL: the same delete is autocommit when asked
    // for as a write and read-only when not, even on a Direct connection.
    EXPECT_EQ(box.service->checkWrite("local", direct, writing("delete from t")).mode, QueryMode::autocommit());
    EXPECT_EQ(box.service->checkWrite("local", direct, sql("delete from t")).mode, QueryMode::readOnly());
}

TEST(DatabaseService, APreviewIsAppliedOnceWithItsRowCountChecked) {
    Box box;
    box.sqlite("local", DBAccess::Preview);
    const std::string update = "update t set s = 'x' where n <= 60";
    ResultPage previewPage = box.services->runs().query("local", writing(update));
    ResultPage preview = box.settled(previewPage.resultID);
    ASSERT_TRUE(preview.preview.has_value());
    // The preview counts all 60 rows the update would touch but returns only 50 of them. The file,
    // read from outside, still holds no 'x'.
    EXPECT_EQ(preview.preview->rows, 60);
    EXPECT_EQ(preview.rows.size(), 50u);  // RETURNING rows, kept to 50
    EXPECT_EQ(scalar(box.db, "select count(*) from t where s = 'x'"), "0");

    // Another statement is not this preview's apply; the preview is used up.
    DaemonError changed = errorOf([&] {
        // Only the case of "UPDATE" differs, and that is enough: the text must match the previewed
        // one exactly. The attempt also uses the preview up, so the correct text with the same id
        // fails next.
        box.services->runs().query("local", writing("UPDATE t set s = 'x' where n <= 60", preview.preview->id));
    });
    EXPECT_EQ(changed.customCode(), "preview_gone");
    EXPECT_EQ(changed.message(), "the statement changed since its preview: preview it again");
    DaemonError gone = errorOf([&] { box.services->runs().query("local", writing(update, preview.preview->id)); });
    EXPECT_EQ(gone.message(), "that preview is gone (10 min, or the box restarted): preview it again");

    // A fresh preview applies.
    ResultPage again = box.settled(box.services->runs().query("local", writing(update)).resultID);
    ResultPage applied = box.settled(box.services->runs().query("local", writing(update, again.preview->id)).resultID);
    EXPECT_FALSE(applied.state.failed() != nullptr);
    EXPECT_EQ(scalar(box.db, "select count(*) from t where s = 'x'"), "60");

    // Rows that changed between the preview and the apply: nothing is written.
    const std::string second = "update t set s = 'y' where n <= 60";
    ResultPage before = box.settled(box.services->runs().query("local", writing(second)).resultID);
    // Done behind the service's back. The preview counted 60 rows, but the update would now touch
    // 59, so the apply must be refused and rolled back as a whole.
    testing::execSQLite(box.db, "delete from t where n = 1");
    ResultPage refused;
    // The refusal can show in two ways: query() throws when the run fails before its first page,
    // or a page comes first and the state shows the failure later. Both are accepted, and the
    // check on the file below holds for both.
    try {
        refused = box.settled(box.services->runs().query("local", writing(second, before.preview->id)).resultID);
        EXPECT_TRUE(refused.state.failed() != nullptr);
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::CountChanged);
    }
    EXPECT_EQ(scalar(box.db, "select count(*) from t where s = 'y'"), "0");
}

// A preview's ten minutes pass on the monotonic clock: a wall clock stepped a
// day forward does not end it, one stepped back does not keep it past them.
TEST(DatabaseService, APreviewLastsItsTenMinutesWhateverTheWallClockSteps) {
    for (const std::int64_t step : {testing::kDayMillis, -testing::kDayMillis}) {
        SCOPED_TRACE(step);
        Box box;
        box.sqlite("local", DBAccess::Preview);
        // Dereferences the preview directly, so it is only for statements that run on a connection
        // with Preview access.
        const auto previewOf = [&](const std::string& sql) {
            return *box.settled(box.services->runs().query("local", writing(sql)).resultID).preview;
        };
        const std::string update = "update t set s = 'x' where n <= 60";
        // Two previews of the same statement each have their own id, so applying one leaves the
        // other for the check at the limit.
        const WritePreview kept = previewOf(update);
        const WritePreview lost = previewOf(update);
        box.clock->stepWall(step);
        // At 599 seconds the preview still applies. One second more makes 600, and the other is
        // gone, so the limit itself no longer counts as inside.
        box.monotonicSeconds += 599;
        const ResultPage applied = box.settled(box.services->runs().query("local", writing(update, kept.id)).resultID);
        EXPECT_EQ(applied.state.failed(), nullptr);
        box.monotonicSeconds += 1;
        EXPECT_EQ(errorOf([&] { box.services->runs().query("local", writing(update, lost.id)); }).message(),
                  "that preview is gone (10 min, or the box restarted): preview it again");
    }
}

TEST(DatabaseService, DirectWritesCommitAtOnce) {
    Box box;
    box.sqlite("local", DBAccess::Direct);
    // No preview id is given, yet rows 11 to 6000 are gone at once and 10 are left.
    box.settled(box.services->runs().query("local", writing("delete from t where n > 10")).resultID);
    EXPECT_EQ(scalar(box.db, "select count(*) from t"), "10");
}

TEST(DatabaseService, AgentsGetBoundedReadOnlyAnswers) {
    Box box;
    DBConnection conn = box.sqlite("local", DBAccess::Direct);
    // Agent queries are off until the connection turns them on, and even its Direct access does
    // not stand in for that.
    EXPECT_EQ(errorOf([&] { box.services->runs().agentQuery("local", sql("select 1")); }).message(),
              "agents may not query local db: turn it on in the connection's settings on the computer");
    conn.agentQueries = true;
    box.service->save({conn, std::nullopt}, true);
    const struct {
        const char* name;
        std::optional<std::int64_t> maxRows;
        std::optional<std::int64_t> limit;
        std::size_t rows;
    } cases[] = {
        {"maxRows 0", 0, std::nullopt, 1},  {"maxRows 10000", 10000, std::nullopt, 500},
        {"limit 20", std::nullopt, 20, 20}, {"negative limit", std::nullopt, -3, 0},
        {"limit above maxRows", 5, 50, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QueryRequest r = sql("select n from t order by n");
        r.maxRows = c.maxRows;
        r.limit = c.limit;
        ResultPage page = box.services->runs().agentQuery("local", r);
        EXPECT_EQ(page.rows.size(), c.rows);
    }
    // A write from an agent runs read-only whatever the connection allows.
    EXPECT_EQ(errorOf([&] { box.services->runs().agentQuery("local", writing("delete from t")); }).code(),
              ErrorCode::Database);
    EXPECT_EQ(scalar(box.db, "select count(*) from t"), "6000");
    // Agent answers keep no result to page through and add nothing to the user's history, even
    // after the runs above.
    EXPECT_EQ(box.service->results().resultCount(), 0u);
    EXPECT_TRUE(box.history().empty());
    EXPECT_TRUE(box.service->agentVisible()("local"));
}

TEST(DatabaseService, TailsKeepTheLastRowsWithWholeCells) {
    const struct {
        const char* name;
        std::string sql;
        std::optional<std::int64_t> limit;
        std::size_t rows;
        std::int64_t total;
        std::int64_t first;
    } cases[] = {
        {"3 rows", "select n from t where n <= 3", std::nullopt, 3, 3, 0},
        {"1200 rows, 500", "select n - 1 from t where n <= 1200 order by n", 500, 500, 1200, 700},
        {"limit 0 keeps one", "select n from t where n <= 3", 0, 1, 3, 2},
    };
    // firstRow is the zero-based position of the first row kept: 1200 rows with 500 kept start at
    // 1200 - 500 = 700. A limit of 0 is raised to 1, so of 3 rows the one at position 2 stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Box box;
        box.sqlite("local");
        QueryRequest r = sql(c.sql);
        r.limit = c.limit;
        TailPage tail = box.services->runs().tail("local", r);
        EXPECT_EQ(tail.rows.size(), c.rows);
        EXPECT_EQ(tail.totalRows, c.total);
        EXPECT_EQ(tail.firstRow, c.first);
        if (c.total == 1200) {
            // The query selects n - 1, so each value equals its row's position and shows directly
            // that rows 700 to 1199 were kept, in order.
            EXPECT_EQ(tail.rows.front()[0], "700");
            EXPECT_EQ(tail.rows.back()[0], "1199");
        }
        // The entry is there as soon as tail() returns, so nothing waits for it here.
        ASSERT_EQ(box.history().size(), 1u);
        EXPECT_EQ(box.history()[0].source, HistorySource::Tail);
    }
    // No buffer is left to fetch a cut cell from, so a tail's cells come
    // whole: 10,000 bytes, 4,097 (one past a page's cut) and a multi-byte
    // text whose bytes pass the cut inside a character.
    Box box;
    box.sqlite("local");
    // hex() writes two digits a byte: 5000 zero bytes give 10,000 digits, each turned into 'a'.
    // For the others each pair "00" becomes one character, giving 4097 times 'b' and 2049 times
    // 'é', which is 4098 bytes in UTF-8.
    TailPage wide = box.services->runs().tail(
        "local", sql("select n, case n when 1 then replace(hex(zeroblob(5000)), '0', 'a') "
                     "when 2 then replace(hex(zeroblob(4097)), '00', 'b') "
                     "else replace(hex(zeroblob(2049)), '00', 'é') end from t where n <= 3 order by n"));
    EXPECT_EQ(wide.clipped, std::nullopt);
    ASSERT_EQ(wide.rows.size(), 3u);
    EXPECT_EQ(wide.rows[0][1], std::string(10000, 'a'));
    EXPECT_EQ(wide.rows[1][1], std::string(4097, 'b'));
    std::string accents;
    for (int i = 0; i < 2049; ++i) accents += "é";
    EXPECT_EQ(wide.rows[2][1], accents);
}

TEST(DatabaseService, TheLastRowsNameTheForeignKeysTheFirstRowsDo) {
    Box box;
    // Owners alternate as 1 + i % 2: pet 1 has owner 2, pet 2 has owner 1. With 1200 pets the
    // result is larger than a default page of 500.
    testing::execSQLite(box.db,
                        "create table owners(id integer primary key, name text);"
                        "insert into owners values (1, 'ann'), (2, 'bo');"
                        "create table pets(id integer primary key, owner integer references owners(id), name text);"
                        "with recursive c(i) as (select 1 union all select i + 1 from c where i < 1200)"
                        " insert into pets select i, 1 + i % 2, 'pet ' || i from c;");
    box.sqlite("local");
    const QueryRequest r = sql("select id, owner, name from pets order by id");
    const ResultPage first = box.services->runs().query("local", r);
    // Lets the first run end before the same statement is run again as a tail.
    box.settled(first.resultID);
    const TailPage last = box.services->runs().tail("local", r);
    ASSERT_EQ(first.columns.size(), 3u);
    ASSERT_EQ(last.columns.size(), 3u);
    const QueryResult::ForeignKey owner{"main", "owners", "id"};
    EXPECT_EQ(first.columns[1].references, owner);
    // Goes over all the columns, so id and name, which refer to nothing, must agree between the
    // two answers as well.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(first.columns[i].name);
        EXPECT_EQ(last.columns[i].references, first.columns[i].references);
    }
    EXPECT_EQ(last.rows.back()[2], "pet 1200");
}

TEST(DatabaseService, TheGuardAsksTheServerOnlyEveryThirtySeconds) {
    Box box;
    box.scripted("pg");
    box.script->rights = {"superuser"};
    const DBConnection pg = box.service->connection("pg");
    // The first call asks the server for its rights and refuses the statement. The harmless one
    // after it passes on the remembered answer, so the count stays at 1.
    EXPECT_EQ(errorOf([&] { box.service->serverRightsGuard("pg", pg, "select lo_export(1, '/tmp/x')"); }).code(),
              ErrorCode::Forbidden);
    EXPECT_NO_THROW(box.service->serverRightsGuard("pg", pg, "select 1"));
    EXPECT_EQ(box.script->rightsAsked, 1);
    // At 29 seconds the remembered rights still serve. At exactly 30 they are too old, and the
    // server is asked a second time.
    box.monotonicSeconds += 29;
    box.service->serverRightsGuard("pg", pg, "select 1");
    EXPECT_EQ(box.script->rightsAsked, 1);
    box.monotonicSeconds += 1;
    box.service->serverRightsGuard("pg", pg, "select 1");
    EXPECT_EQ(box.script->rightsAsked, 2);
    // Refused tails leave no history entry.
    EXPECT_EQ(errorOf([&] { box.services->runs().tail("pg", sql("select lo_export(1, '/x')")); }).code(),
              ErrorCode::Forbidden);
    EXPECT_TRUE(box.history().empty());
}

TEST(DatabaseService, SchemasAreCachedUntilTheConnectionChanges) {
    Box box;
    DBConnection conn = box.sqlite("local");
    // The false means a cached schema will do, and true, as used at the end, forces a new read.
    auto first = box.service->schema("local", false);
    EXPECT_EQ(first.schema.tables.size(), 1u);
    EXPECT_EQ(first.schema.serverAccess, std::vector<std::string>{});
    EXPECT_EQ(box.service->schema("local", false).etag, first.etag);
    EXPECT_TRUE(box.service->schemas().entry("local").has_value());
    // The table is added outside the service, which cannot notice it, so the cached schema still
    // shows 1 table.
    testing::execSQLite(box.db, "create table u(x)");
    EXPECT_EQ(box.service->schema("local", false).schema.tables.size(), 1u);
    // Saving drops the cached schema even though no setting changed. The next read then finds both
    // tables.
    box.service->save({conn, std::nullopt}, true);
    EXPECT_FALSE(box.service->schemas().entry("local").has_value());
    EXPECT_EQ(box.service->schema("local", false).schema.tables.size(), 2u);
    testing::execSQLite(box.db, "create table v(x)");
    EXPECT_EQ(box.service->schema("local", true).schema.tables.size(), 3u);
}

TEST(DatabaseService, SavingAndDeletingForgetDerivedState) {
    Box box;
    DBConnection conn = box.scripted("pg");
    {
        // The session stays lent while the connection is saved. The save raises the generation,
        // and a session from an older generation is closed on return instead of going back into
        // the pool.
        auto lent = box.service->session("pg");
        box.service->save({conn, std::nullopt}, true);
        EXPECT_EQ(box.service->pool().state("pg").generation, 1);
    }
    // The session lent before the save was closed when it came back.
    EXPECT_EQ(box.service->pool().state("pg").idle, 0);
    { auto fresh = box.service->session("pg"); }
    EXPECT_EQ(box.service->pool().state("pg").idle, 1);
    // Deleting closes the idle session too. A second delete reports the missing connection instead
    // of passing silently.
    box.service->deleteConnection("pg");
    EXPECT_EQ(box.service->pool().state("pg").idle, 0);
    EXPECT_EQ(errorOf([&] { box.service->session("pg"); }).message(), "no connection pg");
    EXPECT_EQ(errorOf([&] { box.service->deleteConnection("pg"); }).message(), "no connection pg");
}

TEST(DatabaseService, OtherDevicesCannotRaiseAConnectionsRights) {
    Box box;
    DBConnection lite = box.sqlite("lite", DBAccess::ReadOnly);
    DBConnection pg = box.scripted("pg");
    // Raised to Direct from this computer, so that a case below can show that another device does
    // not lower it either.
    pg.access = DBAccess::Direct;
    box.service->save({pg, std::nullopt}, true);

    const std::string fileText = "a database file is picked on the computer that has it (Edit Connection)";
    const std::string accessText =
        "a connection's access is set only on the computer that has it (Edit Connection → Access)";
    const std::string writesText = "writes from other devices are turned on only on the computer (Edit Connection)";
    // incoming builds the connection anew at each call, as a case may need it more than once. An
    // empty refusal means the save is accepted, and only then is check called, so refused cases
    // can leave it empty.
    struct Case {
        const char* name;
        std::function<DBConnection()> incoming;
        std::string refusal;
        std::function<void(const DBConnection&)> check;
    };
    // Two outcomes are kept apart. Raising access, turning on remote writes or touching a file
    // connection is refused with a message. Lower access or agent queries sent for an existing
    // connection are accepted but ignored, so the stored values stay as they were.
    const Case cases[] = {
        {"new sqlite",
         [&] {
             DBConnection c = lite;
             c.id = "new-lite";
             return c;
         },
         fileText,
         {}},
        {"sqlite file changed",
         [&] {
             DBConnection c = lite;
             c.database = "/etc/other.db";
             return c;
         },
         fileText,
         {}},
        {"sqlite made postgres",
         [&] {
             DBConnection c = lite;
             c.kind = DBKind::postgres();
             return c;
         },
         fileText,
         {}},
        {"access raised",
         [&] {
             DBConnection c = lite;
             c.access = DBAccess::Direct;
             return c;
         },
         accessText,
         {}},
        {"remote writes on",
         [&] {
             DBConnection c = pg;
             c.remoteWrites = true;
             return c;
         },
         writesText,
         {}},
        {"access lowered keeps direct",
         [&] {
             DBConnection c = pg;
             c.access = DBAccess::ReadOnly;
             c.agentQueries = true;
             return c;
         },
         "",
         [](const DBConnection& c) {
             EXPECT_EQ(c.access, DBAccess::Direct);
             EXPECT_EQ(c.agentQueries, std::nullopt);
         }},
        {"host changed",
         [&] {
             DBConnection c = pg;
             c.host = "elsewhere";
             return c;
         },
         "", [](const DBConnection& c) { EXPECT_EQ(c.host, "elsewhere"); }},
        {"new postgres",
         [&] {
             DBConnection c = pg;
             c.id = "fresh";
             c.access = DBAccess::ReadOnly;
             return c;
         },
         "", [](const DBConnection& c) { EXPECT_EQ(c.access, DBAccess::ReadOnly); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.refusal.empty()) {
            // test() has to refuse the same things as save(), because it too would open whatever
            // connection it is given.
            for (bool viaTest : {false, true}) {
                DaemonError e = errorOf([&] {
                    if (viaTest) box.service->test({c.incoming(), std::nullopt}, false);
                    else box.service->save({c.incoming(), std::nullopt}, false);
                });
                EXPECT_EQ(e.code(), ErrorCode::Forbidden);
                EXPECT_EQ(e.message(), c.refusal);
            }
        } else {
            box.service->save({c.incoming(), std::nullopt}, false);
            c.check(box.service->connection(c.incoming().id));
        }
    }
    // This computer changes anything.
    DBConnection moved = lite;
    moved.database = (box.dir / "other.db").string();
    moved.access = DBAccess::Direct;
    // With true the same kinds of change, a new file and raised access, are stored exactly as
    // given.
    box.service->save({moved, std::nullopt}, true);
    EXPECT_EQ(box.service->connection("lite"), moved);
}

TEST(DatabaseService, ANewEndpointFromAnotherDeviceDropsTheStoredPassword) {
    Box box;
    DBConnection pg = box.scripted("pg");
    DBConnection moved = pg;
    moved.host = "attacker.example";
    // The password belongs to the endpoint it was saved for. The host has changed and no new
    // password came along, so the stored one is removed instead of going to the new host.
    box.service->save({moved, std::nullopt}, false);
    EXPECT_EQ(box.secrets->read("connection.pg"), std::nullopt);
    // The host changes again here, but a password given with the save is stored for the new
    // endpoint.
    box.service->save({pg, std::string("new")}, false);
    EXPECT_EQ(box.secrets->read("connection.pg"), "new");
}

TEST(DatabaseService, ConnectionTestsUseTheStoredPasswordOnlyForTheSameEndpoint) {
    // Host and user make up the endpoint, while the database name does not: changing it still
    // sends the stored "pw". A password typed for the test is used whatever else changed.
    const struct {
        const char* name;
        std::function<void(DBConnection&)> change;
        std::optional<std::string> given;
        std::optional<std::string> sent;
    } cases[] = {
        {"database changed", [](DBConnection& c) { c.database = "other"; }, std::nullopt, "pw"},
        {"host changed", [](DBConnection& c) { c.host = "elsewhere"; }, std::nullopt, std::nullopt},
        {"user changed", [](DBConnection& c) { c.user = "root"; }, std::nullopt, std::nullopt},
        {"password given", [](DBConnection& c) { c.host = "elsewhere"; }, "typed", "typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Box box;
        DBConnection conn = box.scripted("pg");
        // The open fails on purpose, but only after the driver has recorded its target, so the
        // password sent can be read without a server.
        box.script->failOpen = true;
        c.change(conn);
        // The stored password is held back for a changed host or user even with true, when the
        // request comes from this computer.
        ConnectionTest result = box.service->test({conn, c.given}, true);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, "could not connect");
        ASSERT_FALSE(box.script->targets.empty());
        EXPECT_EQ(box.script->targets.back().password, c.sent);
        // A connection that is only being tested must leave nothing open in the pool under the
        // saved id.
        EXPECT_EQ(box.service->pool().state("pg").open, 0);
    }
    Box box;
    box.sqlite("local");
    ConnectionTest ok = box.service->testSaved("local");
    EXPECT_TRUE(ok.ok);
    EXPECT_TRUE(ok.serverVersion.has_value());
    EXPECT_EQ(errorOf([&] { box.service->testSaved("ghost"); }).message(), "no connection ghost");
}

// Whatever reading pasted text fails with, the caller learns only what to
// paste: no reader's own text (a path, an internal detail) gets through.
TEST(DatabaseService, ImportOfPastedTextAnswersOneMessageForEveryFailure) {
    const std::string kWhatToPaste =
        "could not find a database in that text, paste a .env or a postgres://, mysql:// or mariadb:// url";
    // The last case throws an int, which no handler for std::exception would catch, so the service
    // needs one for everything.
    const struct {
        const char* name;
        std::function<void()> failure;
    } cases[] = {
        {"nothing found", [] { throw ConnectionImport::Error{}; }},
        {"a standard error", [] { throw std::runtime_error("/home/ann/.env: unexpected byte"); }},
        {"out of range", [] { throw std::out_of_range("basic_string::substr"); }},
        {"a box error", [] { throw DaemonError::internal("reader state broken"); }},
        {"no exception type at all", [] { throw 7; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string caught = "(no error)";
        try {
            // The reader is passed in, so each kind of failure can be caused at will. The return
            // after c.failure() only gives the lambda a value on every path.
            DatabaseService::importConnection("DB_HOST=db", [&](std::string_view) -> ImportedConnection {
                c.failure();
                return {};
            });
        } catch (const DaemonError& e) {
            EXPECT_EQ(e.code(), ErrorCode::Invalid);
            caught = e.message();
        } catch (...) {
            caught = "(not a box error)";
        }
        EXPECT_EQ(caught, kWhatToPaste);
    }
    // Uses the real reader through the same call, to show that a successful read comes back
    // unaltered by the error handling.
    const ImportedConnection read = DatabaseService::importConnection(
        "postgres://u@h/app", [](std::string_view text) { return ConnectionImport::find(text); });
    EXPECT_EQ(read.connection.database, "app");
}

TEST(DatabaseService, ListsSavedConnectionsByNameAndImportsPastedText) {
    Box box;
    // Saved in an order that is not alphabetical, so a list in the order of saving would fail the
    // check.
    for (const char* id : {"zeta", "alpha", "mid"}) box.scripted(id);
    std::vector<std::string> ids;
    for (const auto& c : box.service->connections()) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"alpha", "mid", "zeta"}));
    // This form takes no reader and uses the service's own. The port comes from the url, and text
    // without a database gives the same message as above.
    EXPECT_EQ(box.service->importConnection("postgres://u:p@h:5433/app").connection.port, 5433);
    EXPECT_EQ(errorOf([&] { box.service->importConnection("nothing here"); }).message(),
              "could not find a database in that text, paste a .env or a postgres://, mysql:// or mariadb:// url");
}

}  // namespace
}  // namespace tolvan
