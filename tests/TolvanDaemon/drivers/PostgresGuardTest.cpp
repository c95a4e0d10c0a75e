/*
 * Drives the text checks of the PostgreSQL guard as tables of cases, with no server needed.
 * roleRights turns the answer to the role query into a list of right names, and postgresGuard
 * takes such a list with a statement and returns a refusal or nothing. serverRightsRefusal
 * supplies the wording that the guard's answers are compared with. postgresTransactionControl
 * takes no rights: it judges the text alone and names the transaction statement it finds.
 */
#include "TolvanDaemon/drivers/PostgresGuard.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Rights = std::vector<std::string>;

// The four cells stand for superuser, then the execute, write and read roles, so true, false,
// null, true gives superuser and pg_read_server_files. Only the exact text "true" grants a right:
// null, "TRUE", "t" and "1" do not. A row of three or five cells, or no row, cannot be matched to
// the names and gives the unreadable marker instead of an empty list, which the guard would take
// as a login without rights.
TEST(PostgresGuard, RoleRowBecomesRightNames) {
    const std::string unreadable(kRoleRightsUnreadable);
    const struct {
        std::optional<QueryResult::Row> row;
        Rights rights;
    } cases[] = {
        {QueryResult::Row{"false", "false", "false", "false"}, {}},
        {QueryResult::Row{"true", "false", std::nullopt, "true"}, {"superuser", "pg_read_server_files"}},
        {QueryResult::Row{"false", "true", "true", "false"}, {"pg_execute_server_program", "pg_write_server_files"}},
        {QueryResult::Row{"TRUE", "t", "yes", "1"}, {}},
        {QueryResult::Row{"true", "true", "true"}, {unreadable}},
        {QueryResult::Row{"true", "true", "true", "true", "true"}, {unreadable}},
        {std::nullopt, {unreadable}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The rows carry no name, so a failure is told apart by its index.
        SCOPED_TRACE(i);
        EXPECT_EQ(roleRights(cases[i].row), cases[i].rights);
    }
}

// The whole wording is pinned once here, because the table of statements below builds its expected
// text with serverRightsRefusal and would not notice a change in it.
TEST(PostgresGuard, RefusalNamesWhatAndTheRights) {
    EXPECT_EQ(postgresGuard("COPY t TO '/tmp/x'", {"superuser"}),
              "refused: COPY … TO '<file>' writes a file on the db server, and this connection's role has superuser. "
              "a read-only transaction does not stop that. connect with a role without superuser / "
              "pg_execute_server_program / pg_write_server_files to run it");
    const std::string both = serverRightsRefusal("x", {"superuser", "pg_read_server_files"});
    // rfind with start 0 can match only at the beginning, so this is a prefix test. It shows that
    // several rights are joined by a comma and a space.
    EXPECT_EQ(both.rfind("refused: x, and this connection's role has superuser, pg_read_server_files. ", 0), 0u)
        << both;
}

TEST(PostgresGuard, StatementsOfALoginWithRights) {
    const std::string reaches = " reaches outside the read-only transaction";
    // A bare name counts only as a call, with "(" after it even past a space or comment, while
    // inside a string literal the name alone is enough. Both need the whole word, so pg_read_filex
    // passes. Unquoted names are matched in any case, but a quoted one keeps its case: "LO_IMPORT"
    // is a different function from lo_import. U& counts only directly before a quote, so u & 1
    // stays an ordinary expression.
    const struct {
        std::string sql;
        std::optional<std::string> what;  // none: allowed
    } cases[] = {
        {"do $$ begin perform 1; end $$", "a DO block runs code this check cannot read"},
        {"-- note\nDO 'begin end'", "a DO block runs code this check cannot read"},
        {"/* do */ select 1", std::nullopt},
        {"copy t to stdout", std::nullopt},
        {"copy t from stdin", std::nullopt},
        {"copy t from program 'ls'", "COPY … PROGRAM runs a command on the db server"},
        {"copy (select 1) to '/tmp/x'", "COPY … TO '<file>' writes a file on the db server"},
        {"copy (select 'a' from t) to stdout", std::nullopt},
        {"copy t from '/tmp/x'", "COPY … FROM '<file>' reads a file on the db server"},
        {"copy t (a) from E'/tmp/x'", "COPY … FROM '<file>' reads a file on the db server"},
        {"select pg_read_file('/etc/passwd')", "pg_read_file" + reaches},
        {"select pg_catalog.pg_read_file('x')", "pg_read_file" + reaches},
        {"select PG_LS_DIR ('.')", "pg_ls_dir" + reaches},
        {"select \"lo_import\"('x')", "lo_import" + reaches},
        {"select \"LO_IMPORT\"('x')", std::nullopt},
        {"select 'dblink_exec'", "dblink_exec" + reaches},
        {"select 'call query_to_xml, please'", "query_to_xml" + reaches},
        {"select 'pg_read_filex'", std::nullopt},
        {"select pg_read_filex()", std::nullopt},
        {"select pg_read_file", std::nullopt},
        {"select u&'\\0070'", "a U& name or string hides what it calls"},
        {"select U&\"d\\0062link\"()", "a U& name or string hides what it calls"},
        {"select u & 1", std::nullopt},
        {"select 1 -- pg_read_file('x')", std::nullopt},
        {"select * from t", std::nullopt},
        {"", std::nullopt},
        {"select pg_terminate_backend(12345)", "pg_terminate_backend stops another session"},
        {"SELECT PG_CATALOG.Pg_Terminate_Backend /* x */ (pid) FROM pg_stat_activity",
         "pg_terminate_backend stops another session"},
        {"select \"pg_terminate_backend\"(1, 100)", "pg_terminate_backend stops another session"},
        {"select pg_cancel_backend(1)", "pg_cancel_backend stops another session's statement"},
        {"select 'pg_terminate_backend'", "pg_terminate_backend stops another session"},
    };
    const Rights rights{"superuser"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto refusal = postgresGuard(c.sql, rights);
        if (c.what) {
            EXPECT_EQ(refusal, serverRightsRefusal(*c.what, rights));
        } else {
            EXPECT_EQ(refusal, std::nullopt);
        }
        // The same text must pass for a login without rights, even a DO block, because the rights
        // decide whether the statement is judged.
        EXPECT_EQ(postgresGuard(c.sql, {}), std::nullopt);
    }
}

// Every statement of the text is read from its first word, past empty
// statements, comments (nested ones too) and stray symbols.
TEST(PostgresGuard, TransactionControlHoweverWritten) {
    // The answer is the upper-case keyword form, with the second word kept where it changes the
    // meaning: "rollback to b" gives ROLLBACK TO, not ROLLBACK. COMMIT PREPARED gives none, as it
    // finishes a transaction prepared earlier and not the one now open. A keyword inside a string,
    // dollar quote, quoted name or comment is not a statement, nor is one that follows another
    // word, as in "select 1 as begin".
    const struct {
        const char* sql;
        std::optional<std::string> control;
    } cases[] = {
        {"commit", "COMMIT"},
        {";COMMIT", "COMMIT"},
        {"; ;commit", "COMMIT"},
        {";END", "END"},
        {";ROLLBACK", "ROLLBACK"},
        {";BEGIN", "BEGIN"},
        {";START TRANSACTION", "START TRANSACTION"},
        {"; SAVEPOINT b", "SAVEPOINT"},
        {";PREPARE TRANSACTION 'p9'", "PREPARE TRANSACTION"},
        {"; rollback to b", "ROLLBACK TO"},
        {";;; release b;;", "RELEASE"},
        {"/* a */;/* b */ commit", "COMMIT"},
        {"-- x\n;\n-- y\nEnD;", "END"},
        {"/* outer /* inner */ still a comment */ ;abort", "ABORT"},
        {"/* /* */ */ commit", "COMMIT"},
        {";\t\r\n\f\vCoMmIt", "COMMIT"},
        {"select 1; commit", "COMMIT"},
        {"select 1;\n;\nprepare transaction 'x'", "PREPARE TRANSACTION"},
        {";commit prepared 'x'", std::nullopt},
        {"select ';commit'", std::nullopt},
        {"select $$;commit$$", std::nullopt},
        {"select 1 as \"x;commit\"", std::nullopt},
        {"select 1 /* ;commit */", std::nullopt},
        {"select 1 as begin", std::nullopt},
        {"select (1); select 2", std::nullopt},
        {"\u00a0commit", std::nullopt},  // one name to the server: a syntax error
        {";;", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(postgresTransactionControl(c.sql), c.control);
    }
}

}  // namespace
}  // namespace tolvan
