#include "TolvanDaemon/drivers/SQLiteStatementText.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(SQLiteStatementText, EmptyStatements) {
    const struct Case {
        const char* sql;
        bool empty;
    } cases[] = {
        {"", true},
        {" \n\t", true},
        {"-- note ;", true},
        {";;", true},
        {"/* a */ ; -- b", true},
        {"/* /* */ select 1 -- */", false},  // block comments do not nest in SQLite
        {"select 1;", false},
        {"'x'", false},
        {"[x]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(SQLiteStatementText::isEmptyStatement(c.sql), c.empty);
    }
}

TEST(SQLiteStatementText, VacuumIntoIsRefused) {
    const struct Case {
        const char* sql;
        bool refused;
    } cases[] = {
        {"VACUUM INTO '/tmp/x.db'", true},
        {"vacuum main into 'x'", true},
        {"/* lead */ Vacuum -- c\n into 'x'", true},
        {"vacuum /* /* */ into 'x' -- */", true},
        {"VACUUM", false},
        {"vacuum main", false},
        {"select 'vacuum into'", false},
        {"vacuum 'into'", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto refusal = SQLiteStatementText::vacuumIntoRefusal(c.sql);
        EXPECT_EQ(refusal.has_value(), c.refused);
        if (refusal) {
            EXPECT_EQ(*refusal, "refused: VACUUM INTO writes a file outside this database. run it in a terminal");
        }
    }
}

TEST(SQLiteStatementText, CommandTags) {
    const struct Case {
        const char* sql;
        std::int64_t rows, changes;
        bool hasColumns;
        const char* tag;
    } cases[] = {
        {"insert into t values (1),(2)", 0, 2, false, "INSERT 0 2"},
        {"replace into t values (1)", 0, 1, false, "INSERT 0 1"},
        {"with x as (select 1) update t set a = 1", 0, 3, false, "UPDATE 3"},
        {"with x as (select 1), y as (delete from t) select 2", 1, 0, true, "SELECT 1"},
        {"with x(a) as (values (1)) replace into t select a from x", 0, 1, false, "INSERT 0 1"},
        {"with", 0, 0, false, "SELECT 0"},
        {"delete from t", 0, 0, false, "DELETE 0"},
        {"-- lead\nDELETE from t", 0, 4, false, "DELETE 4"},
        {"insert into t values (1) returning *", 2, 3, true, "INSERT 0 3"},
        {"select * from t", 5, 0, true, "SELECT 5"},
        {"values (1),(2)", 2, 0, true, "SELECT 2"},
        {"pragma table_info(t)", 3, 0, true, "SELECT 3"},
        {"pragma user_version = 3", 0, 0, false, "PRAGMA"},
        {"create unique index i on t(a)", 0, 0, false, "CREATE INDEX"},
        {"create temp table x(a)", 0, 0, false, "CREATE TABLE"},
        {"CREATE VIRTUAL TABLE f USING fts5(a)", 0, 0, false, "CREATE TABLE"},
        {"create temporary", 0, 0, false, "CREATE"},
        {"drop view v", 0, 0, false, "DROP VIEW"},
        {"alter table t add b", 0, 0, false, "ALTER TABLE"},
        {"begin", 0, 0, false, "BEGIN"},
        {"-- only a comment", 0, 0, false, ""},
        {"; ;", 0, 0, false, ""},
        {"insert into t values (1)", 0, 1234567, false, "INSERT 0 1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(SQLiteStatementText::commandTag(c.sql, c.rows, c.changes, c.hasColumns), c.tag);
    }
}

TEST(SQLiteStatementText, CharacterPositions) {
    const struct Case {
        const char* sql;
        std::size_t offset;
        std::int64_t position;
    } cases[] = {
        {"select 1", 0, 1},
        {"select 1", 7, 8},
        {"select 'é', x", 12, 12},  // é is two bytes, one character
        {"select 1", 100, 9},       // past the end counts the whole text
        {"a\xff"
         "b",
         3, 4},  // a malformed byte is one character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(SQLiteStatementText::characterPosition(c.sql, c.offset), c.position);
    }
}

}  // namespace
}  // namespace tolvan
