/*
 * Checks how rows read from the MySQL catalog become a schema, and how defaults, rights and SHOW
 * CREATE TABLE text are derived. A catalog is a set of row lists filled by hand, and assemble
 * joins them by schema and table name into one list of tables. Values arrive as optional text, so
 * the tests cover both absent values and text that has to be parsed or quoted. No server is
 * involved.
 */
#include "TolvanDaemon/drivers/MySQLSchema.h"

#include <gtest/gtest.h>

#include "TolvanDaemon/drivers/MySQLColumn.h"
#include "TolvanDaemon/drivers/TableOID.h"

namespace tolvan {
namespace {

using Row = QueryResult::Row;
// Stands for SQL NULL in the rows below, which is not the same as an empty string.
const std::optional<std::string> null;

TEST(MySQLSchemaTest, TellsTheKindFromTheVersion) {
    // The match on "MariaDB" is case-sensitive, so the lowercase spelling counts as MySQL, as does
    // a missing version.
    const std::vector<std::pair<std::optional<std::string>, DBKind>> cases = {
        {"10.11.6-MariaDB-log", DBKind::mariadb()},
        {"8.0.36", DBKind::mysql()},
        {"10.11.6-mariadb", DBKind::mysql()},
        {std::nullopt, DBKind::mysql()},
    };
    for (const auto& [version, kind] : cases) {
        SCOPED_TRACE(version.value_or("null"));
        MySQLSchema::Catalog catalog;
        catalog.version = {version, "db"};
        EXPECT_EQ(MySQLSchema::assemble(catalog).kind, kind);
    }
}

TEST(MySQLSchemaTest, AssemblesTablesColumnsIndexesAndKeys) {
    MySQLSchema::Catalog catalog;
    catalog.version = {"8.0.36", "shop"};
    // The row without a schema is dropped, which leaves four tables. The last field is the row
    // estimate: NULL gives none, "0" on a base table gives 0, and on a view it is ignored.
    catalog.tables = {
        {"shop", "items", "BASE TABLE", "12"}, {"shop", "lines", "BASE TABLE", null}, {"shop", "summary", "VIEW", "0"},
        {"shop", "zero", "BASE TABLE", "0"},   {null, "broken", "BASE TABLE", "1"},
    };
    // The ghost rows belong to no listed table and must not create one.
    catalog.columns = {
        {"shop", "items", "ID", "INT(11)", "NO", null, "auto_increment"},
        {"shop", "items", "name", "varchar(40)", "YES", "it's", ""},
        {"shop", "items", "rating", "enum('G','PG','pg-13')", "YES", null, ""},
        {"shop", "lines", "id", "int", "NO", null, ""},
        {"shop", "ghost", "x", "int", "YES", null, ""},
    };
    // Row order sets the column order, so the primary key is (b, a). A "0" in the fourth field
    // marks a unique index. A NULL column is an expression and a last value such as "10" is a
    // prefix length; both add the "WHERE …" note, since the column list alone does not describe
    // the index.
    catalog.indexes = {
        {"shop", "items", "PRIMARY", "0", "b", null},  {"shop", "items", "PRIMARY", "0", "a", null},
        {"shop", "items", "by_expr", "1", null, null}, {"shop", "items", "by_name", "1", "name", "10"},
        {"shop", "items", "uniq", "0", "name", null},
    };
    // Rows with the same constraint name form one key, with both column lists in row order. A NULL
    // referenced column becomes an empty string, which keeps the lists the same length.
    catalog.foreignKeys = {
        {"shop", "lines", "fk_item", "item_a", "shop", "items", "a"},
        {"shop", "lines", "fk_item", "item_b", "shop", "items", "b"},
        {"shop", "lines", "fk_loose", "other", "shop", "items", null},
    };
    const DBSchema schema = MySQLSchema::assemble(catalog);
    // This has to stop the test on failure, because the tables are then reached by index.
    ASSERT_EQ(schema.tables.size(), 4u);
    EXPECT_EQ(schema.serverAccess, std::nullopt);

    const DBTable& items = schema.tables[0];
    EXPECT_EQ(items.id(), "shop.items");
    EXPECT_EQ(items.estimatedRows, 12);
    EXPECT_EQ(items.oid, tableOID("shop", "items"));
    ASSERT_EQ(items.columns.size(), 3u);
    EXPECT_EQ(items.columns[0].type, "INT(11)");
    EXPECT_EQ(items.columns[2].type, "enum('G','PG','pg-13')");
    EXPECT_FALSE(items.columns[0].nullable);
    EXPECT_EQ(items.columns[0].number, schema.tables[1].columns[0].number);  // ID and id
    EXPECT_EQ(items.columns[1].defaultValue, "'it''s'");
    EXPECT_EQ(items.primaryKey, (std::vector<std::string>{"b", "a"}));
    ASSERT_EQ(items.indexes.size(), 4u);
    EXPECT_EQ(items.indexes[0].definition, "PRIMARY KEY (`b`, `a`)");
    EXPECT_TRUE(items.indexes[0].primary);
    EXPECT_EQ(items.indexes[1].definition, "KEY `by_expr` () WHERE … (a prefix or an expression)");
    EXPECT_EQ(items.indexes[2].columns, (std::vector<std::string>{"name"}));
    EXPECT_EQ(items.indexes[2].definition, "KEY `by_name` (`name`) WHERE … (a prefix or an expression)");
    EXPECT_EQ(items.indexes[3].definition, "UNIQUE KEY `uniq` (`name`)");
    EXPECT_TRUE(items.indexes[3].unique);

    const DBTable& lines = schema.tables[1];
    EXPECT_EQ(lines.estimatedRows, std::nullopt);
    ASSERT_EQ(lines.foreignKeys.size(), 2u);
    EXPECT_EQ(lines.foreignKeys[0].columns, (std::vector<std::string>{"item_a", "item_b"}));
    EXPECT_EQ(lines.foreignKeys[0].referencedColumns, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(lines.foreignKeys[1].referencedColumns, (std::vector<std::string>{""}));

    EXPECT_EQ(schema.tables[2].kind, DBTable::Kind::View);
    EXPECT_EQ(schema.tables[2].estimatedRows, std::nullopt);
    EXPECT_EQ(schema.tables[3].estimatedRows, 0);
}

TEST(MySQLSchemaTest, ShowsColumnDefaultsPerFamily) {
    using F = SQLDialect::Family;
    struct Case {
        std::optional<std::string> value;
        std::string extra;
        F family;
        std::optional<std::string> shown;
    };
    // MySQL reports a literal default as bare text, so it is quoted here, with quotes and
    // backslashes doubled; even 0 becomes '0'. CURRENT_TIMESTAMP and values marked
    // DEFAULT_GENERATED are expressions and stay as they are. MariaDB already reports SQL, where
    // the text NULL means no default.
    const std::vector<Case> cases = {
        {"abc", "", F::Mysql, "'abc'"},
        {"it's", "", F::Mysql, "'it''s'"},
        {"a\\b", "", F::Mysql, "'a\\\\b'"},
        {"0", "", F::Mysql, "'0'"},
        {"CURRENT_TIMESTAMP", "", F::Mysql, "CURRENT_TIMESTAMP"},
        {"current_timestamp(3)", "", F::Mysql, "current_timestamp(3)"},
        {"(rand())", "DEFAULT_GENERATED", F::Mysql, "(rand())"},
        {std::nullopt, "", F::Mysql, std::nullopt},
        {"NULL", "", F::Mariadb, std::nullopt},
        {"'abc'", "", F::Mariadb, "'abc'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("null"));
        EXPECT_EQ(MySQLSchema::columnDefault(c.value, c.extra, c.family), c.shown);
    }
}

TEST(MySQLSchemaTest, ListsServerRightsInTheirOrder) {
    EXPECT_TRUE(MySQLSchema::rightsOf({{"SELECT", "NO"}, {"INSERT", "NO"}}).empty());
    // The order is fixed and not that of the input: file comes first in the rows but after SUPER
    // in the result. Names match in any case, and a NULL name is skipped. SELECT is not listed
    // itself. GRANT OPTION comes from a YES in the second field and appears once, though two rows
    // have it.
    EXPECT_EQ(MySQLSchema::rightsOf({{"file", "NO"}, {"SUPER", "YES"}, {"SELECT", "YES"}, {null, "NO"}}),
              (std::vector<std::string>{"SUPER", "FILE", "GRANT OPTION"}));
}

TEST(MySQLSchemaTest, ShowCreateTableQuotesEveryNameWhole) {
    // Each name stays one identifier, whatever it holds: a backtick cannot
    // end it early, and nothing after it is read as SQL.
    const struct {
        const char* schema;
        const char* name;
        const char* statement;
    } cases[] = {
        {"shop", "orders", "SHOW CREATE TABLE `shop`.`orders`"},
        {"shop", "odd`name", "SHOW CREATE TABLE `shop`.`odd``name`"},
        {"shop", "`", "SHOW CREATE TABLE `shop`.````"},
        {"shop", "x`; drop table orders; -- ", "SHOW CREATE TABLE `shop`.`x``; drop table orders; -- `"},
        {"shop", "a.b", "SHOW CREATE TABLE `shop`.`a.b`"},
        {"shop", "/* c */ t", "SHOW CREATE TABLE `shop`.`/* c */ t`"},
        {"my`db", "t", "SHOW CREATE TABLE `my``db`.`t`"},
        {"shop", "ñame ✓ 表", "SHOW CREATE TABLE `shop`.`ñame ✓ 表`"},
        {"shop", "it\u2019s \"q\"", "SHOW CREATE TABLE `shop`.`it\u2019s \"q\"`"},
    };
    // The query needs only the schema and the name. A name that is a single backtick gives four:
    // one opens, two stand for the character and one closes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBTable table;
        table.schema = c.schema;
        table.name = c.name;
        EXPECT_EQ(MySQLSchema::createTextQuery(table), c.statement);
    }
}

}  // namespace
}  // namespace tolvan
