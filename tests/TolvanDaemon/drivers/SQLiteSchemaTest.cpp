/*
 * Checks how a SQLite file is turned into a DBSchema. The fixture class writes a small database
 * into a temporary directory, readSchema opens it through the standard driver and reads it, and
 * the tests compare the tables, columns, keys and indexes with literal values. One test skips the
 * file and hands SQLiteSchema::assemble a hand-built catalog, so that malformed rows can be tried
 * too. The others cover what the driver opens for each access level, the numbers that tie result
 * columns to schema tables, and the tag computed from a schema.
 */
#include "TolvanDaemon/drivers/SQLiteSchema.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "TolvanCore/db/DBTarget.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/DBDrivers.h"
#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/database/SchemaETag.h"
#include "TolvanDaemon/drivers/SQLiteSession.h"
#include "TolvanDaemon/drivers/TableOID.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// The file path travels in connection.database. Access defaults to read-only, so a test that wants
// a writable file has to ask for it.
DBTarget targetFor(const fs::path& file, DBAccess access = DBAccess::ReadOnly) {
    DBTarget target;
    target.connection.id = "fixture";
    target.connection.kind = DBKind::sqlite();
    target.connection.database = file.string();
    target.connection.access = access;
    return target;
}

// Every call opens a session of its own, so a change made to the file between two calls shows in
// the second result. The returned schema stays usable after the session is closed.
DBSchema readSchema(const fs::path& file) {
    const auto driver = standardDBDrivers().driver(DBKind::sqlite());
    const auto session = driver->open(targetFor(file));
    DBSchema schema = driver->schema().read(*session);
    session->close();
    return schema;
}

// Tables carry awkward cases on purpose: a has a primary key in another order than its columns, c
// has foreign keys with and without named target columns and one to a table that does not exist, w
// has no rowid, g has generated columns. The tests spell out names, order and numbers taken from
// this text, so adding a table, key or index here changes their expected values.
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

DBColumn column(std::string name, std::string type, bool nullable, std::optional<std::string> dflt,
                std::int64_t number) {
    return DBColumn{std::move(name), std::move(type), nullable, std::move(dflt), number};
}

// The result points into the given schema, so the schema must be a variable that outlives it, not
// a temporary. A missing table is recorded as a failure but does not stop the test; the static
// empty table gives the caller something valid to look at instead of a null pointer.
const DBTable& tableNamed(const DBSchema& schema, const std::string& name) {
    const DBTable* table = schema.table("main", name);
    EXPECT_NE(table, nullptr) << name;
    static const DBTable kNone;
    return table ? *table : kNone;
}

class SQLiteSchemaTest : public ::testing::Test {
protected:
    void SetUp() override { testing::execSQLite(file_, kFixture); }
    testing::TempDir dir_;
    // Built from dir_, so it has to stay declared after it: members are initialised in declaration
    // order. GoogleTest makes a new fixture object for each test, so no test sees another one's
    // changes.
    fs::path file_ = dir_ / "fixture.db";
};

TEST_F(SQLiteSchemaTest, TablesAndViewsInNameOrderWithoutSQLiteOwnTables) {
    // Makes SQLite add its sqlite_stat1 table. The autoincrement in b has already brought in
    // sqlite_sequence. Neither may turn up in the list of names below, where the view v is sorted
    // in among the tables.
    testing::execSQLite(file_, "analyze");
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
    // The declared TEXT comes back as text in lower case, and the default keeps its quotes because
    // it is SQL, not a value. The key column id counts as nullable: SQLite reports not null only
    // where it was declared, except in tables without rowid.
    EXPECT_EQ(b.columns, (std::vector<DBColumn>{column("id", "integer", true, std::nullopt, 1),
                                                column("name", "text", false, "'x'", 2),
                                                column("note", "", true, std::nullopt, 3)}));
    EXPECT_EQ(b.primaryKey, (std::vector<std::string>{"id"}));
    // The key lists its columns in the order of the key clause, y before x, though the table
    // declares x first.
    EXPECT_EQ(tableNamed(schema, "a").primaryKey, (std::vector<std::string>{"y", "x"}));
    EXPECT_EQ(tableNamed(schema, "v").columns.size(), 2u);
    EXPECT_TRUE(tableNamed(schema, "v").primaryKey.empty());
    // Generated columns are computed, never written: the table's columns
    // leave them out and number the others in order.
    EXPECT_EQ(tableNamed(schema, "g").columns, (std::vector<DBColumn>{column("n", "int", true, std::nullopt, 1),
                                                                      column("after_g", "", true, std::nullopt, 2)}));
    const DBTable& w = tableNamed(schema, "w");
    EXPECT_EQ(w.primaryKey, (std::vector<std::string>{"k"}));
    EXPECT_EQ(w.columns.at(0), column("k", "text", false, std::nullopt, 1));  // without rowid: not null
}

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
    // Automatic indexes have no SQL text in SQLite's catalog, so their definition is put together
    // from their columns and from whether they serve the primary key.
    EXPECT_EQ(tableNamed(schema, "a").indexes,
              (std::vector<DBIndex>{index("sqlite_autoindex_a_1", {"y", "x"}, true, true, "PRIMARY KEY (y, x)"),
                                    index("sqlite_autoindex_a_2", {"z"}, true, false, "UNIQUE (z)")}));
    // Expected in name order, so c_expr comes before c_partial although it was created later. The
    // column list drops the desc of c_a and is empty for the expression index; the definition
    // keeps both. SQLite itself rewrites the opening words in upper case and leaves the rest as
    // typed.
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
    // Looping over a member of the returned temporary is fine: the reference the loop binds keeps
    // the whole schema alive until the loop ends. Through a function that returns a reference it
    // would not.
    for (const DBTable& t : readSchema(file_).tables) EXPECT_FALSE(t.estimatedRows.has_value()) << t.name;
    testing::execSQLite(file_, "insert into c(id, a) values (1, 1), (2, 1), (3, 1); analyze");
    const DBSchema schema = readSchema(file_);
    EXPECT_EQ(tableNamed(schema, "c").estimatedRows, 3);
    EXPECT_EQ(tableNamed(schema, "a").estimatedRows, std::nullopt);  // empty tables get no statistics rows
}

TEST(SQLiteSchemaAssembly, SkipsMalformedRowsAndMarksPartialIndexes) {
    SQLiteSchema::Catalog catalog;
    // The row without a name is dropped, while u is kept although its second cell is absent. That
    // leaves two tables.
    catalog.tables = {{"t", "table"}, {std::nullopt, "table"}, {"u"}};
    // The sixth cell is the place in the primary key: b has 1 and a has 2, so the key reads b, a.
    // Column c falls out for its unreadable last cell, the row of the unknown table gone for its
    // table, and the last row for its null name.
    catalog.columns = {{"t", "a", "INT", "0", std::nullopt, "2", "0"},
                       {"t", "b", std::nullopt, "1", "5", "1", "1"},
                       {"t", "c", "x", "0", std::nullopt, "0", "+x"},
                       {"gone", "a", "int", "0", std::nullopt, "0", "0"},
                       {"t", std::nullopt, "int", "0", std::nullopt, "0", "2"}};
    // One row stands for one index column, so the rows of j are gathered into one index over a and
    // b, passing over the null column. With no SQL text, j can only show that it is partial, not
    // its condition, hence the ellipsis in the expected definition.
    catalog.indexes = {{"t", "i", "0", "c", "1", "a", "CREATE INDEX i ON t(a) WHERE a > 0"},
                       {"t", "j", "0", "c", "1", "a", std::nullopt},
                       {"t", "j", "0", "c", "1", std::nullopt, std::nullopt},
                       {"t", "j", "0", "c", "1", "b", std::nullopt},
                       {"t", std::nullopt, "1", "c", "0", "a", std::nullopt}};
    // The first number of each text is the row count. For t, 10 and 30 can be read and x cannot,
    // and the estimate is 30. For u there are a null and -4, and the estimate is 0, not a negative
    // number.
    catalog.statistics = {{"t", "10 2"}, {"t", " 30 1"}, {"t", "x 1"}, {"u", std::nullopt}, {"u", "-4 1"}};
    const DBSchema schema = SQLiteSchema::assemble(catalog);
    ASSERT_EQ(schema.tables.size(), 2u);
    const DBTable& t = schema.tables[0];
    EXPECT_EQ(t.columns,
              (std::vector<DBColumn>{column("a", "int", true, std::nullopt, 1), column("b", "", false, "5", 2)}));
    EXPECT_EQ(t.primaryKey, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(t.estimatedRows, 30);
    EXPECT_EQ(schema.tables[1].estimatedRows, 0);
    ASSERT_EQ(t.indexes.size(), 2u);
    EXPECT_EQ(t.indexes[0].definition, "CREATE INDEX i ON t(a) WHERE a > 0");
    EXPECT_EQ(t.indexes[1].columns, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(t.indexes[1].definition, "UNIQUE (a, b) WHERE \xE2\x80\xA6");
}

TEST_F(SQLiteSchemaTest, DriverOpensByAccessAndReaderHasNoRights) {
    const auto driver = standardDBDrivers().driver(DBKind::sqlite());
    EXPECT_EQ(driver->dialect(), SQLDialect::sqlite);
    const struct Case {
        // Only ReadOnly access opens the file read-only. Under Preview the autocommit insert below
        // succeeds, so there it is the mode of the run, not the access, that has to hold back a
        // write.
        DBAccess access;
        bool readOnlyFile;
    } cases[] = {{DBAccess::ReadOnly, true}, {DBAccess::Preview, false}, {DBAccess::Direct, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.access));
        DBTarget target = targetFor(file_, c.access);
        // Neither value means anything to a SQLite file; the open must succeed in spite of them.
        target.password = "ignored";
        target.connection.host = "ignored";
        const auto session = std::dynamic_pointer_cast<SQLiteSession>(driver->open(target));
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->isReadOnlyFile(), c.readOnlyFile);
        EXPECT_TRUE(driver->schema().serverAccess(*session).empty());
        // A read-only file stays read-only even in a run that may write.
        QueryEvents events = session->run("insert into b(name) values ('w')", {}, std::nullopt, 500,
                                          std::chrono::seconds(5), QueryMode::autocommit(), std::nullopt);
        bool failed = false;
        try {
            // An error of the statement arrives through next(), not through run(), so the stream
            // is read to its end inside the try block.
            while (events.next()) {}
        } catch (const DBError& e) {
            failed = true;
            EXPECT_EQ(e.sqlstate, "25006");
        }
        EXPECT_EQ(failed, c.readOnlyFile);
    }
    EXPECT_EQ(driver->schema().refusal("delete from b", {"SUPER"}), std::nullopt);
}

TEST_F(SQLiteSchemaTest, ColumnSourcesMatchTableNumbers) {
    const DBSchema schema = readSchema(file_);
    const auto session = standardDBDrivers().driver(DBKind::sqlite())->open(targetFor(file_));
    // Selected in another order than declared, so a number that was merely the position in the
    // result would be caught: note must report 3 and name 2.
    const auto columns = session->fetch("select note, name from b", {}, std::chrono::seconds(5)).first.columns;
    const DBTable& b = tableNamed(schema, "b");
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].sourceTable, b.oid);
    EXPECT_EQ(columns[0].sourceColumn, b.columns.at(2).number);
    EXPECT_EQ(columns[1].sourceColumn, b.columns.at(1).number);
}

TEST_F(SQLiteSchemaTest, FailingQueryFailsTheRead) {
    const auto driver = standardDBDrivers().driver(DBKind::sqlite());
    const auto session = driver->open(targetFor(file_));
    session->close();
    // A read that cannot query must throw; an empty schema would look like a database without
    // tables.
    EXPECT_THROW(driver->schema().read(*session), DBError);
}

TEST(TableOID, IsFnv1aOfSchemaDotTable) {
    EXPECT_EQ(tableOID("", ""), 0x2b0c98f1u);       // FNV-1a of "."
    EXPECT_EQ(tableOID("main", "t"), 0x7d7e9852u);  // of "main.t"
    // The first hashes "main.t" and the second "main.t." with its closing dot, so moving the dot
    // between the two names gives another number.
    EXPECT_NE(tableOID("main", "t"), tableOID("main.t", ""));
}

TEST_F(SQLiteSchemaTest, TagFollowsContentNotBuildOrder) {
    const std::string first = schemaETag(readSchema(file_));
    EXPECT_EQ(schemaETag(readSchema(file_)), first);
    EXPECT_EQ(first.front(), '"');
    EXPECT_EQ(first.back(), '"');
    // From position 1 on, the first character that is not a lower-case hex digit must be the
    // closing quote. For a tag of 16 digits that is index 17 of 18 characters.
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef", 1), first.size() - 1);
    testing::execSQLite(file_, "alter table b add column extra");
    EXPECT_NE(schemaETag(readSchema(file_)), first);

    DBSchema schema;
    EXPECT_EQ(schemaETag(schema), "\"74bf1855c9a89148\"");  // of {"tables":[]}
    // An empty access list is not the same as no list: the first says the rights were read and
    // there are none, so the tag has to differ.
    schema.serverAccess = std::vector<std::string>{};
    EXPECT_NE(schemaETag(schema), "\"74bf1855c9a89148\"");
}

}  // namespace
}  // namespace tolvan
