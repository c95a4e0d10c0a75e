/*
 * Pins down when a result grid can be edited and what the edit target then holds. A target needs
 * every column to belong to one table, no column twice, and a full key among the columns, so that
 * each row can be told apart. One make overload takes a query result and finds the table and
 * columns in the schema by their source numbers; the other takes a known table and matches columns
 * by name. A refusal carries the exact text of its reason, and the tests compare that text.
 */
#include "TolvanCore/write/EditTarget.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/schema/DBSchema.h"

namespace tolvan {
namespace {

using Column = QueryResult::Column;
using Family = SQLDialect::Family;

// The number is what a result column's source column refers to. The type is fixed as "text", which
// lets a later test see whether types come from the schema or from the result.
DBColumn tableColumn(std::string name, std::int64_t number, bool nullable = true) {
    return DBColumn{std::move(name), "text", nullable, std::nullopt, number};
}

// public.users (oid 100): id, name, email; primary key id.
DBTable users() {
    DBTable t;
    t.schema = "public";
    t.name = "users";
    // Only id is declared not null, and the numbers 1 to 3 are the ones fromUsers has to use to
    // hit a column.
    t.columns = {tableColumn("id", 1, false), tableColumn("name", 2), tableColumn("email", 3)};
    t.primaryKey = {"id"};
    t.oid = 100;
    return t;
}

// The name plays the part of an alias. What ties the column to users() is the table number 100,
// equal to its oid, together with the column number.
Column fromUsers(std::string name, std::int64_t number, std::string type = "text") {
    return Column{std::move(name), std::move(type), std::nullopt, 100u, number};
}

// Has no source numbers, so in a query result it stands for a computed column. The table overload
// can still match it by name.
Column named(std::string name) { return Column{std::move(name), "int4", std::nullopt, std::nullopt, std::nullopt}; }

TEST(EditTarget, KeyColumns) {
    // Marked unique and over a not-null column, so only the where clause in its definition rules
    // it out. The clause is in lower case while the rest of the keywords are not.
    const DBIndex partial{"p", {"code"}, true, false, "CREATE UNIQUE INDEX p ON t (code) where active"};
    const DBIndex nullable{"n", {"email"}, true, false, "CREATE UNIQUE INDEX n ON t (email)"};
    const DBIndex notUnique{"u", {"code"}, false, false, ""};
    const DBIndex good{"g", {"code", "region"}, true, false, "CREATE UNIQUE INDEX g ON t (code, region)"};
    const DBIndex later{"l", {"region"}, true, false, ""};
    const DBIndex empty{"e", {}, true, false, ""};
    // The second case is traced in list order: empty has no columns, notUnique is not unique,
    // nullable covers the nullable email, partial has a where clause, and good is the first that
    // passes. The shorter index after it is not preferred.
    const struct {
        const char* what;
        std::vector<std::string> primaryKey;
        std::vector<DBIndex> indexes;
        std::optional<std::vector<std::string>> key;
    } cases[] = {
        {"primary key wins over unique indexes", {"id"}, {good}, std::vector<std::string>{"id"}},
        {"first qualifying index in list order",
         {},
         {empty, notUnique, nullable, partial, good, later},
         std::vector<std::string>{"code", "region"}},
        {"partial and nullable indexes only", {}, {partial, nullable}, std::nullopt},
        {"nothing", {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DBTable t;
        // Nullability is read from these columns, so an index over email cannot serve as a key:
        // several rows could hold null there.
        t.columns = {tableColumn("id", 1, false), tableColumn("code", 2, false), tableColumn("region", 3, false),
                     tableColumn("email", 4, true)};
        t.primaryKey = c.primaryKey;
        t.indexes = c.indexes;
        EXPECT_EQ(EditTarget::keyColumns(t), c.key);
    }
}

TEST(EditTarget, FromAQueryResult) {
    DBSchema schema;
    schema.tables = {users()};
    // select id as user_id, name from users: the alias does not matter.
    const auto target =
        EditTarget::make(&schema, Family::Mysql, {fromUsers("user_id", 1, "int"), fromUsers("name", 2)});
    ASSERT_TRUE(target.has_value()) << target.error().reason;
    // The name "id" comes from the schema by column number, not from the alias "user_id", while
    // the type "int" comes from the result, as the schema says "text". The {0} is a position among
    // the result's columns.
    EXPECT_EQ(*target, (EditTarget{"public", "users", {"id", "name"}, {"int", "text"}, {0}, SQLDialect::mysql}));

    // No family counts as postgres.
    const auto noFamily = EditTarget::make(&schema, std::nullopt, {fromUsers("name", 2), fromUsers("id", 1)});
    ASSERT_TRUE(noFamily.has_value());
    EXPECT_EQ(noFamily->dialect, SQLDialect::postgres);
    // With id selected second, the key position is 1, so it follows the result order and not the
    // table's.
    EXPECT_EQ(noFamily->key, (std::vector<std::size_t>{1}));
}

TEST(EditTarget, RefusalsOfAQueryResult) {
    DBSchema schema;
    schema.tables = {users()};
    // Used in two ways: next to a users column it makes two tables, and alone it is one table
    // whose number 200 the schema lacks.
    Column otherTable = fromUsers("x", 1);
    otherTable.sourceTable = 200;
    // The table is known but the column is not, which is refused with the same reason as an
    // expression.
    Column noColumn = fromUsers("x", 1);
    noColumn.sourceColumn.reset();
    const std::string oneTable =
        "Not editable. The result is not the columns of one table (a join, an expression, a function).";
    // A null schema and a schema without the table give the same reason. The repeated column is
    // found by its number: "name" and "again" both refer to number 2, so the differing names do
    // not hide it.
    const struct {
        const char* what;
        const DBSchema* schema;
        std::vector<Column> columns;
        std::string reason;
    } cases[] = {
        {"no columns", &schema, {}, "There are no columns."},
        {"a computed column", &schema, {fromUsers("id", 1), named("count")}, oneTable},
        {"two tables", &schema, {fromUsers("id", 1), otherTable}, oneTable},
        {"no column number", &schema, {fromUsers("id", 1), noColumn}, oneTable},
        {"no schema loaded",
         nullptr,
         {fromUsers("id", 1)},
         "Not editable. The table is not in the schema, refresh it."},
        {"table not in schema", &schema, {otherTable}, "Not editable. The table is not in the schema, refresh it."},
        {"column not in schema",
         &schema,
         {fromUsers("id", 1), fromUsers("gone", 9)},
         "Not editable. A column is not in the schema, refresh it."},
        {"same column twice",
         &schema,
         {fromUsers("id", 1), fromUsers("name", 2), fromUsers("again", 2)},
         "Not editable. A column of users is in the result twice."},
        {"key not selected", &schema, {fromUsers("name", 2)}, "The key (id) is not in the result."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto target = EditTarget::make(c.schema, Family::Postgres, c.columns);
        ASSERT_FALSE(target.has_value());
        EXPECT_EQ(target.error().reason, c.reason);
    }
}

TEST(EditTarget, FromATable) {
    // Views, materialized views and foreign tables are refused although key and columns would fit,
    // so the kind alone decides. A composite key must be complete: with (id, email) as key,
    // selecting id and name is not enough.
    const struct {
        const char* what;
        DBTable::Kind kind;
        std::vector<std::string> primaryKey;
        std::vector<std::string> columns;
        std::optional<std::string> reason;
    } cases[] = {
        {"table", DBTable::Kind::Table, {"id"}, {"name", "id"}, std::nullopt},
        {"partitioned table", DBTable::Kind::PartitionedTable, {"id"}, {"id"}, std::nullopt},
        {"view", DBTable::Kind::View, {"id"}, {"id"}, "A view is not editable here."},
        {"materialized view",
         DBTable::Kind::MaterializedView,
         {"id"},
         {"id"},
         "A materialized view is not editable here."},
        {"foreign table", DBTable::Kind::ForeignTable, {"id"}, {"id"}, "A foreign table is not editable here."},
        {"duplicate column", DBTable::Kind::Table, {"id"}, {"id", "id"}, "The columns are not the table's own."},
        {"foreign column", DBTable::Kind::Table, {"id"}, {"id", "count"}, "The columns are not the table's own."},
        {"no key",
         DBTable::Kind::Table,
         {},
         {"id"},
         "users has no primary key or unique not-null key, so rows cannot be told apart."},
        {"composite key half selected",
         DBTable::Kind::Table,
         {"id", "email"},
         {"id", "name"},
         "The key (id, email) is not in the result."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DBTable t = users();
        t.kind = c.kind;
        t.primaryKey = c.primaryKey;
        std::vector<Column> columns;
        for (const std::string& name : c.columns) columns.push_back(named(name));
        const auto target = EditTarget::make(t, columns, Family::Sqlite);
        // A target must exist exactly when no reason is expected. The message prints the actual
        // reason if a case is refused by surprise.
        ASSERT_EQ(target.has_value(), !c.reason) << (target ? "" : target.error().reason);
        // On success the key is the position of id in the selected columns: 1 for name, id and 0
        // when id comes first.
        if (c.reason) EXPECT_EQ(target.error().reason, *c.reason);
        else EXPECT_EQ(target->key, (std::vector<std::size_t>{static_cast<std::size_t>(c.columns[0] == "id" ? 0 : 1)}));
    }
}

}  // namespace
}  // namespace tolvan
