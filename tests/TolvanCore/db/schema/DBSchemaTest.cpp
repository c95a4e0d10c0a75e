/*
 * Pins the JSON form of the schema records and the lookups built on top of them. The coding tests
 * encode a value, then compare the text or decode it again and let operator== notice a lost field.
 * The lookup tests build small schemas by hand and search them by name, oid or column. The last
 * test sends result columns through a schema to have their foreign key references filled in.
 */
#include "TolvanCore/db/schema/DBSchema.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// The values follow the member order: schema, name, kind, estimatedRows, columns, primaryKey,
// foreignKeys, oid. indexes is not given here and stays empty, as the golden text below shows.
DBTable usersTable() {
    return DBTable{"public",
                   "users",
                   DBTable::Kind::View,
                   42,
                   {DBColumn{"id", "bigint", false, "nextval('x')", 1}, DBColumn{"name", "text", true, {}, {}}},
                   {"id"},
                   {},
                   16384u};
}

TEST(DBSchemaCoding, RoundTrips) {
    // The rows vary which optional parts are set. The third leaves estimatedRows and oid unset and
    // uses a kind outside the known names, so "duckdb" has to survive the trip as text.
    const DBSchema cases[] = {
        {},
        {{usersTable()}, std::vector<std::string>{"read"}, DBKind::postgres()},
        {{DBTable{"main", "t", DBTable::Kind::MaterializedView, {}, {}, {}, {}}}, {}, DBKind::unknown("duckdb")},
        {{}, {}, DBKind::mariadb()},
    };
    for (const auto& c : cases) {
        const std::string text = encodeJson(c);
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeJson<DBSchema>(text), c);
    }
}

TEST(DBSchemaCoding, GoldenText) {
    const DBSchema schema{{usersTable()}, std::nullopt, DBKind::sqlite()};
    // Keys come out in alphabetical order. Unset optionals are left out, such as defaultValue and
    // number of the "name" column, while empty lists are still written as [].
    EXPECT_EQ(
        encodeJson(schema),
        R"j({"kind":"sqlite","tables":[{"columns":[{"defaultValue":"nextval('x')","name":"id","nullable":false,)j"
        R"j("number":1,"type":"bigint"},{"name":"name","nullable":true,"type":"text"}],"estimatedRows":42,"foreignKeys":[],)j"
        R"j("indexes":[],"kind":"view","name":"users","oid":16384,"primaryKey":["id"],"schema":"public"}]})j");
}

TEST(DBKindCoding, KnownAndUnknownNames) {
    // Names match case-sensitively: "Postgres" is not postgres() but an unknown kind that keeps
    // its spelling. The empty name is an unknown kind too, not an error.
    const struct {
        const char* name;
        DBKind kind;
    } cases[] = {
        {"postgres", DBKind::postgres()},
        {"sqlite", DBKind::sqlite()},
        {"mysql", DBKind::mysql()},
        {"mariadb", DBKind::mariadb()},
        {"Postgres", DBKind::unknown("Postgres")},
        {"", DBKind::unknown("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DBKind::parse(c.name), c.kind);
        EXPECT_EQ(decodeJson<DBKind>(encodeJson(c.kind)), c.kind);
    }
    // Tolerance covers unknown strings only; a number in place of the name is a decoding error.
    EXPECT_THROW(decodeJson<DBKind>("3"), DecodeError);
}

TEST(DBTableCoding, IndexesAndTolerantKind) {
    DBTable t{"public", "t", DBTable::Kind::PartitionedTable, {}, {}, {}, {}};
    // The second index is default-built, so the round trip also covers empty names, columns and
    // definitions.
    t.indexes = {DBIndex{"t_pkey", {"id"}, true, true, "CREATE UNIQUE INDEX t_pkey ON t (id)"}, DBIndex{}};
    EXPECT_EQ(decodeJson<DBTable>(encodeJson(t)), t);
    EXPECT_EQ(
        encodeJson(t.indexes[0]),
        R"j({"columns":["id"],"definition":"CREATE UNIQUE INDEX t_pkey ON t (id)","name":"t_pkey","primary":true,)j"
        R"j("unique":true})j");
    // Only "definition" is absent here, and that is enough to refuse the index.
    EXPECT_THROW(decodeJson<DBIndex>(R"({"name":"i","columns":[],"unique":true,"primary":false})"), DecodeError);

    // An unknown kind name reads as a plain Table and a null index list as an empty one, so
    // neither makes the whole table unreadable.
    const auto old = decodeJson<DBTable>(
        R"({"schema":"s","name":"t","kind":"hypertable","columns":[],"primaryKey":[],"foreignKeys":[],"indexes":null})");
    EXPECT_EQ(old.kind, DBTable::Kind::Table);
    EXPECT_TRUE(old.indexes.empty());
    EXPECT_THROW(
        decodeJson<DBTable>(R"({"schema":"s","name":"t","kind":1,"columns":[],"primaryKey":[],"foreignKeys":[]})"),
        DecodeError);
    EXPECT_EQ(dbTableKindFromRaw("materializedView"), DBTable::Kind::MaterializedView);
    // The raw lookup reports an unknown name as nothing; the fallback to Table is added by the
    // decoding above.
    EXPECT_EQ(dbTableKindFromRaw("hypertable"), std::nullopt);
    EXPECT_EQ(t.id(), "public.t");
}

TEST(DBTable, ForeignKeyOfAColumn) {
    // The column list is empty on purpose of the lookup: foreignKey() works from the keys' own
    // column names. The two-column key "pair" comes first but is passed over, because it does not
    // belong to one column alone.
    DBTable t{
        "public",
        "orders",
        DBTable::Kind::Table,
        {},
        {},
        {},
        {DBForeignKey{"pair", {"a", "b"}, "public", "p", {"x", "y"}},
         DBForeignKey{"a_fk", {"a"}, "crm", "accounts", {"id", "ignored"}},
         DBForeignKey{"b_none", {"b"}, "public", "u", {}}, DBForeignKey{"b_later", {"b"}, "public", "v", {"id"}}}};
    // "a" is answered by a_fk, not by "pair", and takes the first referenced column, "id", leaving
    // "ignored" unused.
    EXPECT_EQ(t.foreignKey("a"), (QueryResult::ForeignKey{"crm", "accounts", "id"}));
    EXPECT_EQ(t.foreignKey("b"), std::nullopt);  // the first key decides, though it names no column
    EXPECT_EQ(t.foreignKey("c"), std::nullopt);
    EXPECT_EQ(t.foreignKey("A"), std::nullopt);
}

TEST(DBSchema, Lookups) {
    DBTable users{"public", "users", DBTable::Kind::Table, {}, {DBColumn{"Email", "text", true, {}, 2}}, {}, {}};
    // This copy has no oid and sits in another schema, so it must not be mistaken for
    // public.orders in the search by oid.
    DBTable noOid{"app", "orders", DBTable::Kind::Table, {}, {DBColumn{"id", "int"}}, {}, {}};
    DBTable orders = noOid;
    orders.schema = "public";
    orders.oid = 7;
    DBTable withOrdersColumn{"public", "log", DBTable::Kind::Table, {}, {DBColumn{"orders", "int"}}, {}, {}};
    withOrdersColumn.oid = 7;  // a second table with the same oid is never reached
    const DBSchema schema{{users, noOid, orders, withOrdersColumn}, std::vector<std::string>{}, DBKind::unknown("x")};

    ASSERT_NE(schema.table("public", "users"), nullptr);
    EXPECT_EQ(schema.table("public", "Users"), nullptr);
    // The search passes over the two tables without an oid and stops at public.orders, the first
    // one carrying 7.
    ASSERT_NE(schema.table(7), nullptr);
    EXPECT_EQ(schema.table(7)->schema, "public");
    EXPECT_EQ(schema.table(8), nullptr);
    // An unknown kind and an absent one both fall back to the Postgres dialect.
    EXPECT_EQ(schema.dialect(), SQLDialect::Family::Postgres);
    EXPECT_EQ(DBSchema{}.dialect(), SQLDialect::Family::Postgres);
    EXPECT_EQ((DBSchema{{}, std::nullopt, DBKind::mariadb()}.dialect()), SQLDialect::Family::Mariadb);
    // An empty privilege list and an absent one both mean no server access.
    EXPECT_FALSE(schema.hasServerAccess());
    EXPECT_FALSE(DBSchema{}.hasServerAccess());
    EXPECT_TRUE((DBSchema{{}, std::vector<std::string>{"superuser"}, std::nullopt}.hasServerAccess()));

    // Names are stored in lower case, so the column "Email" is found as "email" and not under its
    // own spelling.
    const auto kinds = schema.identifierKinds();
    EXPECT_EQ(kinds.at("email"), SyntaxToken::Kind::Attribute);
    EXPECT_EQ(kinds.at("orders"), SyntaxToken::Kind::Type);  // a table and a column of that name
    EXPECT_EQ(kinds.at("id"), SyntaxToken::Kind::Attribute);
    EXPECT_EQ(kinds.count("Email"), 0u);
}

TEST(DBSchema, FillsReferencesOfResultColumns) {
    DBTable orders{"public",
                   "orders",
                   DBTable::Kind::Table,
                   {},
                   {DBColumn{"id", "int", false, {}, 1}, DBColumn{"customer_id", "int", true, {}, 2}},
                   {"id"},
                   {DBForeignKey{"fk", {"customer_id"}, "public", "customers", {"id"}}}};
    // The oid ties result columns to this table: source table 100 with column number 2 leads to
    // customer_id.
    orders.oid = 100;
    const DBSchema schema{{orders}, std::nullopt, std::nullopt};
    const QueryResult::ForeignKey kept{"x", "y", "z"};
    // The first row is named "customer", not "customer_id", so the match has to go by table oid
    // and column number rather than by name.
    const std::vector<QueryResult::Column> columns = {
        {"customer", "int", std::nullopt, 100u, 2},      // filled
        {"id", "int", std::nullopt, 100u, 1},            // no key on it
        {"c", "int", kept, 100u, 2},                     // present reference kept
        {"expr", "int", std::nullopt, std::nullopt, 2},  // no source table
        {"other", "int", std::nullopt, 101u, 2},         // table not loaded
        {"gone", "int", std::nullopt, 100u, 9},          // column not loaded
    };
    const auto filled = schema.withReferences(columns);
    ASSERT_EQ(filled.size(), columns.size());
    EXPECT_EQ(filled[0].references, (QueryResult::ForeignKey{"public", "customers", "id"}));
    EXPECT_EQ(filled[0].name, "customer");
    // Starts at 1 because row 0 is the one that changes; the others must come back equal in each
    // field that operator== compares.
    for (std::size_t i = 1; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i].name);
        EXPECT_EQ(filled[i], columns[i]);
    }
}

}  // namespace
}  // namespace tolvan
