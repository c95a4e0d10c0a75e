/*
 * Compares the SQL text that DDL produces with exact strings, from a single quoted name up to a
 * whole create table script. The quoting and schema rules pinned in the first tests show up again
 * inside the output of createTable(), so a change to them moves the later expectations too. The
 * last test writes one table in several dialects to show which parts depend on the dialect and
 * which do not.
 */
#include "TolvanCore/db/schema/DDL.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/schema/DBTable.h"

namespace tolvan {
namespace {

TEST(DDL, QuotesOnlyWhatNeedsIt) {
    // A name stays bare if it starts with a lower-case letter or "_", goes on with lower-case
    // letters, digits, "_" or "$", and is not a reserved word. "1st" and "$x" fail on their first
    // character only. Reserved words match as a whole: "order" is quoted, "orders" is not.
    const struct {
        const char* name;
        const char* quoted;
    } cases[] = {
        {"users", "users"},
        {"_tmp$1", "_tmp$1"},
        {"a1", "a1"},
        {"Users", "\"Users\""},
        {"1st", "\"1st\""},
        {"$x", "\"$x\""},
        {"first name", "\"first name\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"cafe\xCC\x81", "\"cafe\xCC\x81\""},  // e with a combining accent
        {"a\nb", "\"a\nb\""},
        {"order", "\"order\""},
        {"user", "\"user\""},
        {"orders", "orders"},
        {"", "\"\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A quote mark inside the name is doubled, so say "hi" turns into "say ""hi""". Bytes
        // outside ASCII force quotes but are copied unchanged.
        EXPECT_EQ(DDL::quoteIfNeeded(c.name), c.quoted);
    }
    // Pins the size of the word list, so adding or removing a reserved word means changing this
    // number as well.
    EXPECT_EQ(DDL::reservedWords().size(), 53u);
}

TEST(DDL, QualifiesOutsidePublicOnly) {
    // The "public" schema is dropped, but only in that exact spelling: "Public" is another schema
    // and is written, in quotes. Schema and name are quoted separately, which gives sales."order"
    // and not one quoted whole.
    EXPECT_EQ(DDL::qualifiedName("public", "users"), "users");
    EXPECT_EQ(DDL::qualifiedName("public", "User"), "\"User\"");
    EXPECT_EQ(DDL::qualifiedName("Public", "users"), "\"Public\".users");
    EXPECT_EQ(DDL::qualifiedName("sales", "order"), "sales.\"order\"");
}

TEST(DDL, CreateTableText) {
    DBTable full{"public",
                 "orders",
                 DBTable::Kind::Table,
                 10,
                 {DBColumn{"id", "bigint", false, "nextval('orders_id_seq'::regclass)", 1},
                  DBColumn{"Customer", "integer", true, std::nullopt, 2}, DBColumn{"note", "text", true, "", 3}},
                 {"id"},
                 {DBForeignKey{"orders_customer_fk", {"Customer"}, "crm", "customers", {"id"}},
                  DBForeignKey{"orders_self_fk", {"id"}, "public", "orders", {"id"}}}};
    // The primary index lends its name to the primary key constraint and its own statement is not
    // repeated. Of the rest, orders_blank has no definition and is left out; the others follow the
    // table in list order after an empty line.
    full.indexes = {
        DBIndex{"orders_pkey", {"id"}, true, true, "CREATE UNIQUE INDEX orders_pkey ON orders (id)"},
        DBIndex{"orders_note", {"note"}, false, false, "CREATE INDEX orders_note ON orders (note)"},
        DBIndex{"orders_blank", {"note"}, false, false, ""},
        DBIndex{"orders_cu", {"Customer"}, true, false, "CREATE UNIQUE INDEX orders_cu ON orders (\"Customer\")"}};
    // With no primary index to take a name from, the key is written as a bare "primary key (a)". A
    // partitioned table gets the same create table form as a plain one.
    DBTable keyWithoutIndex{"app", "t", DBTable::Kind::PartitionedTable, {}, {DBColumn{"a", "int", false}}, {"a"}, {}};
    // Kinds other than tables produce a single SQL comment naming the object and its kind; the
    // columns given here do not appear in it.
    DBTable view{"public", "active_users", DBTable::Kind::View, {}, {DBColumn{"id", "int"}}, {}, {}};
    DBTable matview{"stats", "Daily", DBTable::Kind::MaterializedView, {}, {}, {}, {}};
    DBTable foreign{"public", "remote", DBTable::Kind::ForeignTable, {}, {}, {}, {}};

    // "what" only labels the row in a failure message.
    const struct {
        const char* what;
        DBTable table;
        const char* text;
    } cases[] = {
        {"one column", DBTable{"public", "t", DBTable::Kind::Table, {}, {DBColumn{"id", "integer", true}}, {}, {}},
         "create table t (\n    id integer\n);\n"},
        {"no columns", DBTable{"public", "empty", DBTable::Kind::Table, {}, {}, {}, {}},
         "create table empty (\n\n);\n"},
        {"everything", full,
         "create table orders (\n"
         "    id bigint default nextval('orders_id_seq'::regclass) not null,\n"
         "    \"Customer\" integer,\n"
         "    note text default ,\n"
         "    constraint orders_pkey primary key (id),\n"
         "    constraint orders_customer_fk foreign key (\"Customer\") references crm.customers (id),\n"
         "    constraint orders_self_fk foreign key (id) references orders (id)\n"
         ");\n"
         "\n"
         "CREATE INDEX orders_note ON orders (note);\n"
         "CREATE UNIQUE INDEX orders_cu ON orders (\"Customer\");\n"},
        {"key without its index", keyWithoutIndex,
         "create table app.t (\n    a int not null,\n    primary key (a)\n);\n"},
        {"view", view, "-- active_users is a view, its definition is not in the schema we load\n"},
        {"materialized view", matview,
         "-- stats.\"Daily\" is a materializedView, its definition is not in the schema we load\n"},
        {"foreign table", foreign, "-- remote is a foreignTable, its definition is not in the schema we load\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole text has to match, including separators: a comma follows each column or
        // constraint except the last, and "not null" comes after the default. A table without
        // columns leaves an empty line between the brackets.
        EXPECT_EQ(DDL::createTable(c.table), c.text);
    }
}

TEST(DDL, QuotesInTheDialectOfTheTable) {
    // The names are chosen to tell the dialects apart: a space, capitals and a backtick inside
    // both a column and a constraint name.
    DBTable t{"shop",
              "Order Lines",
              DBTable::Kind::Table,
              {},
              {DBColumn{"id", "bigint", false}, DBColumn{"Note`s", "varchar(20)", true, "'x'"}},
              {"id"},
              {DBForeignKey{"fk`1", {"id"}, "public", "Orders", {"id"}}}};
    // The primary index still names the constraint although its definition is empty. The by_note
    // statement is copied as stored, so its backticks appear even in the outputs that use double
    // quotes elsewhere.
    t.indexes = {DBIndex{"PRIMARY", {"id"}, true, true, ""},
                 DBIndex{"by_note", {"Note`s"}, false, false, "CREATE INDEX by_note ON `Order Lines` (`Note``s`)"}};
    // Postgres and SQLite quote with double quotes and leave a backtick in a name alone. MySQL and
    // MariaDB quote with backticks and double the inner one, so Note`s becomes `Note``s`. Types,
    // defaults and the dropped "public" are the same in each.
    const struct {
        SQLDialect dialect;
        const char* text;
    } cases[] = {
        {SQLDialect::postgres,
         "create table shop.\"Order Lines\" (\n"
         "    id bigint not null,\n"
         "    \"Note`s\" varchar(20) default 'x',\n"
         "    constraint \"PRIMARY\" primary key (id),\n"
         "    constraint \"fk`1\" foreign key (id) references \"Orders\" (id)\n"
         ");\n"
         "\n"
         "CREATE INDEX by_note ON `Order Lines` (`Note``s`);\n"},
        {SQLDialect::sqlite,
         "create table shop.\"Order Lines\" (\n"
         "    id bigint not null,\n"
         "    \"Note`s\" varchar(20) default 'x',\n"
         "    constraint \"PRIMARY\" primary key (id),\n"
         "    constraint \"fk`1\" foreign key (id) references \"Orders\" (id)\n"
         ");\n"
         "\n"
         "CREATE INDEX by_note ON `Order Lines` (`Note``s`);\n"},
        {SQLDialect::mysql,
         "create table shop.`Order Lines` (\n"
         "    id bigint not null,\n"
         "    `Note``s` varchar(20) default 'x',\n"
         "    constraint `PRIMARY` primary key (id),\n"
         "    constraint `fk``1` foreign key (id) references `Orders` (id)\n"
         ");\n"
         "\n"
         "CREATE INDEX by_note ON `Order Lines` (`Note``s`);\n"},
        {SQLDialect::mariadb,
         "create table shop.`Order Lines` (\n"
         "    id bigint not null,\n"
         "    `Note``s` varchar(20) default 'x',\n"
         "    constraint `PRIMARY` primary key (id),\n"
         "    constraint `fk``1` foreign key (id) references `Orders` (id)\n"
         ");\n"
         "\n"
         "CREATE INDEX by_note ON `Order Lines` (`Note``s`);\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SQLDialect::rawValue(c.dialect.family));
        EXPECT_EQ(DDL::createTable(t, c.dialect), c.text);
    }
    DBTable view{"shop", "Recent", DBTable::Kind::View, {}, {}, {}, {}};
    // The comment line for a view quotes its name by the dialect too.
    EXPECT_EQ(DDL::createTable(view, SQLDialect::mysql),
              "-- shop.`Recent` is a view, its definition is not in the schema we load\n");
    // Only the dialect's own quote mark is doubled, so double quotes pass through unchanged
    // between backticks.
    EXPECT_EQ(DDL::quoteIfNeeded("say \"hi\"", SQLDialect::mysql), "`say \"hi\"`");
    EXPECT_EQ(DDL::quoteIfNeeded("users", SQLDialect::mariadb), "users");
}

}  // namespace
}  // namespace tolvan
