/*
 * Runs SQL through SQLiteSession against a real file and checks what comes back and what is left
 * in the file. Each test starts from a fresh table t with three rows. A run answers with a stream
 * of events, which drainRun reads to its end and gathers into an Outcome, turning the two expected
 * exceptions into fields so that tests can compare them like data. Around that, the tests cover
 * write modes, row caps, cell texts, column sources, refused statements, cancelling, locking, grid
 * writes, and how long a session lives.
 */
#include "TolvanDaemon/drivers/SQLiteSession.h"

#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "TolvanCore/write/RowCountChanged.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/drivers/TableOID.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Row = QueryResult::Row;
using Rows = std::vector<Row>;

// Everything a run's stream delivered.
struct Outcome {
    std::vector<std::vector<QueryResult::Column>> columnEvents;
    // Holds the size of each rows event, since the merged rows below no longer show where one
    // batch ended and the next began.
    std::vector<std::size_t> batches;
    Rows rows;
    // Set only by the closing event, so it stays empty when the run ended in an error. Tests use
    // that to show that a failed run reported no result.
    std::optional<QueryStats> stats;
    std::optional<DBError> error;
    std::optional<RowCountChanged> countChanged;

    // Gives the columns announced last. The static empty list lets a caller compare columns even
    // when the run failed before announcing any.
    const std::vector<QueryResult::Column>& columns() const {
        static const std::vector<QueryResult::Column> kNone;
        return columnEvents.empty() ? kNone : columnEvents.back();
    }
};

// Takes the stream by value, so the stream is gone once the outcome is in the caller's hands. Rows
// that arrived before an error are kept. An exception ends the loop, so at most one of error and
// countChanged is set; an exception of another type passes through to the test.
Outcome drainRun(QueryEvents events) {
    Outcome out;
    try {
        while (auto event = events.next()) {
            if (const auto* c = event->asColumns()) out.columnEvents.push_back(c->columns);
            if (const auto* r = event->asRows()) {
                out.batches.push_back(r->rows.size());
                for (Row& row : r->rows.toRows()) out.rows.push_back(std::move(row));
            }
            if (const auto* d = event->asDone()) out.stats = d->stats;
        }
    } catch (const DBError& e) {
        out.error = e;
    } catch (const RowCountChanged& e) {
        out.countChanged = e;
    }
    return out;
}

// For paths that must not open. If one does open, the test is marked as failed and goes on with an
// empty error, so the remaining cases still run.
DBError openError(const std::string& path, bool readOnly = false) {
    try {
        SQLiteSession::open(path, readOnly);
    } catch (const DBError& e) {
        return e;
    }
    ADD_FAILURE() << "opened " << path;
    return {};
}

class SQLiteSessionTest : public ::testing::Test {
protected:
    // The rows get the ids 1, 2 and 3 and a null b. Tests rely on the count of three and on these
    // ids.
    void SetUp() override {
        testing::execSQLite(file_,
                            "create table t(id integer primary key, name text, b blob); "
                            "insert into t(name) values ('one'), ('two'), ('three');");
    }

    std::shared_ptr<SQLiteSession> open(bool readOnly = false) { return SQLiteSession::open(file_.string(), readOnly); }

    // Reads the whole stream before it returns, so a test can look at the file straight
    // afterwards. The defaults are read-only, no row cap and batches of 500; a test that writes
    // has to pass a mode.
    Outcome run(DBSession& session, const std::string& sql, QueryMode mode = QueryMode::readOnly(),
                std::optional<std::int64_t> maxRows = std::nullopt, std::int64_t chunkSize = 500,
                DBSession::Params params = {}, std::chrono::milliseconds timeout = 10s) {
        return drainRun(session.run(sql, std::move(params), maxRows, chunkSize, timeout, mode, std::nullopt));
    }

    std::string count(DBSession& session, const std::string& table = "t") {
        const Outcome o = run(session, "select count(*) from " + table);
        // The streamed message is evaluated only when the check fails, so the error is looked into
        // only when there is one.
        EXPECT_FALSE(o.error) << o.error->message;
        return o.rows.empty() ? "" : o.rows.at(0).at(0).value_or("NULL");
    }

    testing::TempDir dir_;
    // Needs dir_ to be initialised first, so the two have to stay in this order.
    fs::path file_ = dir_ / "data.db";
};

TEST_F(SQLiteSessionTest, OpenChecksThePath) {
    fs::create_directory(dir_ / "folder");
    // One case for each way to fail: not absolute, not there, a directory, and a device, which
    // exists but is no regular file. These errors come from the session's own checks and so carry
    // no SQLSTATE.
    const struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {"data.db", "a sqlite database is the absolute path of a file on the box, not data.db"},
        {"", "a sqlite database is the absolute path of a file on the box, not "},
        {(dir_ / "missing.db").string(), "no file at " + (dir_ / "missing.db").string()},
        {(dir_ / "folder").string(), (dir_ / "folder").string() + " is not a file"},
        {"/dev/null", "/dev/null is not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const DBError error = openError(c.path);
        EXPECT_EQ(error.sqlstate, std::nullopt);
        EXPECT_EQ(error.message, c.message);
    }
    EXPECT_FALSE(fs::exists(dir_ / "missing.db"));  // never created

    fs::create_symlink(file_, dir_ / "link.db");
    auto session = SQLiteSession::open((dir_ / "link.db").string(), false);
    // The session reports the real file, not the link. The expected path goes through canonical
    // too, because the temporary directory may itself lie behind a link.
    EXPECT_EQ(session->path(), fs::canonical(file_).string());
    EXPECT_EQ(count(*session), "3");
}

TEST_F(SQLiteSessionTest, NotADatabaseFailsWithoutSqlstate) {
    // The stream object is a temporary, so the file is written and closed by the end of this
    // statement, before the session opens it.
    std::ofstream(dir_ / "junk.db") << std::string(4096, 'x');
    auto session = SQLiteSession::open((dir_ / "junk.db").string(), false);
    // Opening succeeds, because SQLite looks at the file's content only when it is first needed.
    // Reading sqlite_master forces that, so the failure belongs to the run and not to open.
    const Outcome o = run(*session, "select 1 from sqlite_master");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->sqlstate, std::nullopt);
}

TEST_F(SQLiteSessionTest, ModesDecideWhatIsWritten) {
    auto session = open();
    const auto insert = "insert into t(name) values ('x')";
    // The cases share one session and one file, so each count builds on the one before: 3, 4, 4,
    // 5, 5, 5, 6. Reordering them, or adding one that writes, shifts every count after it.
    const struct Case {
        const char* name;
        QueryMode mode;
        std::optional<std::string> sqlstate;  // of the error, when one
        bool countChanged;
        std::string countAfter;
        // True even for the preview, which wrote and then rolled back. Autocommit leaves it unset,
        // so unset must not be read as "wrote nothing".
        std::optional<bool> wrote;
    } cases[] = {
        {"read-only run", QueryMode::readOnly(), "25006", false, "3", std::nullopt},
        {"autocommit", QueryMode::autocommit(), std::nullopt, false, "4", std::nullopt},
        {"preview rolls back", QueryMode::transaction(false, std::nullopt, 2s), std::nullopt, false, "4", true},
        {"apply with the same count", QueryMode::transaction(true, QueryMode::CountCheck{1}, 2s), std::nullopt, false,
         "5", true},
        {"apply with another count", QueryMode::transaction(true, QueryMode::CountCheck{3}, 2s), std::nullopt, true,
         "5", std::nullopt},
        {"apply without a count", QueryMode::transaction(true, QueryMode::CountCheck{}, 2s), std::nullopt, true, "5",
         std::nullopt},
        {"commit without a check", QueryMode::transaction(true, std::nullopt, 2s), std::nullopt, false, "6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run(*session, insert, c.mode);
        EXPECT_EQ(o.error.has_value(), c.sqlstate.has_value());
        if (o.error) {
            EXPECT_EQ(o.error->sqlstate, c.sqlstate) << o.error->message;
        }
        EXPECT_EQ(o.countChanged.has_value(), c.countChanged);
        // A run that failed or was stopped by the count check has no stats to look at.
        if (!o.error && !o.countChanged) {
            ASSERT_TRUE(o.stats);
            EXPECT_EQ(o.stats->commandTag, "INSERT 0 1");
            EXPECT_EQ(o.stats->wrote, c.wrote);
        }
        EXPECT_EQ(count(*session), c.countAfter);
    }
    // The table holds six rows by now and the update touches all of them, while the check expects
    // 3. The message names both numbers, and the run ends without stats.
    const Outcome changed =
        run(*session, "update t set name = 'y'", QueryMode::transaction(true, QueryMode::CountCheck{3}, 2s));
    ASSERT_TRUE(changed.countChanged);
    EXPECT_EQ(changed.countChanged->message, "the rows changed since the preview: " + RowCountChanged::describe(6) +
                                                 " now, not 3 rows. "
                                                 "nothing was written, preview it again");
    EXPECT_FALSE(changed.stats);
    const Outcome select = run(*session, "select count(*) from t", QueryMode::transaction(true, std::nullopt, 2s));
    ASSERT_TRUE(select.stats);
    // Inside a transaction a plain select answers false, not unset as under autocommit.
    EXPECT_EQ(select.stats->wrote, false);
}

TEST_F(SQLiteSessionTest, ReadOnlyFileRefusesWrites) {
    auto session = open(true);
    EXPECT_TRUE(session->isReadOnlyFile());
    // Under autocommit nothing in the mode forbids the write, so there the refusal has to come
    // from how the file was opened.
    for (const QueryMode& mode : {QueryMode::readOnly(), QueryMode::autocommit()}) {
        const Outcome o = run(*session, "insert into t(name) values ('x')", mode);
        ASSERT_TRUE(o.error);
        EXPECT_EQ(o.error->sqlstate, "25006");
    }
    EXPECT_EQ(count(*session), "3");
}

TEST_F(SQLiteSessionTest, RowCapsAndBatches) {
    auto session = open();
    const Outcome capped = run(*session, "select name from t order by id", QueryMode::readOnly(), 2);
    EXPECT_EQ(capped.rows, (Rows{{"one"}, {"two"}}));
    ASSERT_TRUE(capped.stats);
    EXPECT_TRUE(capped.stats->truncated);
    EXPECT_EQ(capped.stats->rowCount, 2);
    EXPECT_EQ(capped.stats->commandTag, "SELECT 2");

    // Three rows under a cap of three are not truncated. The flag says that a further row existed,
    // not that the cap was reached.
    const Outcome exact = run(*session, "select name from t", QueryMode::readOnly(), 3);
    EXPECT_FALSE(exact.stats->truncated);
    EXPECT_EQ(exact.rows.size(), 3u);

    // With a cap of 0 the columns are still announced, no rows event follows, and truncated is set
    // because the table does have rows.
    const Outcome none = run(*session, "select name from t", QueryMode::readOnly(), 0);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_TRUE(none.batches.empty());
    ASSERT_EQ(none.columnEvents.size(), 1u);
    EXPECT_EQ(none.columns().at(0).name, "name");
    EXPECT_TRUE(none.stats->truncated);

    // The cap limits what is delivered, not what is written: two rows come back, but the tag
    // counts three and the table grows from 3 to 6. Stopping the statement at the cap would lose
    // the rest of the insert.
    const Outcome returning =
        run(*session, "insert into t(name) values ('a'), ('b'), ('c') returning name", QueryMode::autocommit(), 2);
    EXPECT_EQ(returning.rows, (Rows{{"a"}, {"b"}}));
    EXPECT_EQ(returning.stats->commandTag, "INSERT 0 3");
    EXPECT_TRUE(returning.stats->truncated);
    EXPECT_EQ(count(*session), "6");

    // A batch size of 0 is treated as 1, so the six rows come in six batches instead of never
    // filling one.
    EXPECT_EQ(run(*session, "select id from t", QueryMode::readOnly(), std::nullopt, 0).batches,
              (std::vector<std::size_t>{1, 1, 1, 1, 1, 1}));
    // Six rows in batches of four make 4 and 2: the last batch is sent although it is not full.
    EXPECT_EQ(run(*session, "select id from t", QueryMode::readOnly(), std::nullopt, 4).batches,
              (std::vector<std::size_t>{4, 2}));

    // A statement without a result still announces its columns once, as an empty list, so a reader
    // can count on that event coming first or at all only in the form checked here.
    const Outcome ddl = run(*session, "create table x(a)", QueryMode::autocommit());
    ASSERT_EQ(ddl.columnEvents.size(), 1u);
    EXPECT_TRUE(ddl.columns().empty());
    EXPECT_TRUE(ddl.batches.empty());
    EXPECT_EQ(ddl.stats->commandTag, "CREATE TABLE");
    EXPECT_EQ(ddl.stats->rowCount, 0);
}

TEST_F(SQLiteSessionTest, CellsAreTextOrNull) {
    auto session = open();
    const Outcome o =
        run(*session, "select x'00ff', x'', null, 1.5, 42, 'é', cast(x'61ff62' as text), -0.0, 1e300*1e300");
    ASSERT_FALSE(o.error) << o.error->message;
    // Blobs read as \x and hex digits, so an empty blob still differs from null. The byte ff is
    // not valid UTF-8 and turns into the replacement character, while the bytes around it stay.
    // That literal is split before the b because a hex escape would otherwise swallow it as one
    // more digit.
    EXPECT_EQ(o.rows, (Rows{{"\\x00ff", "\\x", std::nullopt, "1.5", "42", "é",
                             "a\xEF\xBF\xBD"
                             "b",
                             "0.0", "Inf"}}));
}

TEST_F(SQLiteSessionTest, IntegersReadAsTheTextSQLiteMakesOfThem) {
    auto session = open();
    const struct Case {
        const char* value;
    } cases[] = {{"0"}, {"-1"}, {"7"}, {"9223372036854775807"}, {"-9223372036854775808"}, {"1234567890123"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // SQLite's own cast to text stands next to the value, and typeof proves that the literal
        // really was an integer. Both ends of the 64-bit range are among the cases, as the lowest
        // value has no positive counterpart to convert through.
        const Outcome o =
            run(*session, std::string("select v, cast(v as text), typeof(v) from (select ") + c.value + " as v)");
        ASSERT_FALSE(o.error) << o.error->message;
        ASSERT_EQ(o.rows.size(), 1u);
        EXPECT_EQ(o.rows[0][2], "integer");
        EXPECT_EQ(o.rows[0][0], o.rows[0][1]);
        EXPECT_EQ(o.rows[0][0], c.value);
    }
    // A whole number kept in a REAL column is a real number to SQLite.
    testing::execSQLite(file_, "create table r(x real); insert into r values (3), (-2.5);");
    EXPECT_EQ(run(*session, "select x from r").rows, (Rows{{"3.0"}, {"-2.5"}}));
}

// The rows a write answers through RETURNING read as the table reads after
// it: a whole number in a REAL, FLOAT or DOUBLE column is "3.0" there too,
// while a NUMERIC or INTEGER column keeps SQLite's integer.
TEST_F(SQLiteSessionTest, AWritesReturnedRowsReadWholeRealsAsTheTableDoes) {
    // Whole numbers are stored by column affinity: the 4.0 in the numeric column n becomes the
    // integer 4, while r, f and d keep reals. Column u has no type and so no conversion, which is
    // why its 6.0 stays a real.
    testing::execSQLite(file_,
                        "create table m(id integer primary key, r real, f float, d double precision, n numeric, "
                        "i int, u); insert into m values (1, 1.5, 2.0, 3.0, 4.0, 5, 6.0);");
    auto session = open();
    const std::string returning = " returning r, f, d, n, i, u";
    // Parameters are given as text and converted by the column, so "-4" ends up as -4.0 in f. The
    // literal 7 for r and 8.0 for n cross over in opposite directions, to 7.0 and 8.
    const auto rows = session->write(
        {WriteStatement{"update m set r = ?1 where id = 1" + returning, {"0.0"}, true, "1"},
         WriteStatement{"insert into m(id, r, f, d, n, i, u) values (2, 7, ?1, 1e20, 8.0, 9, 10.0)" + returning,
                        {"-4"},
                        true,
                        "new"}},
        true, 5s, 2s);
    const Rows stored = run(*session, "select r, f, d, n, i, u from m order by id").rows;
    // Pins the stored texts to literals first. Without this, the comparisons below would also pass
    // if both sides were wrong in the same way.
    EXPECT_EQ(stored, (Rows{{"0.0", "2.0", "3.0", "4", "5", "6.0"}, {"7.0", "-4.0", "1.0e+20", "8", "9", "10.0"}}));
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 1u);
    ASSERT_EQ(rows[1].size(), 1u);
    EXPECT_EQ(rows[0][0], stored[0]);
    EXPECT_EQ(rows[1][0], stored[1]);

    // A run that writes through RETURNING streams the same texts.
    const Outcome o = run(*session, "update m set f = 11 where id = 1" + returning, QueryMode::autocommit());
    ASSERT_FALSE(o.error) << o.error->message;
    EXPECT_EQ(o.rows, (Rows{{"0.0", "11.0", "3.0", "4", "5", "6.0"}}));
}

TEST_F(SQLiteSessionTest, ColumnsNameTheirTypesAndSources) {
    testing::execSQLite(file_, "create table g(n int, d int generated always as (n * 2)); insert into g(n) values (1)");
    auto session = open();
    const auto column = [](std::string name, std::string type, std::optional<std::uint32_t> table = std::nullopt,
                           std::optional<std::int64_t> number = std::nullopt) {
        return QueryResult::Column{std::move(name), std::move(type), std::nullopt, table, number};
    };
    const std::uint32_t t = tableOID("main", "t");
    // An expression has no declared type, so it takes that of its value: 1+1 is an integer when a
    // row comes, and has nothing to go by under where 0. Table columns keep their source through
    // an alias or a subquery: id as key is still column 1 of t. The generated d has a type but no
    // source, since the schema does not number generated columns.
    const struct Case {
        const char* sql;
        std::vector<QueryResult::Column> columns;
    } cases[] = {
        {"select 1+1 where 0", {column("1+1", "")}},
        {"select 1+1", {column("1+1", "integer")}},
        {"select 1.5 as r, 'x' as s, x'00' as b, null as n",
         {column("r", "real"), column("s", "text"), column("b", "blob"), column("n", "")}},
        {"select name, id as key, b from t",
         {column("name", "text", t, 2), column("key", "integer", t, 1), column("b", "blob", t, 3)}},
        {"select v.name from (select name from t) v", {column("name", "text", t, 2)}},
        {"select n, d from g", {column("n", "int", tableOID("main", "g"), 1), column("d", "int")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const Outcome o = run(*session, c.sql);
        ASSERT_FALSE(o.error) << o.error->message;
        EXPECT_EQ(o.columns(), c.columns);
    }
}

TEST_F(SQLiteSessionTest, GuardsApplyToEveryRun) {
    auto session = open();
    const fs::path copy = dir_ / "copy.db";
    // Each statement has to be refused before it has any effect; the checks after the loop look
    // for the copied file and for deleted rows. Only the start of the message is compared, since
    // some refusals go on with details.
    const struct Case {
        std::string sql;
        QueryMode mode;
        std::string sqlstate;
        std::string messageStart;
    } cases[] = {
        {"select 1; delete from t", QueryMode::autocommit(), "42601", "cannot run more than one statement at a time"},
        {"VACUUM INTO '" + copy.string() + "'", QueryMode::autocommit(), "42501",
         "refused: VACUUM INTO writes a file outside this database. run it in a terminal"},
        {"vacuum main into '" + copy.string() + "'", QueryMode::readOnly(), "42501", "refused: VACUUM INTO"},
        {"ATTACH '" + copy.string() + "' AS c", QueryMode::autocommit(), "42501", "not allowed here: "},
        {"pragma writable_schema = 1", QueryMode::transaction(true, std::nullopt, 2s), "42501", "not allowed here: "},
        {"pragma user_version = 7", QueryMode::readOnly(), "42501", "not allowed here: "},
        {"-- nothing", QueryMode::autocommit(), "42601", "nothing to run: the text has no statement"},
        {"select $2", QueryMode::readOnly(), "42P02", "there is no parameter $2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const Outcome o = run(*session, c.sql, c.mode);
        ASSERT_TRUE(o.error);
        EXPECT_EQ(o.error->sqlstate, c.sqlstate);
        EXPECT_TRUE(o.error->message.starts_with(c.messageStart)) << o.error->message;
        EXPECT_FALSE(o.stats);
    }
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(count(*session), "3");
    const Outcome pragma = run(*session, "pragma user_version = 7", QueryMode::autocommit());
    EXPECT_FALSE(pragma.error);
    EXPECT_EQ(run(*session, "pragma user_version").rows, (Rows{{"7"}}));
    const Outcome vacuum = run(*session, "vacuum", QueryMode::autocommit());  // its temporary attach is SQLite's own
    EXPECT_FALSE(vacuum.error) << vacuum.error->message;
}

// A read-only run is one transaction of the session's own: no statement of
// the run may end it, or open or close a savepoint in it.
TEST_F(SQLiteSessionTest, AReadOnlyRunRefusesEveryTransactionControl) {
    auto session = open();
    // BEGIN is answered by SQLite, which already has a transaction open; the others get the
    // session's own refusal. END is another word for COMMIT and is reported as such, and neither a
    // leading comment nor odd capitals hide the keyword.
    const struct Case {
        const char* sql;
        const char* sqlstate;
        const char* message;
    } cases[] = {
        {"begin", "42000", "cannot start a transaction within a transaction"},
        {"commit", "25006", "a read-only run is its own transaction: COMMIT is not run"},
        {"end transaction", "25006", "a read-only run is its own transaction: COMMIT is not run"},
        {"rollback", "25006", "a read-only run is its own transaction: ROLLBACK is not run"},
        {"savepoint a", "25006", "a read-only run is its own transaction: SAVEPOINT is not run"},
        {"release a", "25006", "a read-only run is its own transaction: RELEASE is not run"},
        {"rollback to a", "25006", "a read-only run is its own transaction: ROLLBACK TO is not run"},
        {"/* x */ Commit", "25006", "a read-only run is its own transaction: COMMIT is not run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const Outcome o = run(*session, c.sql);
        ASSERT_TRUE(o.error);
        EXPECT_EQ(o.error->sqlstate, c.sqlstate);
        EXPECT_EQ(o.error->message, c.message);
        EXPECT_FALSE(o.stats);
        // The session is whole afterwards: the next run reads as ever.
        EXPECT_EQ(count(*session), "3");
    }
    // Outside a read-only run SQLite's own answers stand.
    EXPECT_FALSE(run(*session, "savepoint a", QueryMode::autocommit()).error);
}

TEST_F(SQLiteSessionTest, RunsThatMayWriteGetAFreshConnection) {
    auto session = open();
    // This setting belongs to a connection and is not stored in the file. Reading 0 afterwards
    // shows that the next run did not inherit it.
    EXPECT_FALSE(run(*session, "pragma foreign_keys = 1", QueryMode::autocommit()).error);
    EXPECT_EQ(run(*session, "pragma foreign_keys").rows, (Rows{{"0"}}));
    // A read-only run keeps its connection and leaves it writable again.
    EXPECT_FALSE(run(*session, "select 1").error);
    EXPECT_FALSE(run(*session, "insert into t(name) values ('z')", QueryMode::autocommit()).error);
    EXPECT_EQ(count(*session), "4");
}

TEST_F(SQLiteSessionTest, CancelTimeoutAndReaderLeaving) {
    auto session = open();
    // The recursion has no end and count(*) gives no row before it, so nothing but an interrupt
    // can finish this statement.
    const std::string endless =
        "with recursive n(i) as (select 1 union all select i + 1 from n) select count(*) from n";

    QueryEvents events = session->run(endless, {}, std::nullopt, 500, 60s, QueryMode::readOnly(), std::nullopt);
    session->cancel();  // may land before the statement starts: the run clears it, so cancel until it ends
    // Written by this thread and read by the other, hence atomic.
    std::atomic<bool> ended{false};
    std::thread canceller([&] {
        while (!ended) {
            session->cancel();
            std::this_thread::yield();
        }
    });
    const Outcome cancelled = drainRun(std::move(events));
    // The canceller loops until this is set, so it has to come before join. Both come before the
    // first ASSERT, which may leave the function: destroying a thread that was not joined ends the
    // whole program.
    ended = true;
    canceller.join();
    ASSERT_TRUE(cancelled.error);
    EXPECT_EQ(cancelled.error->sqlstate, "57014");
    EXPECT_EQ(cancelled.error->message, "canceling statement due to user request");

    // The same statement stopped by its time limit. The message must tell the two causes apart.
    const Outcome timedOut = run(*session, endless, QueryMode::readOnly(), std::nullopt, 500, {}, 1ms);
    ASSERT_TRUE(timedOut.error);
    EXPECT_EQ(timedOut.error->message, "canceling statement due to statement timeout");

    // The reader goes away: the statement is interrupted and the run ends
    // quietly; the session serves the next run.
    QueryEvents left = session->run("select * from (" + endless + "), t", {}, std::nullopt, 1, 60s,
                                    QueryMode::readOnly(), std::nullopt);
    left.close();
    // Also shows that the abandoned statement no longer occupies the session: otherwise this run
    // would have to wait behind it.
    EXPECT_EQ(count(*session), "3");

    // A time limit of 0 or less is the default limit, not an instant one.
    for (const auto limit : {0ms, -5ms}) {
        const Outcome o = run(*session, "select count(*) from t", QueryMode::readOnly(), std::nullopt, 500, {}, limit);
        EXPECT_FALSE(o.error) << o.error->message;
    }
}

TEST_F(SQLiteSessionTest, BusyDatabaseIsLocked) {
    auto other = open();
    // A plain connection outside the session takes the write lock, so the delete meets a lock held
    // by somebody else.
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &lock), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Outcome o = run(*other, "delete from t", QueryMode::transaction(true, std::nullopt, 0ms));
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->sqlstate, "55P03");
    sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(lock);
    // The refused delete left all three rows, and the session can still be used.
    EXPECT_EQ(count(*other), "3");
}

TEST_F(SQLiteSessionTest, GridWritesAreAllOrNothing) {
    auto session = open();
    // The flag one asks that the statement touch exactly one row; the label names the row in the
    // error when it does not.
    const auto statement = [](std::string sql, std::vector<std::optional<std::string>> params, bool one,
                              std::string label) {
        return WriteStatement{std::move(sql), std::move(params), one, std::move(label)};
    };

    const auto rows =
        session->write({statement("update t set name = ?1 where id = ?2", {"uno", "1"}, true, "1"),
                        statement("insert into t(name) values ($1) returning id, name", {std::nullopt}, true, "new"),
                        statement("delete from t where id = 99", {}, false, "x")},
                       true, 5s, 2s);
    // One entry per statement, in order. Only the insert has a RETURNING clause, so only its entry
    // has a row, with the new id 4. The delete matched nothing, which is allowed because its flag
    // is false.
    EXPECT_EQ(rows, (std::vector<DBSession::Rows>{{}, {{"4", std::nullopt}}, {}}));
    EXPECT_EQ(run(*session, "select name from t where id = 1").rows, (Rows{{"uno"}}));

    const struct Case {
        const char* name;
        std::vector<WriteStatement> statements;
        std::string message;
    } cases[] = {
        {"row gone",
         {statement("update t set name = 'a' where id = 1", {}, true, "1"),
          statement("update t set name = 'b' where id = 77", {}, true, "3")},
         RowCountChanged::gridRow("3", 0).message},
        {"not one row",
         {statement("update t set name = 'c'", {}, true, "2")},
         RowCountChanged::gridRow("2", 4).message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            session->write(c.statements, true, 5s, 2s);
            ADD_FAILURE() << "no error";
        } catch (const RowCountChanged& e) {
            EXPECT_EQ(e.message, c.message);
        }
        EXPECT_EQ(run(*session, "select name from t where id = 1").rows, (Rows{{"uno"}}));
    }
    // The first insert is valid and must vanish with the failing second one. The count at the end
    // of the test would be 5 if it had stayed.
    try {
        session->write({statement("insert into t(name) values ('p')", {}, false, ""),
                        statement("insert into nowhere values (1)", {}, false, "")},
                       true, 5s, 2s);
        ADD_FAILURE() << "no error";
    } catch (const DBError& e) {
        EXPECT_EQ(e.sqlstate, "42000");
        EXPECT_EQ(e.message, "no such table: nowhere");
    }
    session->write({statement("delete from t", {}, false, "")}, false, 5s, 2s);  // a preview
    // Four rows answer for two things at once: the insert of p was undone, and so was the
    // preview's delete of everything.
    EXPECT_EQ(count(*session), "4");
}

TEST_F(SQLiteSessionTest, ClosedSessionSaysSo) {
    auto session = open();
    session->close();
    // The run itself still hands out a stream, and the error comes when it is read.
    const Outcome o = run(*session, "select 1");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->sqlstate, std::nullopt);
    EXPECT_EQ(o.error->message, "the connection was closed");
    // Fails even with no statements to run, so an empty list does not hide that the session is
    // closed.
    EXPECT_THROW(session->write({}, true, 1s, 1s), DBError);
    session->cancel();  // harmless without a connection
}

TEST_F(SQLiteSessionTest, FetchCollectsARun) {
    auto session = open();
    // The parameter is the text 1, compared as a number because id is an integer column, so ids 2
    // and 3 remain.
    const auto [result, stats] = session->fetch("select name from t where id > ?1 order by id", {"1"}, 5s);
    EXPECT_EQ(result.rows, (Rows{{"two"}, {"three"}}));
    EXPECT_EQ(stats.commandTag, "SELECT 2");
    // A fetch offers no choice of mode and refuses to write.
    EXPECT_THROW(session->fetch("insert into t(name) values ('no')", {}, 5s), DBError);
}

TEST_F(SQLiteSessionTest, SessionOutlivedByItsStreamAndReleasedByIt) {
    QueryEvents events;
    {
        auto session = open();
        // Leaving the block drops the only direct reference to the session while the stream is
        // still unread. With batches of one row, all three rows still have to arrive, so the
        // stream must keep the session alive.
        events = session->run("select name from t", {}, std::nullopt, 1, 5s, QueryMode::readOnly(), std::nullopt);
    }
    const Outcome o = drainRun(std::move(events));
    EXPECT_EQ(o.rows.size(), 3u);
    EXPECT_TRUE(o.stats);
}

// Once a run's last event or a close has reached the caller, nothing on the
// session's queue holds the session: the caller's release destroys it right
// there, and no work of it is left running behind the caller's back.
TEST_F(SQLiteSessionTest, TheCallersReleaseAfterARunOrACloseEndsTheSession) {
    const struct {
        const char* name;
        bool close;
    } cases[] = {{"after a run", false}, {"after a close", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = open();
        const Outcome o =
            drainRun(session->run("select name from t", {}, std::nullopt, 1, 5s, QueryMode::readOnly(), std::nullopt));
        EXPECT_EQ(o.rows.size(), 3u);
        if (c.close) session->close();
        // Watches without owning. The stream was consumed by drainRun, so session is the last
        // reference in this test, and the check right after reset allows no delay for background
        // work.
        const std::weak_ptr<SQLiteSession> watched = session;
        session.reset();
        EXPECT_TRUE(watched.expired());
    }
}

}  // namespace
}  // namespace tolvan
