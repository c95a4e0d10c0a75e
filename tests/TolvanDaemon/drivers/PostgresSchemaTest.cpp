/*
 * Tests how the PostgreSQL catalog becomes a DBSchema and how a login's server rights are read.
 * Two tests need a live server: each makes its own database, sets it up through a superuser
 * session, then asks the driver's schema reader and compares. The middle one feeds hand-written
 * catalog rows to PostgresSchema::assemble, which reaches damaged rows that a real server would
 * hardly return. The rights that serverAccess reads are passed on by the caller to refusal, so the
 * last test follows that path for several logins.
 */
#include "TolvanDaemon/drivers/PostgresSchema.h"

#include <gtest/gtest.h>

#include "TolvanDaemon/drivers/PostgresGuard.h"
#include "tests/TolvanDaemon/drivers/PostgresTestSupport.h"

namespace tolvan {
namespace {

using namespace pgtest;

// Gives a pointer into the schema's own table list, so it holds only while that schema lives
// unchanged. An id that is not listed gives null, which callers have to rule out before they
// dereference.
const DBTable* find(const DBSchema& schema, const std::string& qualified) {
    for (const DBTable& table : schema.tables)
        if (table.id() == qualified) return &table;
    return nullptr;
}

TEST(PostgresSchema, ReadsTheUserSchemas) {
    // The macro declares server and, when there is none, skips by returning, so it has to stand
    // directly in the test body before any use of server.
    TOLVAN_NEED_POSTGRES(server);
    freshDatabase(*server, "schemas");
    // A superuser session is needed because PostgreSQL lets no other role create a foreign data
    // wrapper.
    auto session = open(server->superTarget("schemas"));
    // The order matters: other.t must exist before the foreign key that refers to it, and the rows
    // of counted must be in before analyze records their number. Dropping the column gone leaves a
    // gap in the column numbers that is checked below.
    for (const char* sql : {
             "create schema other",
             "create table other.t(p int, q int, primary key (p, q))",
             "create table public.keys(a int, b int, x int, y int, primary key (b, a), "
             "constraint to_other foreign key (x, y) references other.t (p, q))",
             "create table public.cols(id int, gone int, name varchar(40) not null default 'n/a', "
             "seen timestamptz default now())",
             "alter table public.cols drop column gone",
             "create index cols_expr on public.cols (lower(name), id)",
             "create unique index cols_name on public.cols (name)",
             "create view public.v as select id from public.cols",
             "create materialized view public.mv as select 1 as one",
             "create table public.parted(k int) partition by range (k)",
             "create table public.part1 partition of public.parted for values from (0) to (10)",
             "create foreign data wrapper fdw",
             "create server far foreign data wrapper fdw",
             "create foreign table public.ft(a int) server far",
             "create sequence public.seq",
             "create type public.pair as (a int, b int)",
             "create table public.counted(n int)",
             "insert into public.counted select generate_series(1, 1200)",
             "analyze public.counted",
             "create temporary table scratch(a int)",
         })
        exec(*session, sql);

    const DBSchema schema = standardDBDrivers().driver(DBKind::postgres())->schema().read(*session);
    std::vector<std::string> ids;
    for (const DBTable& t : schema.tables) ids.push_back(t.id());
    // The list is ordered by schema and then name. The temporary table, the sequence and the
    // composite type were created too and must not appear.
    EXPECT_EQ(ids, (std::vector<std::string>{"other.t", "public.cols", "public.counted", "public.ft", "public.keys",
                                             "public.mv", "public.part1", "public.parted", "public.v"}));
    EXPECT_EQ(schema.kind, DBKind::postgres());
    // Reading the schema leaves the rights unset even for this superuser; they come from the
    // separate serverAccess call.
    EXPECT_EQ(schema.serverAccess, std::nullopt);

    // A partition such as part1 counts as a plain table; only its parent is marked as partitioned.
    const struct {
        std::string id;
        DBTable::Kind kind;
    } kinds[] = {
        {"public.cols", DBTable::Kind::Table},
        {"public.v", DBTable::Kind::View},
        {"public.mv", DBTable::Kind::MaterializedView},
        {"public.ft", DBTable::Kind::ForeignTable},
        {"public.parted", DBTable::Kind::PartitionedTable},
        {"public.part1", DBTable::Kind::Table},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.id);
        // Stops the test here, before the next line would dereference null.
        ASSERT_TRUE(find(schema, k.id));
        EXPECT_EQ(find(schema, k.id)->kind, k.kind);
    }

    const DBTable& cols = *find(schema, "public.cols");
    EXPECT_EQ(cols.estimatedRows, std::nullopt);  // never analysed
    EXPECT_EQ(find(schema, "public.counted")->estimatedRows, 1200);
    // The server chooses the oid at creation, so the expected value has to be asked for.
    const std::string oid = rowsOf(*session, "select 'public.cols'::regclass::oid")[0][0].value();
    EXPECT_EQ(cols.oid, static_cast<std::uint32_t>(std::stoul(oid)));
    // The last value is the server's column number, not the place in the list: gone was number 2,
    // so name stays 3 and seen stays 4. Defaults come back as the server prints them, with the
    // cast added.
    EXPECT_EQ(cols.columns, (std::vector<DBColumn>{
                                {"id", "integer", true, std::nullopt, 1},
                                {"name", "character varying(40)", false, "'n/a'::character varying", 3},
                                {"seen", "timestamp with time zone", true, "now()", 4},
                            }));
    ASSERT_EQ(cols.indexes.size(), 2u);
    EXPECT_EQ(cols.indexes[0].name, "cols_expr");
    // The index begins with lower(name), but an expression has no column name, so only id is
    // listed. The definition text still holds the whole key.
    EXPECT_EQ(cols.indexes[0].columns, (std::vector<std::string>{"id"}));
    EXPECT_EQ(cols.indexes[0].definition,
              "CREATE INDEX cols_expr ON public.cols USING btree (lower((name)::text), id)");
    EXPECT_FALSE(cols.indexes[0].unique);
    EXPECT_EQ(
        cols.indexes[1],
        (DBIndex{
            "cols_name", {"name"}, true, false, "CREATE UNIQUE INDEX cols_name ON public.cols USING btree (name)"}));

    const DBTable& keys = *find(schema, "public.keys");
    // The key was declared as (b, a), and that order must survive although the table lists a
    // first.
    EXPECT_EQ(keys.primaryKey, (std::vector<std::string>{"b", "a"}));
    // The two column lists match by position: x refers to p and y to q.
    EXPECT_EQ(keys.foreignKeys, (std::vector<DBForeignKey>{{"to_other", {"x", "y"}, "other", "t", {"p", "q"}}}));
    ASSERT_EQ(keys.indexes.size(), 1u);
    EXPECT_TRUE(keys.indexes[0].primary);
    EXPECT_EQ(keys.indexes[0].columns, (std::vector<std::string>{"b", "a"}));
}

TEST(PostgresSchema, AssemblySkipsIncompleteRows) {
    PostgresSchema::Catalog catalog;
    // Cells are schema, name, kind, estimated rows and oid, all as text. A row without a name is
    // dropped, so two tables remain. An estimate of "-1" becomes none, a null kind falls back to a
    // plain table, and the oid "x" is no number and becomes none.
    catalog.tables = {
        {"s", "a", "r", "-1", "16400"},
        {std::nullopt, "nameless", "r", "1", "1"},
        {"s", "b", std::nullopt, "12", "x"},
    };
    // A column whose table is not in the list is dropped. A null type becomes empty text and the
    // position "x" becomes none, but the column itself stays.
    catalog.columns = {
        {"s", "a", "c", std::nullopt, "true", std::nullopt, "x"},
        {"s", "missing", "c", "int", "true", std::nullopt, "1"},
    };
    // The first foreign key lacks its target schema and is dropped. The second keeps its target
    // s.a, though "[1]" holds no text and gives an empty column list. A primary key with
    // unreadable JSON leaves the key empty.
    catalog.keys = {
        {"s", "a", "fk", "f", "[\"c\"]", std::nullopt, "t", "[\"d\"]"},
        {"s", "a", "pk", "p", "not json", std::nullopt, std::nullopt, std::nullopt},
        {"s", "b", "fk2", "f", "[1]", "s", "a", std::nullopt},
    };
    catalog.indexes = {
        {"s", "a", "i", "true", "false", std::nullopt, std::nullopt},
        {"s", "gone", "j", "true", "false", "[\"c\"]", "x"},
    };
    const DBSchema schema = PostgresSchema::assemble(catalog);
    ASSERT_EQ(schema.tables.size(), 2u);
    const DBTable& a = schema.tables[0];
    EXPECT_EQ(a.oid, 16400u);
    EXPECT_EQ(a.estimatedRows, std::nullopt);
    EXPECT_EQ(a.columns, (std::vector<DBColumn>{{"c", "", true, std::nullopt, std::nullopt}}));
    EXPECT_TRUE(a.foreignKeys.empty());
    EXPECT_TRUE(a.primaryKey.empty());
    EXPECT_EQ(a.indexes, (std::vector<DBIndex>{{"i", {}, true, false, ""}}));
    const DBTable& b = schema.tables[1];
    EXPECT_EQ(b.kind, DBTable::Kind::Table);
    EXPECT_EQ(b.estimatedRows, 12);
    EXPECT_EQ(b.oid, std::nullopt);
    EXPECT_EQ(b.foreignKeys, (std::vector<DBForeignKey>{{"fk2", {}, "s", "a", {}}}));
}

TEST(PostgresSchema, ServerRightsOfEachKindOfLogin) {
    TOLVAN_NEED_POSTGRES(server);
    // Must come before the roles are dropped: PostgreSQL refuses to drop a role that still holds
    // grants, and those of an earlier run go away with the old database. The roles themselves
    // belong to the whole server and outlive it.
    freshDatabase(*server, "rights");
    {
        auto admin = open(server->superTarget("rights"));
        for (const char* sql : {
                 "drop role if exists plain",
                 "drop role if exists reader",
                 "drop role if exists blind",
                 "create role plain login password 'plain-pw'",
                 "create role reader login password 'reader-pw' in role pg_read_server_files",
                 "create role blind login password 'blind-pw'",
                 "create table t(a int)",
                 "grant select on t to plain, reader, blind",
                 // The role statement reads pg_roles; without it the rights
                 // cannot be read.
                 "revoke select on pg_catalog.pg_roles from public",
                 "grant select on pg_catalog.pg_roles to plain, reader",
             })
            exec(*admin, sql);
    }
    const auto& reader = standardDBDrivers().driver(DBKind::postgres())->schema();
    const std::string unreadable(kRoleRightsUnreadable);
    const struct {
        std::string user;
        std::string password;
        std::vector<std::string> rights;
    } cases[] = {
        // A superuser counts as a member of every role.
        {server->superuser(),
         server->password(),
         {"superuser", "pg_execute_server_program", "pg_write_server_files", "pg_read_server_files"}},
        {"plain", "plain-pw", {}},
        {"reader", "reader-pw", {"pg_read_server_files"}},
        {"blind", "blind-pw", {unreadable}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        auto session = open(server->target(c.user, c.password, "rights"));
        const std::vector<std::string> rights = reader.serverAccess(*session);
        EXPECT_EQ(rights, c.rights);
        const auto refusal = reader.refusal("copy t to '/tmp/x'", rights);
        // Refused exactly when the list is not empty. That includes blind, whose only entry is the
        // unreadable marker, so an unknown answer is treated like a right.
        EXPECT_EQ(refusal.has_value(), !c.rights.empty());
        // The refused statement is one the login could really run.
        if (c.user == server->superuser()) {
            // Runs in read-only mode and still reads a file of the server's data folder, which
            // shows that the transaction mode alone does not hold such a call back.
            const Outcome out = runIn(*session, "select length(pg_read_file('PG_VERSION')) > 0", QueryMode::readOnly());
            EXPECT_EQ(out.rows, (Rows{{"t"}}));
            EXPECT_TRUE(reader.refusal("select length(pg_read_file('PG_VERSION')) > 0", rights));
        }
    }
    // A broken connection is a failure, not an answer.
    auto closed = open(server->superTarget("rights"));
    closed->close();
    // The denied role query of blind was turned into a marker in the list; a closed session must
    // throw instead, so that callers can tell the two apart.
    EXPECT_THROW(reader.serverAccess(*closed), DBError);
}

}  // namespace
}  // namespace tolvan
