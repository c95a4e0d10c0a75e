/*
 * Checks the guard that reads MySQL text as tokens and decides from them what a statement is and
 * whether it may run. The token list feeds the checks for implicit commits and compound
 * statements; whole statements are then judged against a query mode or against the rights of the
 * login. A refusal is returned as the exact text for the user, and an empty optional means the
 * guard has no objection. The calls take all they need as arguments, so no test depends on
 * another.
 */
#include "TolvanDaemon/drivers/MySQLGuard.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Kind = MySQLGuard::Token::Kind;
using Token = MySQLGuard::Token;

// The other rules work on these tokens, so a slip here can hide a statement from them or make
// harmless text look like one.
TEST(MySQLGuardTest, TokenizesQuotesCommentsAndVersionSections) {
    struct Case {
        std::string sql;
        std::vector<Token> tokens;
    };
    // Words are lowercased, also outside ASCII, while strings and quoted names keep their case and
    // have their own kinds. In a string a backslash is dropped and the next character kept, so
    // a\nb reads as anb, but between backticks it is an ordinary character. "--" opens a comment
    // only before whitespace or the end of the text. Version sections are read as SQL without
    // their number, and an unclosed string or comment runs to the end.
    const std::vector<Case> cases = {
        {"select 'it''s'", {{Kind::Word, "select"}, {Kind::String, "it's"}}},
        {"select 'a\\'b'", {{Kind::Word, "select"}, {Kind::String, "a'b"}}},
        {"select 'a\\nb'", {{Kind::Word, "select"}, {Kind::String, "anb"}}},
        {"select `a``b`", {{Kind::Word, "select"}, {Kind::Quoted, "a`b"}}},
        {"select `a\\b`", {{Kind::Word, "select"}, {Kind::Quoted, "a\\b"}}},
        {"SELECT \"X\"", {{Kind::Word, "select"}, {Kind::String, "X"}}},
        {"--x", {{Kind::Symbol, "-"}, {Kind::Symbol, "-"}, {Kind::Word, "x"}}},
        {"a -- x\nb", {{Kind::Word, "a"}, {Kind::Word, "b"}}},
        {"a --", {{Kind::Word, "a"}}},
        {"a # x\nb", {{Kind::Word, "a"}, {Kind::Word, "b"}}},
        {"a /* x */ b", {{Kind::Word, "a"}, {Kind::Word, "b"}}},
        {"a /* never closed", {{Kind::Word, "a"}}},
        {"/*!50100 create table t (a int) */",
         {{Kind::Word, "create"},
          {Kind::Word, "table"},
          {Kind::Word, "t"},
          {Kind::Symbol, "("},
          {Kind::Word, "a"},
          {Kind::Word, "int"},
          {Kind::Symbol, ")"}}},
        {"/*M!100100 drop x*/", {{Kind::Word, "drop"}, {Kind::Word, "x"}}},
        {"select 1.5e3x, $a_b, Ärger",
         {{Kind::Word, "select"},
          {Kind::Number, "1.5e3x"},
          {Kind::Symbol, ","},
          {Kind::Word, "$a_b"},
          {Kind::Symbol, ","},
          {Kind::Word, "ärger"}}},
        {"'open", {{Kind::String, "open"}}},
        {"a*b", {{Kind::Word, "a"}, {Kind::Symbol, "*"}, {Kind::Word, "b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Kind and text are both compared, which is what keeps a word apart from a quoted name or
        // string with the same letters.
        EXPECT_EQ(MySQLGuard::tokens(c.sql), c.tokens);
    }
}

TEST(MySQLGuardTest, FindsStatementsAndTrimsTheirEnds) {
    struct Case {
        std::string sql;
        bool empty;
        std::string trimmed;
    };
    const std::vector<Case> cases = {
        {"", true, ""},
        {";", true, ""},
        {";;", true, ""},
        {"-- note", true, "-- note"},
        {"/* x */", true, "/* x */"},
        {"/*!40101 */", true, "/*!40101 */"},
        {"select 1;; \n", false, "select 1"},
        {"select 1 ;\u00a0\t", false, "select 1"},
        {"select ';'", false, "select ';'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(MySQLGuard::hasNoStatement(c.sql), c.empty);
        EXPECT_EQ(MySQLGuard::trimmed(c.sql), c.trimmed);
    }
}

TEST(MySQLGuardTest, ReadsTheLeadingVerb) {
    // After WITH, the parenthesised parts are skipped and the verb is the one that follows them,
    // which is how the first case gives delete and not select. An update inside the parentheses
    // does not count, and if nothing follows, the answer is select. An opening parenthesis before
    // the verb is passed over, and empty text gives an empty verb.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"with a as (select 1) delete from t where id in (select * from a)", "delete"},
        {"with a as (select 1) select * from a", "select"},
        {"with a as (update x)", "select"},
        {"with", "select"},
        {"/* c */ UPDATE t set a = 1", "update"},
        {"(select 1)", "select"},
        {"", ""},
    };
    for (const auto& [sql, verb] : cases) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(MySQLGuard::verb(sql), verb);
    }
}

TEST(MySQLGuardTest, NamesImplicitlyCommittingStatements) {
    // The label names the kind of object where one is found, even behind options such as "or
    // replace algorithm=merge". Words are compared whole, so table1 is not TABLE, and a quoted
    // name is never taken for a kind; both leave the bare verb. Temporary tables give no label
    // because creating or dropping them does not commit. START, LOAD and SET depend on what
    // follows: START TRANSACTION and LOAD DATA pass, START SLAVE and LOAD INDEX do not.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"create temporary table t (a int)", std::nullopt},
        {"drop temporary table t", std::nullopt},
        {"create table t (a int)", "CREATE TABLE"},
        {"create or replace algorithm=merge view v as select 1", "CREATE VIEW"},
        {"drop table if exists t", "DROP TABLE"},
        {"lock tables t read", "LOCK TABLES"},
        {"flush privileges", "FLUSH PRIVILEGES"},
        {"create", "CREATE"},
        {"create `t`", "CREATE"},
        {"alter table1 x", "ALTER"},
        {"truncate t", "TRUNCATE"},
        {"begin", "BEGIN"},
        {"xa start 'x'", "XA"},
        {"start transaction read only", std::nullopt},
        {"start slave", "START SLAVE"},
        {"load index into cache t", "LOAD INDEX"},
        {"load data infile 'x' into table t", std::nullopt},
        {"set autocommit = 0", "SET autocommit"},
        {"set session autocommit = 0", "SET autocommit"},
        {"set password = 'x'", "SET PASSWORD"},
        {"set names utf8mb4", std::nullopt},
        {"select 1", std::nullopt},
    };
    for (const auto& [sql, label] : cases) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(MySQLGuard::implicitCommitVerb(MySQLGuard::tokens(sql)), label);
    }
}

TEST(MySQLGuardTest, RefusesImplicitCommitsOutsideAutocommit) {
    // The transaction mode is the one whose refusals speak of a preview; read-only mode has
    // wording of its own.
    const QueryMode preview = QueryMode::transaction(false, std::nullopt, std::chrono::milliseconds(1000));
    struct Case {
        std::string sql;
        QueryMode mode;
        std::optional<std::string> refusal;
    };
    // Autocommit refuses nothing here, since there is no open transaction to break. CALL and
    // EXECUTE are refused for what the procedure or statement behind them could do, because their
    // own text does not show it. A plain update passes in a preview: it can be rolled back.
    const std::vector<Case> cases = {
        {"create table t (a int)", QueryMode::autocommit(), std::nullopt},
        {"call p()", QueryMode::autocommit(), std::nullopt},
        {"create table t (a int)", QueryMode::readOnly(),
         "the connection is read-only: CREATE TABLE is not run (mysql would commit it outside the read-only "
         "transaction)"},
        {"create table t (a int)", preview,
         "a preview cannot hold CREATE TABLE: mysql commits it at once, it cannot be rolled back. run it on a direct "
         "connection (Edit Connection → Access), or in a terminal"},
        {"call p()", preview,
         "a preview cannot run CALL on mysql: a procedure can COMMIT inside it, the preview could not roll that "
         "back. run it on a direct connection (Edit Connection → Access)"},
        {"execute s", QueryMode::readOnly(),
         "a read-only connection does not run EXECUTE on mysql: a procedure can COMMIT and leave the read-only "
         "transaction. use a login that cannot write, on a direct connection"},
        {"update t set a = 1", preview, std::nullopt},
        {"create temporary table t (a int)", QueryMode::readOnly(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(MySQLGuard::implicitCommit(c.sql, c.mode), c.refusal);
    }
}

// Compound statements run statements of their own that no other rule reads:
// every way of writing one is found, and no plain statement is taken for one.
TEST(MySQLGuardTest, FindsCompoundStatementsHoweverWritten) {
    // Only the start of the statement counts, after leading semicolons, comments and Unicode
    // spaces, so an IF inside a select or a quoted `if` is not a match. BEGIN is ambiguous: alone,
    // with WORK or before a semicolon it starts a transaction, and before another statement it
    // opens a block. A label, quoted or not, is recognised by its colon and changes the answer to
    // "a labelled …". Nested blocks are reported once, by the outermost.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"IF 1 THEN SET GLOBAL max_connections = 17; END IF", "IF"},
        {";IF 1 THEN SHUTDOWN; END IF", "IF"},
        {"; ;if 1 then kill 5; end if", "IF"},
        {"/* c */ If 1 tHeN select 1; eNd iF", "IF"},
        {"-- c\nIF 1 THEN select 1; END IF", "IF"},
        {"# c\nIF 1 THEN select 1; END IF", "IF"},
        {"/*!100000 IF 1 THEN select 1; END IF */", "IF"},
        {"/*M!100000 IF 1 THEN select 1; END IF */", "IF"},
        {"\u00a0\u2003\u3000\v\fIF 1 THEN select 1; END IF", "IF"},
        {"CASE WHEN 1 THEN DELETE FROM t; END CASE", "CASE"},
        {"WHILE 1 DO DELETE FROM t; END WHILE", "WHILE"},
        {"REPEAT DELETE FROM t; UNTIL 1 END REPEAT", "REPEAT"},
        {"LOOP DELETE FROM t; END LOOP", "LOOP"},
        {"FOR i IN 1..3 DO DELETE FROM t; END FOR", "FOR"},
        {"BEGIN NOT ATOMIC DELETE FROM t; END", "BEGIN NOT ATOMIC"},
        {"begin not atomic begin not atomic delete from t; end; end", "BEGIN NOT ATOMIC"},
        {"l: BEGIN NOT ATOMIC DELETE FROM t; END l", "a labelled block"},
        {"`l`:LOOP DELETE FROM t; LEAVE l; END LOOP", "a labelled LOOP"},
        {"l : while 1 do leave l; end while", "a labelled WHILE"},
        {"BEGIN DELETE FROM t; END", "BEGIN … END"},
        {"DECLARE x INT; BEGIN NULL; END", "DECLARE … BEGIN … END"},
        {"begin", std::nullopt},
        {"BEGIN WORK", std::nullopt},
        {"begin;", std::nullopt},
        {"select if(1, 2, 3)", std::nullopt},
        {"select case when 1 then 2 end", std::nullopt},
        {"drop table if exists t", std::nullopt},
        {"select 1 as `if`", std::nullopt},
        {"'if' then", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [sql, compound] : cases) {
        SCOPED_TRACE(sql);
        // Comments, version sections and spacing are already resolved by the tokenizer, so the
        // compound check sees the same leading words for each spelling of IF.
        EXPECT_EQ(MySQLGuard::compoundStatement(MySQLGuard::tokens(sql)), compound);
    }
}

TEST(MySQLGuardTest, RefusesCompoundStatementsOutsideAutocommit) {
    const QueryMode preview = QueryMode::transaction(false, std::nullopt, std::chrono::milliseconds(1000));
    // The COMMIT sits in the body, behind a harmless first word. A check of the leading verb alone
    // would let it end the transaction.
    const std::string sql = "IF 1 THEN DELETE FROM t WHERE v = 'seed'; COMMIT; END IF";
    EXPECT_EQ(MySQLGuard::implicitCommit(sql, preview),
              "a preview cannot run IF on mysql: a compound statement can COMMIT inside it, the preview could not roll "
              "that back. run it on a direct connection (Edit Connection → Access)");
    EXPECT_EQ(MySQLGuard::implicitCommit("begin not atomic select 1; end", QueryMode::readOnly()),
              "a read-only connection does not run BEGIN NOT ATOMIC on mysql: a compound statement can COMMIT and "
              "leave the read-only transaction. use a login that cannot write, on a direct connection");
    // The same text passes in autocommit, so the refusal depends on the mode and not on the
    // statement alone.
    EXPECT_EQ(MySQLGuard::implicitCommit(sql, QueryMode::autocommit()), std::nullopt);
}

TEST(MySQLGuardTest, WritesCommandTags) {
    struct Case {
        std::string sql;
        std::int64_t rows;
        std::int64_t affected;
        bool hasResultSet;
        std::string tag;
    };
    // The count comes from rows when there is a result set and from affected otherwise, so SHOW is
    // tagged as a SELECT. REPLACE and LOAD DATA share the INSERT tag, whose 0 fills the place
    // PostgreSQL keeps for an oid. TEMPORARY is left out of the tag, and text without a statement
    // gives an empty one.
    const std::vector<Case> cases = {
        {"insert into t values (1),(2)", 0, 2, false, "INSERT 0 2"},
        {"replace into t values (1)", 0, 1, false, "INSERT 0 1"},
        {"load data infile 'x' into table t", 0, 7, false, "INSERT 0 7"},
        {"update t set a = 1", 0, 3, false, "UPDATE 3"},
        {"delete from t", 0, 4, false, "DELETE 4"},
        {"show tables", 5, 0, true, "SELECT 5"},
        {"select 1", 1, 0, true, "SELECT 1"},
        {"create temporary table t (a int)", 0, 0, false, "CREATE TABLE"},
        {"create table t (a int)", 0, 0, false, "CREATE TABLE"},
        {"set names utf8mb4", 0, 0, false, "SET"},
        {"set autocommit = 1", 0, 0, false, "SET"},
        {"use db", 0, 0, false, "USE"},
        {"/* nothing */", 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(MySQLGuard::commandTag(c.sql, c.rows, c.affected, c.hasResultSet), c.tag);
    }
}

TEST(MySQLGuardTest, RefusesWhatServerRightsWouldReach) {
    const std::vector<std::string> file = {"FILE"};
    // Rebuilds the whole refusal so that the cases give only the reason and the rights. The rights
    // in the closing parentheses are fixed text and do not follow the login.
    const auto refused = [](const std::string& what, const std::string& rights) {
        return "refused: " + what + ", and this connection's login has " + rights +
               ". a read-only transaction does not stop that. connect with a login without them (no FILE, SUPER, …) "
               "to run it";
    };
    struct Case {
        std::string sql;
        std::vector<std::string> rights;
        std::optional<std::string> refusal;
    };
    // Without rights nothing is refused, not even a SHUTDOWN inside IF. With some, the refusal
    // does not depend on which: FILE alone also stops KILL, and the rights are listed in the order
    // given. LOAD_FILE counts only as an unquoted word before a parenthesis. Strings are searched
    // as SQL too, but one built from pieces, such as 'SHUT' 'DOWN', shows nothing when read piece
    // by piece, so EXECUTE is refused outright.
    const std::vector<Case> cases = {
        {"select load_file('/etc/hosts')", {}, std::nullopt},
        {"select load_file('/etc/hosts')", file, refused("LOAD_FILE reads a file on the db server", "FILE")},
        {"select * from t into outfile '/tmp/x'", file, refused("INTO OUTFILE writes a file on the db server", "FILE")},
        {"select 1 into dumpfile '/tmp/x'",
         {"SUPER", "FILE", "GRANT OPTION"},
         refused("INTO DUMPFILE writes a file on the db server", "SUPER, FILE, GRANT OPTION")},
        {"select 'select 1 into outfile x'", file,
         refused("the sql inside a string reaches outside the read-only transaction", "FILE")},
        {"select load_file", file, std::nullopt},
        {"select `load_file`('/etc/hosts')", file, std::nullopt},
        {"load data infile 'x' into table t", file, refused("LOAD DATA reads a file on the db server", "FILE")},
        {"set @@global.max_connections = 10", file, refused("SET GLOBAL changes the server for every session", "FILE")},
        {"set persist max_connections = 10", file, refused("SET GLOBAL changes the server for every session", "FILE")},
        {"set @x = 1", file, std::nullopt},
        {"shutdown", file, refused("SHUTDOWN stops the db server", "FILE")},
        {"kill 12", file, refused("KILL stops another session", "FILE")},
        {"install plugin x soname 'y'", file, refused("INSTALL loads or removes code in the db server", "FILE")},
        {"clone local data directory = '/x'", file, refused("CLONE copies a server over this one", "FILE")},
        {"select * from t", file, std::nullopt},
        {";shutdown", file, refused("SHUTDOWN stops the db server", "FILE")},
        {"IF 1 THEN SET GLOBAL max_connections = 17; END IF", file,
         refused("a compound statement (IF) runs statements this check cannot read", "FILE")},
        {"/*!100000 IF 1 THEN KILL 5; END IF */", file,
         refused("a compound statement (IF) runs statements this check cannot read", "FILE")},
        {"l: begin not atomic shutdown; end l", file,
         refused("a compound statement (a labelled block) runs statements this check cannot read", "FILE")},
        {"IF 1 THEN SHUTDOWN; END IF", {}, std::nullopt},
        {"EXECUTE IMMEDIATE 'SHUT' 'DOWN'", file, refused("EXECUTE runs a statement this check cannot read", "FILE")},
        {"execute immediate concat('set ', 'global max_connections = ', 17)", file,
         refused("EXECUTE runs a statement this check cannot read", "FILE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // A compound statement is reported as such even when its body holds a KILL or SET GLOBAL
        // that would be refused by itself.
        EXPECT_EQ(MySQLGuard::check(c.sql, c.rights), c.refusal);
    }
}

}  // namespace
}  // namespace tolvan
