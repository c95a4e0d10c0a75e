/*
 * Runs real SQL through SQLiteGuard on temporary database files and checks what is refused, with
 * which SQLSTATE, message and position. Connection ties a raw handle to an SQLiteWatch, whose
 * flags tell the authorizer which phase it is judging and tell the progress handler when to
 * interrupt. Its run method goes through prepare, bind and step and hands back the DBError, which
 * expectOutcome compares with an Expected. Its exec method goes straight to SQLite, for set-up
 * between runs. Two tests skip the database and call authorize or sqlstate directly.
 */
#include "TolvanDaemon/drivers/SQLiteGuard.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "TolvanDaemon/drivers/SQLiteWatch.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// A raw connection with the session's authorizer, on a file in a temp folder.
class Connection {
public:
    // The authorizer is in place before any SQL, so set-up statements pass through it too. It
    // judges by this object's watch, and the object owns the handle, which is why copying is ruled
    // out.
    explicit Connection(const fs::path& file) {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        SQLiteGuard::installAuthorizer(db_, watch_);
    }
    // The handle is closed in the destructor body, while the watch is still alive.
    // sqlite3_close_v2 does nothing on a null handle.
    ~Connection() { sqlite3_close_v2(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return db_; }
    SQLiteWatch& watch() { return watch_; }
    // Works with neither phase flag raised, so the authorizer applies its rules for statements
    // between runs. A failed assertion only leaves this method; the calling test goes on.
    void exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }

    // Prepares through the guard and steps to the end while the watch says
    // the statement runs; the error of either step, or none.
    std::optional<DBError> run(const std::string& sql, const std::vector<std::optional<std::string>>& params = {}) {
        try {
            SQLiteStatement statement = SQLiteGuard::prepare(sql, db_, watch_);
            SQLiteGuard::bind(statement.get(), params);
            // Raised only after prepare and bind, since SQLite may prepare statements of its own
            // during a step and the authorizer has to tell those from the user's text.
            watch_.stepping = true;
            int rc;
            while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
                // Each row replaces the one before, so only the last is kept. A run that fails
                // early or returns no row leaves the values of an earlier run in place.
                rows_.clear();
                for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
                    // SQLite returns a null pointer for an SQL NULL, which becomes nullopt and so
                    // stays distinct from empty text.
                    const auto* text = sqlite3_column_text(statement.get(), i);
                    rows_.push_back(text ? std::optional<std::string>(reinterpret_cast<const char*>(text))
                                         : std::nullopt);
                }
            }
            watch_.stepping = false;
            if (rc != SQLITE_DONE) return SQLiteGuard::statementError(db_, sql, watch_);
            return std::nullopt;
        } catch (const DBError& e) {
            watch_.stepping = false;
            return e;
        }
    }
    const std::vector<std::optional<std::string>>& lastRow() const { return rows_; }

private:
    sqlite3* db_ = nullptr;
    SQLiteWatch watch_;
    std::vector<std::optional<std::string>> rows_;
};

struct Expected {
    // None is a demand here: the error must carry no SQLSTATE.
    std::optional<std::string> sqlstate;
    std::string messageStart;
    // Counted in characters from 1. None means that the position is not compared.
    std::optional<std::int64_t> position;
};

void expectOutcome(const std::optional<DBError>& got, const std::optional<Expected>& want) {
    if (!want) {
        // The message is read only if the check fails, and then got does hold an error.
        EXPECT_FALSE(got.has_value()) << got->message;
        return;
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->sqlstate, want->sqlstate);
    EXPECT_TRUE(got->message.starts_with(want->messageStart)) << got->message;
    if (want->position) {
        EXPECT_EQ(got->position, want->position);
    }
}

TEST(SQLiteGuard, OneStatementPerRun) {
    testing::TempDir dir;
    Connection c(dir / "a.db");
    c.exec("create table t(a)");
    const std::string multi = "cannot run more than one statement at a time";
    const std::string nothing = "nothing to run: the text has no statement";
    const struct Case {
        const char* sql;
        std::optional<Expected> error;
    } cases[] = {
        {"select 1;", std::nullopt},
        {"select 1; -- done", std::nullopt},
        {"select 1 ; ; ;", std::nullopt},
        {"select 1; select 2", Expected{"42601", multi, 10}},
        {"select 'é'; select 2", Expected{"42601", multi, 12}},
        {"select 1; garbage(", Expected{"42601", multi, 10}},
        {"select 1; /* /* */ insert into t values (1) -- */", Expected{"42601", multi, 10}},
        {"select 1;;; insert into t values (1)", Expected{"42601", multi, 10}},
        {"-- note ;", Expected{"42601", nothing}},
        {";;", Expected{"42601", nothing}},
        {"", Expected{"42601", nothing}},
        {"select 'é', x frm t", Expected{"42000", "near \"t\": syntax error", 19}},  // characters, not bytes
    };
    for (const Case& c2 : cases) {
        SCOPED_TRACE(c2.sql);
        expectOutcome(c.run(c2.sql), c2.error);
    }
    // Nothing of a refused text ran.
    ASSERT_FALSE(c.run("select count(*) from t"));
    // Two of the refused texts carried an insert, so a count above 0 would mean that part of one
    // had run.
    EXPECT_EQ(c.lastRow().at(0), "0");
}

TEST(SQLiteGuard, AuthorizerRefusesInEveryModeAndPragmaWritesInReadOnlyRuns) {
    testing::TempDir dir;
    const std::string other = (dir / "other.db").string();
    const Expected notAllowed{"42501", "not allowed here: "};
    // SQLite reports a denied function as a plain error of the statement.
    const Expected noFunction{"42000", "not authorized to use function: "};
    const struct Case {
        std::string sql;
        std::optional<Expected> readOnly;
        std::optional<Expected> writing;
    } cases[] = {
        {"ATTACH DATABASE '" + other + "' AS x", notAllowed, notAllowed},
        {"attach ':memory:' as m", notAllowed, notAllowed},
        {"DETACH x", notAllowed, notAllowed},
        {"select load_extension('x')", noFunction, noFunction},
        {"select LOAD_EXTENSION('x', 'y')", noFunction, noFunction},
        {"PRAGMA journal_mode", std::nullopt, std::nullopt},
        {"PRAGMA journal_mode = wal", notAllowed, std::nullopt},
        {"PRAGMA query_only = 0", notAllowed, notAllowed},
        {"pragma Writable_Schema = 1", notAllowed, notAllowed},
        {"pragma main.trusted_schema = 1", notAllowed, notAllowed},
        {"pragma query_only", std::nullopt, std::nullopt},
        {"select * from pragma_table_info('t')", std::nullopt, std::nullopt},
        {"select fts3_tokenizer('simple')", noFunction, noFunction},
        {"select Fts3_Tokenizer('simple', x'0000000000000000')", noFunction, noFunction},
        // Values that change nothing, so a failing guard leaves this process's library as it was.
        {"PRAGMA hard_heap_limit = 0", notAllowed, notAllowed},
        {"PRAGMA soft_heap_limit(0)", notAllowed, notAllowed},
        {"PRAGMA temp_store_directory = ''", notAllowed, notAllowed},
        {"PRAGMA data_store_directory = ''", notAllowed, notAllowed},
        {"PRAGMA threads = 0", notAllowed, notAllowed},
        {"PRAGMA shrink_memory", notAllowed, notAllowed},
        {"PRAGMA hard_heap_limit", std::nullopt, std::nullopt},
        {"PRAGMA temp_store_directory", std::nullopt, std::nullopt},
        {"VACUUM", Expected{"42000", "cannot VACUUM from within a transaction"}, std::nullopt},
    };
    for (const bool readOnly : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((readOnly ? "read-only: " : "writing: ") + c.sql);
            Connection conn(dir / "a.db");
            conn.exec("create table if not exists t(a)");
            conn.watch().readOnly = readOnly;
            // The open transaction is what makes VACUUM fail with SQLite's own message in the
            // read-only pass, while the writing pass has none open.
            if (readOnly) conn.exec("BEGIN");
            expectOutcome(conn.run(c.sql), readOnly ? c.readOnly : c.writing);
            if (readOnly) conn.exec("ROLLBACK");
        }
    }
    // Neither mode may leave behind a file from the refused ATTACH.
    EXPECT_FALSE(fs::exists(other));
}

// SQLite prepares statements of its own while one runs, and the box runs
// its own statements between runs: the phase decides what the authorizer
// still judges.
TEST(SQLiteGuard, WhatIsRefusedInEachPhase) {
    // Preparing means that authorizing is set, Stepping that stepping is set, and Between that
    // neither is.
    enum Phase { Preparing, Stepping, Between };
    const struct Case {
        const char* name;
        int action;
        const char* first;
        const char* second;
        // Functions and settings denied in all three phases stay closed even to statements between
        // runs. Setting query_only or attaching a file is denied only during a run. VACUUM
        // attaches a temporary database itself while it steps, so that attach is denied only when
        // it comes from the text being prepared.
        bool deniedPreparing, deniedStepping, deniedBetween;
    } cases[] = {
        {"fts3_tokenizer", SQLITE_FUNCTION, nullptr, "fts3_tokenizer", true, true, true},
        {"load_extension", SQLITE_FUNCTION, nullptr, "LOAD_EXTENSION", true, true, true},
        {"an ordinary function", SQLITE_FUNCTION, nullptr, "lower", false, false, false},
        {"setting the heap limit", SQLITE_PRAGMA, "hard_heap_limit", "1", true, true, true},
        {"setting the temporary folder", SQLITE_PRAGMA, "Temp_Store_Directory", "/tmp", true, true, true},
        {"reading the heap limit", SQLITE_PRAGMA, "hard_heap_limit", nullptr, false, false, false},
        {"shrinking memory", SQLITE_PRAGMA, "shrink_memory", nullptr, true, true, true},
        {"setting query_only", SQLITE_PRAGMA, "query_only", "0", true, true, false},
        {"setting user_version", SQLITE_PRAGMA, "user_version", "1", false, false, false},
        {"attaching a file", SQLITE_ATTACH, "/tmp/x.db", nullptr, true, true, false},
        {"VACUUM's own attach", SQLITE_ATTACH, "", nullptr, true, false, false},
    };
    for (const Case& c : cases) {
        for (const Phase phase : {Preparing, Stepping, Between}) {
            SCOPED_TRACE(std::string(c.name) + (phase == Preparing  ? ", preparing"
                                                : phase == Stepping ? ", stepping"
                                                                    : ", between"));
            // readOnly keeps its default here, so setting user_version passes in each phase.
            SQLiteWatch watch;
            watch.authorizing = phase == Preparing;
            watch.stepping = phase == Stepping;
            const bool denied = phase == Preparing  ? c.deniedPreparing
                                : phase == Stepping ? c.deniedStepping
                                                    : c.deniedBetween;
            EXPECT_EQ(SQLiteGuard::authorize(c.action, c.first, c.second, &watch), denied ? SQLITE_DENY : SQLITE_OK);
        }
    }
}

// VACUUM INTO attaches its target only once it is stepped, so the refusal has to come from the
// stepping phase. The error must still read like one found while preparing: 42501 with the same
// opening words.
TEST(SQLiteGuard, VacuumIntoStaysRefusedWhileTheStatementRuns) {
    testing::TempDir dir;
    Connection c(dir / "a.db");
    c.exec("create table t(a); insert into t values (1)");
    const fs::path target = dir / "copy.db";
    // The text check is the session's; here only the authorizer stands.
    const auto error = c.run("vacuum into '" + target.string() + "'");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->sqlstate, "42501");
    EXPECT_TRUE(error->message.starts_with("not allowed here: ")) << error->message;
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(c.run("vacuum"));  // its own temporary attach is allowed
    // Outside a run of the session, the box's own statements are not judged.
    c.exec("PRAGMA query_only = 1");
    c.exec("PRAGMA query_only = 0");
}

TEST(SQLiteGuard, BindsNumberedParametersAsText) {
    testing::TempDir dir;
    Connection c(dir / "a.db");
    using Params = std::vector<std::optional<std::string>>;
    // Values are bound by the number written in the text. SQLite itself treats $2 as a mere name
    // and would give it the first slot in "select $2", so with one value this must be an error and
    // not "x". Numbers start at 1, a number may repeat, and surplus values are ignored. Values
    // arrive as text: typeof gives text, and "41" + 1 becomes 42 only through SQLite's own
    // conversion.
    const struct Case {
        const char* sql;
        Params params;
        std::optional<Expected> error;
        std::vector<std::optional<std::string>> row;
    } cases[] = {
        {"select ?1, ?2", {"a", "b"}, std::nullopt, {"a", "b"}},
        {"select ?2, ?1, ?2", {"a", "b"}, std::nullopt, {"b", "a", "b"}},
        {"select ?", {"x"}, std::nullopt, {"x"}},
        {"select ?, ?", {"x", "y"}, std::nullopt, {"x", "y"}},
        {"select $1 || $2", {"é", "'; drop"}, std::nullopt, {"é'; drop"}},
        {"select typeof(?1), ?1 + 1", {"41"}, std::nullopt, {"text", "42"}},
        {"select ?1 is null", {std::nullopt}, std::nullopt, {"1"}},
        {"select 1", {"unused"}, std::nullopt, {"1"}},
        {"select $2", {"x"}, Expected{"42P02", "there is no parameter $2"}, {}},
        {"select ?", {}, Expected{"42P02", "there is no parameter $1"}, {}},
        {"select $0", {"x"}, Expected{"42P02", "there is no parameter $0"}, {}},
        {"select :name", {"x"}, Expected{"42601", "parameters are $1, $2 \xE2\x80\xA6 (or ?1, ?), not :name"}, {}},
        {"select @a", {"x"}, Expected{"42601", "parameters are $1, $2 \xE2\x80\xA6 (or ?1, ?), not @a"}, {}},
        {"select $a", {"x"}, Expected{"42601", "parameters are $1, $2 \xE2\x80\xA6 (or ?1, ?), not $a"}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sql);
        const auto error = c.run(k.sql, k.params);
        expectOutcome(error, k.error);
        // After an error lastRow still holds an earlier case's row, so it is compared only on
        // success.
        if (!k.error) {
            EXPECT_EQ(c.lastRow(), k.row);
        }
    }
}

TEST(SQLiteGuard, ResultCodesBecomeSqlstates) {
    // Extended codes take the state of their primary code, which is the low byte:
    // SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 255 is 19, SQLITE_CONSTRAINT. Failures to read
    // or open the file, or a damaged one, give no state, while codes without a closer match give
    // HY000.
    const struct Case {
        int code;
        std::optional<std::string> state;
    } cases[] = {
        // clang-format off
        {SQLITE_ERROR, "42000"},       {SQLITE_PERM, "42501"},       {SQLITE_BUSY, "55P03"},
        {SQLITE_LOCKED, "55P03"},      {SQLITE_READONLY, "25006"},   {SQLITE_INTERRUPT, "57014"},
        {SQLITE_IOERR, std::nullopt},  {SQLITE_IOERR_READ, std::nullopt}, {SQLITE_CORRUPT, std::nullopt},
        {SQLITE_CANTOPEN, std::nullopt}, {SQLITE_NOTADB, std::nullopt}, {SQLITE_CONSTRAINT, "23000"},
        {SQLITE_CONSTRAINT_UNIQUE, "23000"}, {SQLITE_MISMATCH, "42000"}, {SQLITE_AUTH, "42501"},
        {SQLITE_RANGE, "42000"},       {SQLITE_FULL, "HY000"},       {SQLITE_BUSY_SNAPSHOT, "55P03"},
        {SQLITE_NOTICE, "HY000"},      {SQLITE_WARNING, "HY000"},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SQLiteGuard::sqlstate(c.code), c.state);
    }
}

TEST(SQLiteGuard, ErrorsOfRealFailures) {
    testing::TempDir dir;
    // Both handles are on one file, so a lock held by a can stop b.
    Connection a(dir / "a.db"), b(dir / "a.db");
    a.exec("create table t(a primary key)");
    a.exec("insert into t values (1)");

    expectOutcome(a.run("insert into t values (1)"), Expected{"23000", "UNIQUE constraint failed"});

    // IMMEDIATE takes the write lock at once, without waiting for a first write.
    a.exec("BEGIN IMMEDIATE");
    // With a timeout of 0, b reports the lock immediately instead of retrying.
    sqlite3_busy_timeout(b.db(), 0);
    expectOutcome(b.run("insert into t values (2)"), Expected{"55P03", "database is locked"});
    // Frees the lock, so that the next error of b can come only from query_only.
    a.exec("ROLLBACK");

    b.exec("PRAGMA query_only = 1");
    expectOutcome(b.run("insert into t values (3)"), Expected{"25006", "attempt to write a readonly database"});

    // The stream is a temporary and closes at the end of this statement, so the bytes are on file
    // before SQLite opens it. Opening still succeeds, because SQLite reads the header only when a
    // statement needs it.
    std::ofstream(dir / "junk.db") << std::string(4096, 'x');
    Connection junk(dir / "junk.db");
    expectOutcome(junk.run("select * from sqlite_master"), Expected{std::nullopt, "file is not a database"});
}

TEST(SQLiteGuard, InterruptsTellCancelFromTimeout) {
    testing::TempDir dir;
    Connection c(dir / "a.db");
    // SQLite calls this about every 1000 virtual machine steps, and a result other than 0 ends the
    // statement with SQLITE_INTERRUPT. That code is the same for each cause, so the message has to
    // be chosen from the watch.
    sqlite3_progress_handler(
        c.db(), 1000, [](void* w) { return static_cast<SQLiteWatch*>(w)->shouldInterrupt() ? 1 : 0; }, &c.watch());
    // The recursion has no bound, so only an interrupt can end it, and a handler that never fires
    // would hang the test.
    const char* endless = "with recursive n(i) as (select 1 union all select i + 1 from n) select count(*) from n";

    c.watch().cancelled = true;
    expectOutcome(c.run(endless), Expected{"57014", "canceling statement due to user request"});
    c.watch().cancelled = false;

    // The deadline has passed by the first call of the handler, so no waiting is needed.
    c.watch().deadline = std::chrono::steady_clock::now();
    expectOutcome(c.run(endless), Expected{"57014", "canceling statement due to statement timeout"});
    EXPECT_TRUE(c.watch().timedOut);
    // Both are cleared, or the last case could report a timeout left over from this one.
    c.watch().deadline.reset();
    c.watch().timedOut = false;

    Flag stop;
    stop.exchange();
    // The watch holds only a pointer to a flag kept elsewhere. Once raised, it gives the same
    // message as cancelled does.
    c.watch().stopped = &stop;
    expectOutcome(c.run(endless), Expected{"57014", "canceling statement due to user request"});
}

}  // namespace
}  // namespace tolvan
