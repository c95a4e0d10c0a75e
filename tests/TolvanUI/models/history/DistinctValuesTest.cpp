/*
 * Pins the exact text of the statement that counts how often each value of a column occurs, along
 * with the origin label that goes with it. A case gives a table, a column, filters and a dialect,
 * and the built SQL is compared as one whole string, so its line breaks count too. Table and
 * selected column names are quoted only where they need it, while filter columns are quoted in all
 * cases here.
 */
#include "TolvanUI/models/history/DistinctValues.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/schema/DBTable.h"

namespace tolvan::ui::testing {
namespace {

DBTable distinctTable(const std::string& schema, const std::string& name) {
    DBTable t;
    t.schema = schema;
    t.name = name;
    return t;
}

// The schema is left out when it is exactly public. Public with a capital stays and is quoted,
// because Postgres folds unquoted names to lower case and would look in the wrong schema. A quote
// character inside a name or value is doubled: E`mail becomes `E``mail` and it's becomes 'it''s'.
TEST(DistinctValues, CountsTheColumnUnderTheFiltersInTheConnectionsQuotes) {
    const struct Case {
        const char* name;
        DBTable table;
        std::string column;
        std::vector<Filter> filters;
        SQLDialect dialect;
        std::string sql;
    } cases[] = {
        {"plain names in public",
         distinctTable("public", "users"),
         "email",
         {},
         SQLDialect::postgres,
         "select email, count(*)\nfrom users\ngroup by 1\norder by 2 desc\nlimit 100"},
        {"names that need quotes",
         distinctTable("sales", "Order Items"),
         "Email",
         {},
         SQLDialect::postgres,
         "select \"Email\", count(*)\nfrom sales.\"Order Items\"\ngroup by 1\norder by 2 desc\nlimit 100"},
        {"Public is another schema",
         distinctTable("Public", "t"),
         "a",
         {},
         SQLDialect::postgres,
         "select a, count(*)\nfrom \"Public\".t\ngroup by 1\norder by 2 desc\nlimit 100"},
        {"a reserved word",
         distinctTable("public", "order"),
         "group",
         {},
         SQLDialect::sqlite,
         "select \"group\", count(*)\nfrom \"order\"\ngroup by 1\norder by 2 desc\nlimit 100"},
        {"filters after from",
         distinctTable("public", "users"),
         "email",
         {Filter::equals("state", "open"), Filter{"deleted", Filter::Op::IsNull, {}}},
         SQLDialect::postgres,
         "select email, count(*)\nfrom users\nwhere \"state\" = 'open' and \"deleted\" is null\n"
         "group by 1\norder by 2 desc\nlimit 100"},
        // Double quotes are string literals in MySQL: its names take backticks.
        {"MySQL quotes names in backticks",
         distinctTable("shop", "Order Items"),
         "E`mail",
         {Filter::equals("note", "it's")},
         SQLDialect::mysql,
         "select `E``mail`, count(*)\nfrom shop.`Order Items`\nwhere `note` = 'it''s'\n"
         "group by 1\norder by 2 desc\nlimit 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DistinctValues::sql(c.table, c.column, c.filters, c.dialect), c.sql);
    }
    // The label takes the bare names, with neither schema nor quotes, since it is read by people
    // and not by a database.
    EXPECT_EQ(DistinctValues::originLabel(distinctTable("sales", "Order Items"), "Email"),
              "Distinct Order Items.Email");
}

}  // namespace
}  // namespace tolvan::ui::testing
