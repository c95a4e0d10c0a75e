#include "TolvanCore/sql/SQLReadOnly.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(SQLReadOnly, OnlyAStatementThatReadsThroughoutCountsAsARead) {
    const struct {
        const char* sql;
        SQLDialect dialect;
        // True needs an opening such as select, with, values, table, explain or show, and no
        // writing word later on. Leading semicolons and parentheses are passed over. The name
        // updated_at is a different word from update, so it does no harm, but into or for update
        // turns a select into false, and so does a second statement that deletes.
        bool reads;
    } cases[] = {
        {"select * from items", SQLDialect::postgres, true},
        {"SeLeCt 1", SQLDialect::postgres, true},
        {"-- the prices\n/* all */ select price from items;", SQLDialect::postgres, true},
        {";; (select 1) union (select 2)", SQLDialect::postgres, true},
        {"with cheap as (select * from items where price < 3) select * from cheap", SQLDialect::postgres, true},
        {"values (1), (2)", SQLDialect::postgres, true},
        {"table items", SQLDialect::postgres, true},
        {"explain select * from items", SQLDialect::postgres, true},
        {"show tables", SQLDialect::mariadb, true},
        {"select 'update items set price = 0' as note, \"delete\" from items", SQLDialect::postgres, true},
        {"select `insert` from items", SQLDialect::mysql, true},
        {"select updated_at, inserted_by from items -- update later", SQLDialect::sqlite, true},
        // Writes that answer rows, and reads that write or lock.
        {"update items set price = price + 1 returning *", SQLDialect::postgres, false},
        {"INSERT INTO items (price) VALUES (1) RETURNING id", SQLDialect::sqlite, false},
        {"delete from items returning *", SQLDialect::mariadb, false},
        {"/* select */ delete from items", SQLDialect::postgres, false},
        {"with gone as (delete from items returning *) select * from gone", SQLDialect::postgres, false},
        {"WITH x AS (SELECT 1) UPDATE items SET price = 1", SQLDialect::postgres, false},
        {"select * into copy_of_items from items", SQLDialect::postgres, false},
        {"select * from items for update", SQLDialect::postgres, false},
        {"explain analyze update items set price = 1", SQLDialect::postgres, false},
        {"select 1; delete from items", SQLDialect::postgres, false},
        {"merge into items using other on true when matched then delete", SQLDialect::postgres, false},
        {"replace into items values (1)", SQLDialect::mysql, false},
        {"call refresh_items()", SQLDialect::mysql, false},
        {"pragma journal_mode = wal", SQLDialect::sqlite, false},
        {"", SQLDialect::postgres, false},
        {"-- nothing but a note", SQLDialect::postgres, false},
        {"'select'", SQLDialect::postgres, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // The dialect matters to the result: in the MySQL row the backticks make insert a quoted
        // name, not a command word.
        EXPECT_EQ(SQLReadOnly::reads(c.sql, c.dialect), c.reads);
    }
}

}  // namespace
}  // namespace tolvan
