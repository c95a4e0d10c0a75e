/*
 * Builds real SQLite files from SQL text, runs the reader's catalog queries on them and compares
 * the assembled schema with the expected tables, columns, keys and indexes. The exec helper closes
 * its connection before returning, so readSchema finds finished content when it opens the file
 * read-only. One test passes hand-made rows straight to assemble, to reach shapes that SQLite
 * itself would not deliver. The last tests pin the hash behind a table's oid and the tag computed
 * from a schema's content.
 */
#include "TolvanDaemon/database/SQLiteSchema.h"

#include <sqlite3.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "TolvanDaemon/database/SchemaETag.h"
#include "TolvanDaemon/database/TableOID.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// Returns void because ASSERT_EQ may only stand in such a function. A failed open ends the helper
// at once; a failed statement is reported with SQLite's message and the clean-up below still runs.
void exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Reads every value as text and SQL NULL as nullopt, the row shape the catalog takes. If the
// prepare fails, the statement stays null, stepping it does not give SQLITE_ROW, and the result is
// empty beside the reported failure.
std::vector<QueryResult::Row> rowsOf(sqlite3* db, const std::string& sql) {
    std::vector<QueryResult::Row> rows;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QueryResult::Row row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // The pointer belongs to the statement and is good only until the next step, so the
            // text is copied into the row. Null is kept apart from empty text: a column without a
            // default is not one whose default is empty.
            const auto* text = sqlite3_column_text(statement, i);
            row.push_back(text ? std::optional<std::string>(reinterpret_cast<const char*>(text)) : std::nullopt);
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}

DBSchema readSchema(const fs::path& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    SQLiteSchema::Catalog catalog;
    catalog.tables = rowsOf(db, SQLiteSchema::kTablesQuery);
    catalog.columns = rowsOf(db, SQLiteSchema::kColumnsQuery);
    catalog.foreignKeys = rowsOf(db, SQLiteSchema::kForeignKeysQuery);
    catalog.indexes = rowsOf(db, SQLiteSchema::kIndexesQuery);
    // SQLite creates its statistics table only when analyze runs. Asking for its presence first
    // keeps rowsOf from reporting a failed prepare on a file that was never analyzed.
    if (!rowsOf(db, SQLiteSchema::kStatisticsPresentQuery).empty())
        catalog.statistics = rowsOf(db, SQLiteSchema::kStatisticsQuery);
    sqlite3_close(db);
    return SQLiteSchema::assemble(catalog);
}

// The tables cover one case each or several: b uses autoincrement, which makes SQLite add a table
// of its own; a lists its key as y, x against the column order; c refers to a composite key, an
// implied key, a named column and a missing table; g mixes virtual and stored generated columns
// with plain ones.
const char* const kFixture = R"(
create table b(id integer primary key autoincrement, name TEXT not null default 'x', note);
create table a(x, y, z, primary key (y, x), unique (z));
create view v as select id, name from b;
create table p(k1, k2, primary key (k1, k2));
create table c(
  id integer primary key,
  a int references b,
  p1, p2,
  q int references missing,
  r int references b(name),
  foreign key (p1, p2) references p);
create index c_a on c(a desc, id);
create unique index c_partial on c(q) where q is not null;
create index c_expr on c(a + 1);
create table w(k text primary key, v blob) without rowid;
create table g(n int, doubled int generated always as (n * 2) virtual, stored text as (n || '!') stored, after_g);
insert into b(name) values ('one');
)";

DBColumn column(std::string name, std::string type, bool nullable, std::optional<std::string> dflt, std::int64_t number) {
    return DBColumn{std::move(name), std::move(type), nullable, std::move(dflt), number};
}

// The reference points into the given schema, so the schema must be a named object that outlives
// it. A missing table fails the expectation and yields a static empty table, which lets the caller
// go on without following a null pointer.
const DBTable& tableNamed(const DBSchema& schema, const std::string& name) {
    const DBTable* table = schema.table("main", name);
    EXPECT_NE(table, nullptr) << name;
    static const DBTable kNone;
    return table ? *table : kNone;
}

// GoogleTest makes a new object for each test, so each one starts from its own folder and a newly
// built file and may alter it freely.
class SQLiteSchemaTest : public ::testing::Test {
protected:
    void SetUp() override { exec(file_, kFixture); }
    testing::TempDir dir_;
    // Must be declared after dir_, since its initializer reads dir_ and members are initialized in
    // declaration order.
    fs::path file_ = dir_ / "fixture.db";
};

TEST_F(SQLiteSchemaTest, TablesAndViewsInNameOrderWithoutSQLiteOwnTables) {
    // Adds the statistics table to the file, next to the sequence table that autoincrement
    // brought. Neither may show up in the names below.
    exec(file_, "analyze");
    const DBSchema schema = readSchema(file_);
    EXPECT_EQ(schema.kind, DBKind::sqlite());
    EXPECT_FALSE(schema.serverAccess.has_value());
    std::vector<std::string> names;
    for (const DBTable& t : schema.tables) {
        names.push_back(t.name);
        EXPECT_EQ(t.schema, "main");
        EXPECT_EQ(t.oid, tableOID("main", t.name));
        EXPECT_EQ(t.kind, t.name == "v" ? DBTable::Kind::View : DBTable::Kind::Table) << t.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "g", "p", "v", "w"}));
}

TEST_F(SQLiteSchemaTest, ColumnsAndPrimaryKeys) {
    const DBSchema schema = readSchema(file_);
    const DBTable& b = tableNamed(schema, "b");
    // The type comes back in lower case (TEXT gives text) and is empty when none was declared. The
    // default is SQL text, so its quotes stay. The id counts as nullable because SQLite reports
    // not null only where it was written, even for an integer primary key.
    EXPECT_EQ(b.columns, (std::vector<DBColumn>{column("id", "integer", true, std::nullopt, 1),
                                                column("name", "text", false, "'x'", 2),
                                                column("note", "", true, std::nullopt, 3)}));
    EXPECT_EQ(b.primaryKey, (std::vector<std::string>{"id"}));
    // The key follows the order in its declaration, y then x, not the order of the columns.
    EXPECT_EQ(tableNamed(schema, "a").primaryKey, (std::vector<std::string>{"y", "x"}));
    EXPECT_EQ(tableNamed(schema, "v").columns.size(), 2u);
    EXPECT_TRUE(tableNamed(schema, "v").primaryKey.empty());
    // Generated columns are computed, never written: the table's columns
    // leave them out and number the others in order.
    EXPECT_EQ(tableNamed(schema, "g").columns,
              (std::vector<DBColumn>{column("n", "int", true, std::nullopt, 1),
                                     column("after_g", "", true, std::nullopt, 2)}));
    const DBTable& w = tableNamed(schema, "w");
    EXPECT_EQ(w.primaryKey, (std::vector<std::string>{"k"}));
    EXPECT_EQ(w.columns.at(0), column("k", "text", false, std::nullopt, 1));  // without rowid: not null
}

// Each name is the table, _fk and SQLite's number. The pair (p1, p2) was written last and so
// becomes c_fk0, while a was written first and becomes c_fk3. Where the declaration names no
// parent columns, they come from the parent's primary key: k1, k2 for p and id for b. The missing
// parent has no key to look up, which leaves one empty name.
TEST_F(SQLiteSchemaTest, ForeignKeys) {
    const DBSchema schema = readSchema(file_);
    const DBTable& c = tableNamed(schema, "c");
    const auto fk = [](std::string name, std::vector<std::string> cols, std::string table,
                       std::vector<std::string> refs) {
        return DBForeignKey{std::move(name), std::move(cols), "main", std::move(table), std::move(refs)};
    };
    // SQLite numbers a table's foreign keys from the last one written.
    EXPECT_EQ(c.foreignKeys, (std::vector<DBForeignKey>{
                                 fk("c_fk0", {"p1", "p2"}, "p", {"k1", "k2"}),
                                 fk("c_fk1", {"r"}, "b", {"name"}),
                                 fk("c_fk2", {"q"}, "missing", {""}),
                                 fk("c_fk3", {"a"}, "b", {"id"}),
                             }));
}

TEST_F(SQLiteSchemaTest, Indexes) {
    const DBSchema schema = readSchema(file_);
    const auto index = [](std::string name, std::vector<std::string> cols, bool unique, bool primary,
                          std::string definition) {
        return DBIndex{std::move(name), std::move(cols), unique, primary, std::move(definition)};
    };
    // SQLite keeps no SQL text for the indexes it makes itself, so their definitions are put
    // together from the constraint kind and the columns.
    EXPECT_EQ(tableNamed(schema, "a").indexes,
              (std::vector<DBIndex>{index("sqlite_autoindex_a_1", {"y", "x"}, true, true, "PRIMARY KEY (y, x)"),
                                    index("sqlite_autoindex_a_2", {"z"}, true, false, "UNIQUE (z)")}));
    // SQLite stores the opening words in capitals and the rest as written, hence the mixed case.
    // An expression has no column name, so c_expr lists no columns, and a descending order shows
    // only in the definition.
    EXPECT_EQ(tableNamed(schema, "c").indexes,
              (std::vector<DBIndex>{index("c_a", {"a", "id"}, false, false, "CREATE INDEX c_a on c(a desc, id)"),
                                    index("c_expr", {}, false, false, "CREATE INDEX c_expr on c(a + 1)"),
                                    index("c_partial", {"q"}, true, false,
                                          "CREATE UNIQUE INDEX c_partial on c(q) where q is not null")}));
    EXPECT_EQ(tableNamed(schema, "w").indexes,
              (std::vector<DBIndex>{index("sqlite_autoindex_w_1", {"k"}, true, true, "PRIMARY KEY (k)")}));
    EXPECT_TRUE(tableNamed(schema, "b").indexes.empty());  // an integer primary key is the rowid
}

TEST_F(SQLiteSchemaTest, EstimatesOnlyAfterAnalyze) {
    // The loop's range is a member of a temporary schema; binding a reference to it keeps the
    // whole schema alive until the loop ends.
    for (const DBTable& t : readSchema(file_).tables) EXPECT_FALSE(t.estimatedRows.has_value()) << t.name;
    exec(file_, "insert into c(id, a) values (1, 1), (2, 1), (3, 1); analyze");
    const DBSchema schema = readSchema(file_);
    EXPECT_EQ(tableNamed(schema, "c").estimatedRows, 3);
    EXPECT_EQ(tableNamed(schema, "a").estimatedRows, std::nullopt);  // empty tables get no statistics rows
}

TEST(SQLiteSchemaAssembly, SkipsMalformedRowsAndMarksPartialIndexes) {
    SQLiteSchema::Catalog catalog;
    // The nameless row is dropped, while the one that stops after its name still makes table u, so
    // two tables come out.
    catalog.tables = {{"t", "table"}, {std::nullopt, "table"}, {"u"}};
    // Only a and b survive: c has a last field that is not a number, gone is no known table, and
    // the final row has no column name. The sixth field is the place in the primary key, 1 for b
    // and 2 for a, which gives the key b, a.
    catalog.columns = {{"t", "a", "INT", "0", std::nullopt, "2", "0"},
                       {"t", "b", std::nullopt, "1", "5", "1", "1"},
                       {"t", "c", "x", "0", std::nullopt, "0", "+x"},
                       {"gone", "a", "int", "0", std::nullopt, "0", "0"},
                       {"t", std::nullopt, "int", "0", std::nullopt, "0", "2"}};
    // Rows with the same index name are gathered into one index. The middle row of j has no column
    // name and is passed over, leaving a and b; the row without an index name is dropped.
    catalog.indexes = {{"t", "i", "0", "c", "1", "a", "CREATE INDEX i ON t(a) WHERE a > 0"},
                       {"t", "j", "0", "c", "1", "a", std::nullopt},
                       {"t", "j", "0", "c", "1", std::nullopt, std::nullopt},
                       {"t", "j", "0", "c", "1", "b", std::nullopt},
                       {"t", std::nullopt, "1", "c", "0", "a", std::nullopt}};
    catalog.statistics = {{"t", "10 2"}, {"t", " 30 1"}, {"t", "x 1"}, {"u", std::nullopt}, {"u", "-4 1"}};
    const DBSchema schema = SQLiteSchema::assemble(catalog);
    ASSERT_EQ(schema.tables.size(), 2u);
    const DBTable& t = schema.tables[0];
    EXPECT_EQ(t.columns, (std::vector<DBColumn>{column("a", "int", true, std::nullopt, 1),
                                                column("b", "", false, "5", 2)}));
    EXPECT_EQ(t.primaryKey, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(t.estimatedRows, 30);
    // Table u has only a null and a negative count, and the negative one becomes 0 rather than
    // leaving the estimate unset.
    EXPECT_EQ(schema.tables[1].estimatedRows, 0);
    ASSERT_EQ(t.indexes.size(), 2u);
    EXPECT_EQ(t.indexes[0].definition, "CREATE INDEX i ON t(a) WHERE a > 0");
    EXPECT_EQ(t.indexes[1].columns, (std::vector<std::string>{"a", "b"}));
    // No SQL text came with j, so its condition is unknown: the definition is built from the
    // columns, and the ellipsis after WHERE stands for the part that cannot be told.
    EXPECT_EQ(t.indexes[1].definition, "UNIQUE (a, b) WHERE \xE2\x80\xA6");
}

TEST(TableOID, IsFnv1aOfSchemaDotTable) {
    EXPECT_EQ(tableOID("", ""), 0x2b0c98f1u);       // FNV-1a of "."
    EXPECT_EQ(tableOID("main", "t"), 0x7d7e9852u);  // of "main.t"
    // The dot is hashed too: the first pair gives main.t, the second main.t. with a dot at the
    // end, so the two differ.
    EXPECT_NE(tableOID("main", "t"), tableOID("main.t", ""));
}

TEST_F(SQLiteSchemaTest, TagFollowsContentNotBuildOrder) {
    const std::string first = schemaETag(readSchema(file_));
    EXPECT_EQ(schemaETag(readSchema(file_)), first);
    EXPECT_EQ(first.front(), '"');
    EXPECT_EQ(first.back(), '"');
    // The search starts after the opening quote, and the first character that is not a lower-case
    // hex digit must be the closing quote. That proves there is nothing but hex digits in between.
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef", 1), first.size() - 1);
    exec(file_, "alter table b add column extra");
    EXPECT_NE(schemaETag(readSchema(file_)), first);

    DBSchema schema;
    EXPECT_EQ(schemaETag(schema), "\"74bf1855c9a89148\"");  // of {"tables":[]}
    // An empty access list is not the same content as no list at all, so the tag has to change.
    schema.serverAccess = std::vector<std::string>{};
    EXPECT_NE(schemaETag(schema), "\"74bf1855c9a89148\"");
}

}  // namespace
}  // namespace tolvan
