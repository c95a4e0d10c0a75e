/*
 * Runs PGConnection sessions against a real PostgreSQL server and checks what reaches the caller
 * and what state is left behind. runIn collects a run's events into an Outcome with column events,
 * batches, rows, stats and error, while rowsOf and exec cover set-up and follow-up queries. Tests
 * that create tables do so in a database of their own. Many cases end with a further query on the
 * same session, because a refused, cancelled or failed run must leave it usable. Cancel and
 * reconnect tests use a second session to observe or end the first.
 */
#include "TolvanDaemon/drivers/PGConnection.h"

#include <cctype>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanDaemon/drivers/PGConfig.h"
#include "tests/TolvanDaemon/drivers/PostgresTestSupport.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;
using namespace pgtest;

// Waits until the server runs a statement containing `marker` on another
// connection, by asking the server itself (no clock involved).
void awaitRunning(DBSession& watcher, const std::string& marker) {
    // The marker is bound as $1, so the probe's own text does not contain it. The state filter
    // matters because pg_stat_activity keeps showing the last query of an idle session.
    const std::string probe =
        "select count(*) from pg_stat_activity where state = 'active' and pid <> pg_backend_pid() and "
        "position($1 in query) > 0";
    // The loop has no limit of its own, so the awaited statement must stay active long enough to
    // be seen. Callers use pg_sleep(600) with the marker as a column alias.
    for (;;) {
        const auto rows = watcher.fetch(probe, {marker}, 30s).first.rows;
        if (!rows.empty() && rows[0][0] != "0") return;
    }
}

TEST(PGConnection, ConnectFailuresAreTheServersTextWithoutSqlstate) {
    TOLVAN_NEED_POSTGRES(server);
    DBTarget noServer = server->superTarget();
    // Nothing is expected to listen on port 1, so the connect is refused at once instead of
    // running into a time-out.
    noServer.connection.port = 1;
    DBTarget wrongPassword = server->superTarget();
    wrongPassword.password = "not the password";
    const struct {
        const char* name;
        DBTarget target;
        std::string containing;
    } cases[] = {
        {"no server", noServer, "Connection refused"},
        {"wrong password", wrongPassword, "password authentication failed for user \"tolvan\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            open(c.target);
            ADD_FAILURE() << "connected";
        } catch (const DBError& e) {
            // Even the server's password refusal carries no SQLSTATE here, so the message text is
            // the only thing that tells the failures apart.
            EXPECT_EQ(e.sqlstate, std::nullopt);
            EXPECT_NE(e.message.find(c.containing), std::string::npos) << e.message;
            // libpq ends its messages with a newline, which must have been trimmed. The empty()
            // test comes first because back() on an empty string is undefined.
            EXPECT_FALSE(e.message.empty() || std::isspace(static_cast<unsigned char>(e.message.back())));
        }
    }
}

TEST(PGConnection, RowsArriveInChunksUpToTheCap) {
    TOLVAN_NEED_POSTGRES(server);
    auto session = open(server->superTarget());
    const std::string series = "select g from generate_series(1, 1200) g";
    // With 1200 rows and chunks of 500, the batches are 500, 500 and 200. A cap of 1199 shortens
    // the last to 199, sets truncated and leaves the command tag empty, while a cap of exactly
    // 1200 is not a truncation. A chunk size of 0 acts as 1.
    const struct {
        const char* name;
        std::string sql;
        std::optional<std::int64_t> maxRows;
        std::int64_t chunk;
        std::vector<std::size_t> batches;
        std::int64_t rowCount;
        bool truncated;
        std::string tag;
    } cases[] = {
        {"no cap", series, std::nullopt, 500, {500, 500, 200}, 1200, false, "SELECT 1200"},
        {"cap equals rows", series, 1200, 500, {500, 500, 200}, 1200, false, "SELECT 1200"},
        {"cap one below", series, 1199, 500, {500, 500, 199}, 1199, true, ""},
        {"cap zero", series, 0, 500, {}, 0, true, ""},
        {"chunk below one", "select g from generate_series(1, 3) g", std::nullopt, 0, {1, 1, 1}, 3, false, "SELECT 3"},
        {"no rows", "select 1 where false", std::nullopt, 500, {}, 0, false, "SELECT 0"},
    };
    for (QueryMode mode : {QueryMode::readOnly(), QueryMode::autocommit()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mode.isReadOnly() ? " read-only" : " autocommit"));
            const Outcome out = runIn(*session, c.sql, mode, {}, c.maxRows, c.chunk);
            ASSERT_FALSE(out.error) << out.error->description();
            // The columns are announced exactly once, even when no row follows because the result
            // is empty or the cap is zero.
            ASSERT_EQ(out.columnEvents.size(), 1u);
            EXPECT_EQ(out.batches, c.batches);
            ASSERT_TRUE(out.stats);
            EXPECT_EQ(out.stats->rowCount, c.rowCount);
            EXPECT_EQ(out.stats->truncated, c.truncated);
            EXPECT_EQ(out.stats->commandTag, c.tag);
            // wrote stays unset in these two modes. The transaction runs further down are the ones
            // that fill it in.
            EXPECT_EQ(out.stats->wrote, std::nullopt);
            // The series counts from 1, so the last value must equal the number of rows received:
            // 1199 rows end in "1199". A lost or repeated row would break that.
            if (!out.rows.empty()) {
                EXPECT_EQ(out.rows.back()[0], std::to_string(out.rows.size()));
            }
        }
    }
}

TEST(PGConnection, ReadOnlyCapStopsTheServer) {
    TOLVAN_NEED_POSTGRES(server);
    auto session = open(server->superTarget());
    // Without the cancel the server would produce rows for a very long time.
    const Outcome out = runIn(*session, "select generate_series(1, 2000000000)", QueryMode::readOnly(), {}, 1000);
    ASSERT_FALSE(out.error) << out.error->description();
    ASSERT_TRUE(out.stats);
    EXPECT_EQ(out.stats->rowCount, 1000);
    EXPECT_TRUE(out.stats->truncated);
    // The next statement gets its own answer, so neither leftover rows nor the cancel itself spill
    // over into it.
    EXPECT_EQ(rowsOf(*session, "select 7"), (Rows{{"7"}}));
}

TEST(PGConnection, StatementErrorsAndRefusals) {
    TOLVAN_NEED_POSTGRES(server);
    freshDatabase(*server, "errors");
    auto session = open(server->superTarget("errors"));
    exec(*session, "create table t(id int)");
    // PostgreSQL counts positions from 1. In "select 1 frm t" it takes frm as a column alias and
    // stumbles over the t, which is character 14. It reports no error for an empty query, so that
    // refusal is the connection's own, as are the two COPY texts.
    const struct {
        const char* name;
        std::string sql;
        QueryMode mode;
        std::string sqlstate;
        std::string message;
        std::optional<std::int64_t> position;
    } cases[] = {
        {"syntax", "select 1 frm t", QueryMode::readOnly(), "42601", "syntax error at or near \"t\"", 14},
        {"two statements", "select 1; select 2", QueryMode::autocommit(), "42601",
         "cannot insert multiple commands into a prepared statement", std::nullopt},
        {"write in read-only", "insert into t values (1)", QueryMode::readOnly(), "25006",
         "cannot execute INSERT in a read-only transaction", std::nullopt},
        {"copy out", "copy t to stdout", QueryMode::autocommit(), "0A000", std::string(PGConnection::kCopyOutRefusal),
         std::nullopt},
        {"copy out of a big query", "copy (select generate_series(1, 5000000)) to stdout", QueryMode::readOnly(),
         "0A000", std::string(PGConnection::kCopyOutRefusal), std::nullopt},
        {"copy in", "copy t from stdin", QueryMode::transaction(true, std::nullopt, 2s), "0A000",
         std::string(PGConnection::kCopyInRefusal), std::nullopt},
        {"empty", "", QueryMode::autocommit(), "42601", "the statement is empty", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = runIn(*session, c.sql, c.mode);
        ASSERT_TRUE(out.error);
        EXPECT_EQ(out.error->sqlstate, c.sqlstate);
        EXPECT_EQ(out.error->message, c.message);
        EXPECT_EQ(out.error->position, c.position);
        // A refused statement yields neither columns nor stats, so a caller sees the error alone.
        EXPECT_TRUE(out.columnEvents.empty());
        EXPECT_FALSE(out.stats);
        // The session is idle again, and nothing was written.
        EXPECT_EQ(rowsOf(*session, "select count(*) from t"), (Rows{{"0"}}));
    }
}

TEST(PGConnection, ParametersBindAsText) {
    TOLVAN_NEED_POSTGRES(server);
    auto session = open(server->superTarget());
    // $1 is bound once but used twice, and its quote and semicolon stay plain data. An empty
    // optional arrives as NULL, and "41" is cast by the server before 1 is added, giving "42".
    const Outcome out = runIn(*session, "select $1::text, $2::text, $3::int + 1, $1 is null", QueryMode::readOnly(),
                              {"it's; drop table x", std::nullopt, "41"});
    ASSERT_FALSE(out.error) << out.error->description();
    EXPECT_EQ(out.rows, (Rows{{"it's; drop table x", std::nullopt, "42", "f"}}));
}

TEST(PGConnection, CellTextAndColumnsOfEveryTypeFamily) {
    TOLVAN_NEED_POSTGRES(server);
    freshDatabase(*server, "cells");
    auto session = open(server->superTarget("cells"));
    exec(*session, "create table t(id int4, name text, gone int, price numeric(8, 2))");
    // Dropping a column does not renumber the others, so price keeps attribute number 4 while
    // number 3 stays vacant.
    exec(*session, "alter table t drop column gone");
    exec(*session, "insert into t values (1, 'a', 2.5)");
    // Cells hold the server's own text form: booleans are "t", numeric keeps its trailing zero,
    // and jsonb comes back with its keys reordered while json keeps the input as written. NULL is
    // an empty optional and differs from the empty string.
    const struct {
        std::string expression;
        std::string type;
        QueryResult::Cell cell;
    } cases[] = {
        {"42::int2", "int2", "42"},
        {"-7::int8", "int8", "-7"},
        {"1.50::numeric", "numeric", "1.50"},
        {"0.5::float8", "float8", "0.5"},
        {"true", "bool", "t"},
        {"'é'::text", "text", "é"},
        {"'x'::varchar(3)", "varchar", "x"},
        {"null::text", "text", std::nullopt},
        {"''::text", "text", ""},
        {"'\\xdead00'::bytea", "bytea", "\\xdead00"},
        {"array[1, 2, null]::int4[]", "int4[]", "{1,2,NULL}"},
        {"array['a b', 'c']", "text[]", "{\"a b\",c}"},
        {"'{\"a\": [1, 2]}'::json", "json", "{\"a\": [1, 2]}"},
        {"'{\"b\": 1, \"a\": 2}'::jsonb", "jsonb", "{\"a\": 2, \"b\": 1}"},
        {"date '2024-02-29'", "date", "2024-02-29"},
        {"timestamp '2024-02-29 13:14:15.5'", "timestamp", "2024-02-29 13:14:15.5"},
        {"timestamptz '2024-02-29 13:14:15+00' at time zone 'UTC'", "timestamp", "2024-02-29 13:14:15"},
        {"interval '1 day 2 hours'", "interval", "1 day 02:00:00"},
        {"'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'::uuid", "uuid", "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"},
        {"'10.0.0.1/8'::inet", "inet", "10.0.0.1/8"},
        {"point(1, 2)", "point", "(1,2)"},
        {"'ab'::name", "name", "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        const Outcome out = runIn(*session, "select " + c.expression + " as v", QueryMode::readOnly());
        ASSERT_FALSE(out.error) << out.error->description();
        ASSERT_EQ(out.columnEvents.size(), 1u);
        // A computed value has no table and no attribute number. The type is named without its
        // modifier, so varchar(3) is just "varchar", and arrays are the element name with "[]"
        // added.
        const QueryResult::Column expected{"v", c.type, std::nullopt, std::nullopt, std::nullopt};
        EXPECT_EQ(out.columnEvents[0], std::vector<QueryResult::Column>{expected});
        EXPECT_EQ(out.rows, (Rows{{c.cell}}));
    }

    // Table columns name their table and their attribute number, gaps kept.
    const Outcome table = runIn(*session, "select price, id, id + 1 as next from t", QueryMode::readOnly());
    // The server assigns the table's number when the table is created, so the expected value has
    // to be asked for.
    const std::string oid = rowsOf(*session, "select 't'::regclass::oid")[0][0].value();
    const auto tableOid = static_cast<std::uint32_t>(std::stoul(oid));
    ASSERT_EQ(table.columnEvents.size(), 1u);
    EXPECT_EQ(table.columnEvents[0], (std::vector<QueryResult::Column>{
                                         {"price", "numeric", std::nullopt, tableOid, 4},
                                         {"id", "int4", std::nullopt, tableOid, 1},
                                         {"next", "int4", std::nullopt, std::nullopt, std::nullopt},
                                     }));

    // A type made after the names were loaded is named by its number.
    exec(*session, "create type mood as enum ('ok')");
    const std::string moodOid = rowsOf(*session, "select 'mood'::regtype::oid")[0][0].value();
    // The query in between does not refresh the loaded names either, so the enum still shows as
    // "oid " and its number.
    const Outcome mood = runIn(*session, "select 'ok'::mood as m", QueryMode::readOnly());
    ASSERT_EQ(mood.columnEvents.size(), 1u);
    EXPECT_EQ(mood.columnEvents[0][0].type, "oid " + moodOid);
}

TEST(PGConnection, IllFormedTextIsRepaired) {
    TOLVAN_NEED_POSTGRES(server);
    // SQL_ASCII makes the server pass bytes through unchecked, where a UTF-8 database would reject
    // them. A different encoding or locale needs template0 as the template.
    freshDatabase(*server, "bytes", "encoding 'SQL_ASCII' template template0 locale 'C'");
    auto session = open(server->superTarget("bytes"));
    // The bytes FF and a lone C3 each become U+FFFD, written EF BF BD. The literal is split
    // because the letter b is a hex digit and would otherwise join the \xBD escape.
    EXPECT_EQ(rowsOf(*session, "select E'a\\xffb\\xc3'"), (Rows{{"a\xEF\xBF\xBD"
                                                                 "b\xEF\xBF\xBD"}}));
}

TEST(PGConnection, PreviewRollsBackAndApplyChecksTheCount) {
    TOLVAN_NEED_POSTGRES(server);
    freshDatabase(*server, "writes");
    auto session = open(server->superTarget("writes"));
    exec(*session, "create table t(id int, v int)");
    exec(*session, "insert into t select g, 0 from generate_series(1, 3) g");
    const std::string update = "update t set v = v + 1";
    // The table has three rows, so each update that is kept raises this sum by exactly 3.
    const auto sum = [&] { return rowsOf(*session, "select sum(v) from t")[0][0].value(); };

    // The cases share one table and must run in this order, since each expected sum includes the
    // updates kept before it: 0 up to the failed check, then 3, 6 and 9. A preview of the update
    // reports wrote as true although it is rolled back.
    const struct {
        const char* name;
        std::string sql;
        QueryMode mode;
        std::string sumAfter;
        std::optional<bool> wrote;
        std::optional<std::string> countChanged;
    } cases[] = {
        {"preview", update, QueryMode::transaction(false, std::nullopt, 2s), "0", true, std::nullopt},
        {"preview of a read", "select 1", QueryMode::transaction(false, std::nullopt, 2s), "0", false, std::nullopt},
        {"apply with another count", update, QueryMode::transaction(true, QueryMode::CountCheck{2}, 2s), "0",
         std::nullopt,
         "the rows changed since the preview: 3 rows now, not 2 rows. nothing was written, preview it again"},
        {"apply with the count", update, QueryMode::transaction(true, QueryMode::CountCheck{3}, 2s), "3", true,
         std::nullopt},
        {"apply without a check", update, QueryMode::transaction(true, std::nullopt, 2s), "6", true, std::nullopt},
        {"autocommit", update, QueryMode::autocommit(500ms), "9", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = runIn(*session, c.sql, c.mode);
        ASSERT_FALSE(out.error) << out.error->description();
        // A count that differs from the preview is not an error event. It arrives as countChanged
        // and takes the place of the stats.
        if (c.countChanged) {
            ASSERT_TRUE(out.countChanged);
            EXPECT_EQ(out.countChanged->message, *c.countChanged);
            EXPECT_FALSE(out.stats);
        } else {
            ASSERT_TRUE(out.stats);
            EXPECT_EQ(out.stats->wrote, c.wrote);
            // rowCount counts rows delivered to the reader, which is 0 for an update without
            // RETURNING. The three updated rows show only in the command tag, and the single
            // column event holds an empty list.
            if (c.sql == update) {
                EXPECT_EQ(out.stats->commandTag, "UPDATE 3");
                EXPECT_EQ(out.stats->rowCount, 0);
                EXPECT_EQ(out.columnEvents, std::vector<std::vector<QueryResult::Column>>(1));
            }
        }
        EXPECT_EQ(sum(), c.sumAfter);
    }
}

TEST(PGConnection, RunsLeaveTheSessionAsItConnected) {
    TOLVAN_NEED_POSTGRES(server);
    auto session = open(server->superTarget());
    const auto setting = [&](const std::string& name) { return rowsOf(*session, "show " + name)[0][0].value(); };
    const std::string appName = setting("application_name");
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    EXPECT_EQ(appName.rfind("tolvanbox ", 0), 0u) << appName;
    // 65 bytes: the 63-byte cut falls inside "é", which is left out whole.
    const std::string longName = std::string(61, 'x') + "'éz";

    // The client name holds for the run only, and never in autocommit.
    const Outcome named =
        runIn(*session, "show application_name", QueryMode::readOnly(), {}, std::nullopt, 500, 30s, longName);
    // The 61 letters and the quote make 62 bytes, and "é" would take bytes 63 and 64. The quote
    // must come through as part of the name.
    EXPECT_EQ(named.rows, (Rows{{std::string(61, 'x') + "'"}}));
    const Outcome unnamed =
        runIn(*session, "show application_name", QueryMode::autocommit(), {}, std::nullopt, 500, 30s, "agent");
    EXPECT_EQ(unnamed.rows, (Rows{{appName}}));

    exec(*session, "set search_path = nowhere");
    runIn(*session, "select 1", QueryMode::autocommit(1234ms));
    // Both the 1234 ms lock limit of the run and the SET made by the statement before it must be
    // gone. The expected values are PostgreSQL's built-in defaults.
    EXPECT_EQ(setting("lock_timeout"), "0");
    EXPECT_EQ(setting("search_path"), "\"$user\", public");

    // A set-up step that fails (a lock limit the server refuses) leaves no
    // open transaction behind.
    const Outcome refused = runIn(*session, "select 1",
                                  QueryMode::transaction(true, std::nullopt, std::chrono::milliseconds(3'000'000'000)));
    // lock_timeout is a 32-bit number of milliseconds, at most 2147483647, so 3000000000 is
    // refused with 22023, invalid parameter value. The statement never ran, hence no columns.
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->sqlstate, "22023");
    EXPECT_TRUE(refused.columnEvents.empty());
    EXPECT_EQ(rowsOf(*session, "select 1"), (Rows{{"1"}}));
}

TEST(PGConnection, TimeLimitAndCancel) {
    TOLVAN_NEED_POSTGRES(server);
    auto session = open(server->superTarget());
    auto watcher = open(server->superTarget());

    const Outcome timedOut =
        runIn(*session, "select pg_sleep(600)", QueryMode::autocommit(), {}, std::nullopt, 500, 20ms);
    ASSERT_TRUE(timedOut.error);
    // 57014 stands for any cancelled query. Only the message tells the time limit here from the
    // user's request further down.
    EXPECT_EQ(timedOut.error->sqlstate, "57014");
    EXPECT_EQ(timedOut.error->message, "canceling statement due to statement timeout");

    // A cancel from another thread reaches the stream as the server's error.
    auto running = std::async(std::launch::async, [&] {
        // The run occupies this thread and the session until it ends, so the cancel has to come
        // from a different thread and the watching from a different session.
        return runIn(*session, "select pg_sleep(600) as cancel_me_1", QueryMode::readOnly());
    });
    // A cancel that reaches the server before the statement runs has no effect, and the sleep
    // would then go on. Hence the wait before cancelling.
    awaitRunning(*watcher, "cancel_me_1");
    std::thread([&] { session->cancel(); }).join();
    const Outcome cancelled = running.get();
    ASSERT_TRUE(cancelled.error);
    EXPECT_EQ(cancelled.error->sqlstate, "57014");
    EXPECT_EQ(cancelled.error->message, "canceling statement due to user request");

    // A reader that goes away cancels the statement; the run ends quietly
    // and the session takes the next statement.
    QueryEvents events = session->run("select pg_sleep(600) as cancel_me_2", {}, std::nullopt, 500, 600s,
                                      QueryMode::readOnly(), std::nullopt);
    // No event has been read yet, so the statement must start without the reader asking for one.
    awaitRunning(*watcher, "cancel_me_2");
    // Closing stands for a reader that leaves early. If the sleep were not cancelled, the query
    // below would be held up behind it.
    events.close();
    EXPECT_EQ(rowsOf(*session, "select 'next'"), (Rows{{"next"}}));
}

TEST(PGConnection, GridWrites) {
    TOLVAN_NEED_POSTGRES(server);
    freshDatabase(*server, "grid");
    auto session = open(server->superTarget("grid"));
    exec(*session, "create table t(id int primary key, v text)");
    exec(*session, "insert into t values (1, 'a'), (2, 'b'), (3, 'b')");
    const auto contents = [&] { return rowsOf(*session, "select id, v from t order by id"); };
    const Rows before = contents();

    // The final field is the row label that the messages quote. A statement whose flag is true
    // must match exactly one row.
    const WriteStatement setOne{"update t set v = $1 where id = $2 returning id, v", {"z", "1"}, true, "1"};
    // No row has id 9, so this matches nothing, which reads as a row that has gone since it was
    // loaded.
    const WriteStatement none{"update t set v = 'q' where id = 9", {}, true, "3"};
    // Rows 2 and 3 both hold 'b', so this matches two rows and would change more than the one row
    // meant.
    const WriteStatement two{"update t set v = 'q' where v = $1", {"b"}, true, "2"};
    const WriteStatement insert{"insert into t values ($1, $2)", {"4", std::nullopt}, false, "new"};

    // Only RowCountChanged is turned into text. Any other error leaves the lambda and fails the
    // test.
    const auto changed = [&](const std::vector<WriteStatement>& statements) -> std::string {
        try {
            session->write(statements, true, 30s, 2s);
        } catch (const RowCountChanged& e) {
            return e.message;
        }
        return "no error";
    };
    // setOne succeeds first and the next statement then breaks the rule. The unchanged contents
    // afterwards show that a write is all or nothing.
    EXPECT_EQ(changed({setOne, none}),
              "row 3 was changed or deleted by someone else since it was loaded. nothing was saved, reload it");
    EXPECT_EQ(changed({setOne, two}), "row 2 is not one row (2 matched), nothing was saved");
    EXPECT_EQ(contents(), before);

    // With false as the second argument the statements really run, so RETURNING yields the new
    // value "z", but the changes are rolled back. The result has one entry per statement, empty
    // for the insert that returns nothing.
    const auto preview = session->write({setOne, insert}, false, 30s, 2s);
    EXPECT_EQ(preview, (std::vector<Rows>{{{"1", "z"}}, {}}));
    EXPECT_EQ(contents(), before);

    try {
        // The first insert succeeds and the second repeats id 1, giving 23505, unique violation.
        // Row 4 must disappear along with it.
        session->write({insert, WriteStatement{"insert into t values (1, 'dup')", {}, false, "dup"}}, true, 30s, 2s);
        ADD_FAILURE() << "wrote a duplicate key";
    } catch (const DBError& e) {
        EXPECT_EQ(e.sqlstate, "23505");
    }
    EXPECT_EQ(contents(), before);

    // The same statements with true give the same result as the preview, but now the table keeps
    // them. The empty optional was stored as NULL.
    EXPECT_EQ(session->write({setOne, insert}, true, 30s, 2s), (std::vector<Rows>{{{"1", "z"}}, {}}));
    EXPECT_EQ(contents(), (Rows{{"1", "z"}, {"2", "b"}, {"3", "b"}, {"4", std::nullopt}}));
}

TEST(PGConnection, ClosedSessionRefusesWork) {
    TOLVAN_NEED_POSTGRES(server);
    auto session = open(server->superTarget());
    session->close();
    // Closing twice is allowed, and the second call has nothing left to do.
    session->close();
    // Unlike a session that the server ended, one closed by its owner does not connect again. A
    // run reports this as an error in its events, while write throws it.
    const Outcome out = runIn(*session, "select 1", QueryMode::readOnly());
    ASSERT_TRUE(out.error);
    EXPECT_EQ(*out.error, (DBError{std::nullopt, "the connection was closed"}));
    EXPECT_TRUE(out.columnEvents.empty());
    try {
        session->write({WriteStatement{"select 1", {}, false, "x"}}, true, 1s, 1s);
        ADD_FAILURE() << "wrote on a closed session";
    } catch (const DBError& e) {
        EXPECT_EQ(e.message, "the connection was closed");
    }
    session->cancel();  // harmless
}

}  // namespace

// A read-only run is one transaction of the box's own, rolled back at its
// end: no statement of the run may end it, nest in it or use savepoints.
TEST(PGConnection, ReadOnlyRunRefusesTransactionControl) {
    TOLVAN_NEED_POSTGRES(server);
    freshDatabase(*server, "control");
    auto session = open(server->superTarget("control"));
    exec(*session, "create table t(id int)");
    // control is the word the message must quote. It follows the statement as written, so END and
    // ABORT are not folded into COMMIT and ROLLBACK, and "rollback work to x" counts as ROLLBACK
    // TO. Case, nested comments and leading empty statements must not hide the word.
    const struct Case {
        const char* sql;
        const char* control;
    } cases[] = {
        {"commit", "COMMIT"},
        {"COMMIT AND CHAIN", "COMMIT"},
        {"end", "END"},
        {"rollback", "ROLLBACK"},
        {"abort", "ABORT"},
        {"savepoint x", "SAVEPOINT"},
        {"release savepoint x", "RELEASE"},
        {"rollback to savepoint x", "ROLLBACK TO"},
        {"rollback work to x", "ROLLBACK TO"},
        {"begin", "BEGIN"},
        {"start transaction read write", "START TRANSACTION"},
        {"prepare transaction 'x'", "PREPARE TRANSACTION"},
        {"/* c */ -- line\n Commit;", "COMMIT"},
        // An empty statement or a comment before the control word.
        {";COMMIT", "COMMIT"},
        {"; ;commit", "COMMIT"},
        {";END", "END"},
        {";ROLLBACK", "ROLLBACK"},
        {";BEGIN", "BEGIN"},
        {";START TRANSACTION", "START TRANSACTION"},
        {"; SAVEPOINT b", "SAVEPOINT"},
        {";PREPARE TRANSACTION 'p9'", "PREPARE TRANSACTION"},
        {"/* a */;/* b */ rollback to b", "ROLLBACK TO"},
        {"-- x\n;\n-- y\nrelease b;;", "RELEASE"},
        {"/* outer /* inner */ still */ ;abort", "ABORT"},
        {";\t\r\n\f  CoMmIt AND CHAIN", "COMMIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const Outcome out = runIn(*session, c.sql, QueryMode::readOnly());
        ASSERT_TRUE(out.error);
        // A write in a read-only run gets the same SQLSTATE from the server, so the exact message
        // is what shows that the box itself refused.
        EXPECT_EQ(out.error->sqlstate, "25006");
        EXPECT_EQ(out.error->message,
                  std::string("a read-only run is its own transaction: ") + c.control + " is not run");
        EXPECT_FALSE(out.stats);
        // The session is whole afterwards, outside any transaction.
        EXPECT_EQ(rowsOf(*session, "select count(*) from t"), (Rows{{"0"}}));
    }

    // The server's own answers stand for the two-phase forms, for a name
    // that only starts like a control word, and outside read-only runs.
    const struct Answer {
        const char* sql;
        QueryMode mode;
        std::optional<std::string> sqlstate;  // none: succeeds
    } answers[] = {
        {"commit prepared 'x'", QueryMode::readOnly(), "25001"},
        {"rollback prepared 'x'", QueryMode::readOnly(), "25001"},
        {"select 1 as begin", QueryMode::readOnly(), std::nullopt},
        {"savepoint x", QueryMode::autocommit(), "25P01"},
        {"insert into t values (1)", QueryMode::readOnly(), "25006"},
    };
    // The two-phase forms fail with 25001 because the run's own transaction is already open. In
    // autocommit there is no transaction block, so a savepoint gives 25P01 instead.
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.sql);
        const Outcome out = runIn(*session, a.sql, a.mode);
        EXPECT_EQ(out.error ? out.error->sqlstate : std::nullopt, a.sqlstate);
        if (out.error) {
            // The server's wording must come through, not the box's refusal text used above.
            EXPECT_EQ(out.error->message.find("a read-only run"), std::string::npos);
        }
    }
    EXPECT_EQ(rowsOf(*session, "select count(*) from t"), (Rows{{"0"}}));

    // Texts the server reads otherwise than the words suggest: they never
    // succeed, and nothing of them outlives the run.
    for (const char* sql : {"\u00a0commit", "\ufeffPREPARE TRANSACTION 'p10'", "com\u200bmit",
                            "\vprepare transaction 'p11'", "select 1; prepare transaction 'p12'"}) {
        SCOPED_TRACE(sql);
        const Outcome out = runIn(*session, sql, QueryMode::readOnly());
        // Just the failure is checked, not its code, because the texts fail for different reasons.
        // PostgreSQL reads U+00A0 as part of a name, for instance, so the first text is a syntax
        // error and not a COMMIT.
        ASSERT_TRUE(out.error);
        EXPECT_FALSE(out.stats);
        EXPECT_EQ(rowsOf(*session, "select count(*) from t"), (Rows{{"0"}}));
    }
    // A prepared transaction is detached from its session and survives a disconnect. This view
    // lists those of the whole server, so one left by an earlier case would show up as well.
    EXPECT_EQ(rowsOf(*session, "select count(*) from pg_prepared_xacts"), (Rows{{"0"}}));
}

// Session-level advisory locks outlive a ROLLBACK: a read-only run frees the
// ones its statement took, whether it succeeded or failed.
TEST(PGConnection, ReadOnlyRunLeavesNoAdvisoryLock) {
    TOLVAN_NEED_POSTGRES(server);
    auto session = open(server->superTarget());
    auto other = open(server->superTarget());
    // The cases cover exclusive, shared and two-key locks. In the failing one, random() keeps the
    // planner from working out the division by zero ahead of time, so the lock is taken before the
    // error is raised.
    const struct {
        const char* sql;
        bool fails;
    } cases[] = {
        {"select pg_advisory_lock(42)", false},
        {"select pg_advisory_lock_shared(43), pg_try_advisory_lock(44, 1)", false},
        {"select pg_advisory_lock(45), 1 / (random() * 0)::int", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const Outcome out = runIn(*session, c.sql, QueryMode::readOnly());
        EXPECT_EQ(out.error.has_value(), c.fails);
        // pg_locks covers every session, and asking through the other one matters: a further run
        // on the first session could free the locks and hide a leak.
        EXPECT_EQ(rowsOf(*other, "select count(*) from pg_locks where locktype = 'advisory'"), (Rows{{"0"}}));
    }
    // Outside read-only runs the session's reset frees them as before.
    runIn(*session, "select pg_advisory_lock(46)", QueryMode::autocommit());
    EXPECT_EQ(rowsOf(*other, "select count(*) from pg_locks where locktype = 'advisory'"), (Rows{{"0"}}));
}

// A session the server ended while it idled takes the next run or write on a
// new connection instead of failing it.
TEST(PGConnection, SessionEndedByTheServerConnectsAgain) {
    TOLVAN_NEED_POSTGRES(server);
    auto session = open(server->superTarget());
    auto admin = open(server->superTarget());
    // Each connection has its own server process, so a changed pid shows that the session has
    // connected anew.
    const auto pid = [&] { return rowsOf(*session, "select pg_backend_pid()")[0][0].value(); };
    // Waits until the backend has gone, so what it sent is on the socket.
    const auto terminate = [&](const std::string& victim) {
        // The second argument makes the server wait up to 30000 ms for the process to end, and "t"
        // confirms that it did. Without the wait, the next run could still meet the old backend.
        EXPECT_EQ(admin->fetch("select pg_terminate_backend($1::int, 30000)", {victim}, 30s).first.rows, (Rows{{"t"}}));
    };
    const std::vector<QueryMode> modes = {QueryMode::readOnly(), QueryMode::autocommit(),
                                          QueryMode::transaction(false, std::nullopt, 2s)};
    // Each mode gets its own ended connection, since a run begins differently in each and the lost
    // connection must be noticed in all of them.
    for (const QueryMode& mode : modes) {
        const std::string before = pid();
        terminate(before);
        const Outcome out = runIn(*session, "select 7", mode);
        ASSERT_FALSE(out.error) << out.error->description();
        EXPECT_EQ(out.rows, (Rows{{"7"}}));
        EXPECT_NE(pid(), before);
    }
    // write has to recover in the same way as run. The false keeps it a preview, and the returned
    // row shows that it ran on the new connection.
    terminate(pid());
    EXPECT_EQ(session->write({WriteStatement{"select 8", {}, false, "x"}}, false, 30s, 2s),
              (std::vector<DBSession::Rows>{{{"8"}}}));

    // The new connection's cancel key is the one a cancel uses.
    terminate(pid());
    auto running = std::async(std::launch::async, [&] {
        return runIn(*session, "select pg_sleep(600) as cancel_me_3", QueryMode::readOnly());
    });
    awaitRunning(*admin, "cancel_me_3");
    // A cancel request names a backend by its process id and secret key. With the old connection's
    // key it would reach nothing, and the sleep would go on.
    session->cancel();
    const Outcome cancelled = running.get();
    ASSERT_TRUE(cancelled.error);
    EXPECT_EQ(cancelled.error->sqlstate, "57014");
}

}  // namespace tolvan
