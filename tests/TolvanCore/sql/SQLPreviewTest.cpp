/*
 * Checks the rewrite that makes a plain INSERT, UPDATE or DELETE answer its rows, with nullopt for
 * a text that is not to be rewritten.
 */
#include "TolvanCore/sql/SQLPreview.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(SQLPreview, AddsReturningToPlainWrites) {
    const struct {
        const char* sql;
        // Trailing semicolons, blanks and comments are cut before the clause goes on a new line,
        // while leading comments stay. A bare returning in any letter case means nullopt, even as
        // a column name; inside quotes it does not count. An opening WITH is refused as well.
        std::optional<std::string> rewritten;
    } cases[] = {
        {"UPDATE t SET a = 1;", "UPDATE t SET a = 1\nRETURNING *"},
        {"update t set a = 1 ;; ", "update t set a = 1\nRETURNING *"},
        {"-- drop old rows\nDELETE FROM t WHERE id = 3 -- the one\n",
         "-- drop old rows\nDELETE FROM t WHERE id = 3\nRETURNING *"},
        {"/* c */ insert into t values (1) /* done */;", "/* c */ insert into t values (1)\nRETURNING *"},
        {"INSERT INTO t VALUES ('a;b')", "INSERT INTO t VALUES ('a;b')\nRETURNING *"},
        {"UPDATE \"returning\" SET a = 1", "UPDATE \"returning\" SET a = 1\nRETURNING *"},
        {"UPDATE t SET note = 'returning'", "UPDATE t SET note = 'returning'\nRETURNING *"},
        {"INSERT INTO t VALUES (1) RETURNING id", std::nullopt},
        {"UPDATE t SET returning_count = 1 WHERE Returning = 2", std::nullopt},
        {"SELECT 1", std::nullopt},
        {"WITH x AS (SELECT 1) UPDATE t SET a = 1", std::nullopt},
        {"", std::nullopt},
        {"-- only a comment", std::nullopt},
        {";", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(SQLPreview::returningClause(c.sql), c.rewritten);
    }
}

}  // namespace
}  // namespace tolvan
