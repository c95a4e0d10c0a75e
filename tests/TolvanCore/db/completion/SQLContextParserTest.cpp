/*
 * Checks what a walk over SQL tokens leaves behind: the sources, CTEs and output columns of a
 * query block, and how blocks and open levels are linked. A test builds a Walk, which lexes the
 * text, hands the token indexes to the parser in order and, unless told otherwise, finishes it.
 * Blocks are then flattened to strings by describe and join, so that a whole expectation fits in
 * one table row. Names resolve against one small schema built by testSchema.
 */
#include "TolvanCore/db/completion/SQLContextParser.h"

#include <gtest/gtest.h>

#include "TolvanCore/sql/SQLLexer.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

using Source = SQLContext::Source;
using Clause = SQLContext::Clause;

DBTable parserTable(std::string schema, std::string name, std::vector<std::string> columns) {
    DBTable t{std::move(schema), std::move(name)};
    for (auto& c : columns) t.columns.push_back(DBColumn{std::move(c), "text"});
    return t;
}

// No table is named r, so a source r with columns in the cases below can only have taken them from
// a CTE.
DBSchema testSchema() {
    return DBSchema{{parserTable("public", "a", {"a1", "a2"}), parserTable("public", "b", {"b1"}),
                     parserTable("public", "t", {"id", "v"}), parserTable("public", "users", {"id", "name"}),
                     parserTable("public", "u", {"uid"})}};
}

// Members are destroyed in reverse order, so the parser goes before the schema, tokens and text it
// was built from. Keep it declared last.
struct Walk {
    std::u16string text;
    std::vector<SQLToken> tokens;
    DBSchema schema = testSchema();
    std::unique_ptr<SQLContextParser> parser;

    // With finish set to false the parser stays as it was after the last token, which lets a test
    // look at open levels and half-read references.
    explicit Walk(const char* sql, bool finish = true) : text(utf16FromUtf8(sql)) {
        tokens = SQLLexer::tokenize(text, SQLDialect::postgres);
        parser = std::make_unique<SQLContextParser>(tokens, schema);
        for (std::size_t i = 0; i < tokens.size(); ++i) parser->consume(i);
        if (finish) parser->finish();
    }
    // The root block has key -1. Other blocks are keyed by the index of the token that opened
    // them, so a test has to count tokens to find one.
    const SQLContextParser::Block& root() const { return *parser->blocks().at(-1); }
};

// Writes name, alias, resolved table and columns in that order, leaving out what is unset: "t as x
// =public.t" is table t under alias x, and "r (n)" is a source without a schema table. Depth is
// not printed.
std::string describe(const std::vector<Source>& sources) {
    std::string out;
    for (const Source& s : sources) {
        if (!out.empty()) out += "; ";
        out += s.name.empty() ? "<derived>" : s.name;
        if (s.alias) out += " as " + *s.alias;
        if (s.table) out += " =" + s.table->schema + "." + s.table->name;
        if (!s.columns.empty()) {
            out += " (";
            for (std::size_t i = 0; i < s.columns.size(); ++i) out += (i ? "," : "") + s.columns[i];
            out += ")";
        }
    }
    return out;
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out;
}

// Unquoted names match regardless of case, while the quoted CTE "R" is not found by r. In "SELECT
// q, *, z FROM t" the star's columns come after the named ones, giving q,z,id,v, and count(*) adds
// no name.
TEST(SQLContextParser, RootBlocks) {
    const struct {
        const char* sql;
        const char* sources;
        const char* ctes;
        const char* output;
    } cases[] = {
        {"SELECT a, b AS c, t.d, count(*) FROM t", "t =public.t", "", "a,c,d"},
        {"SELECT * FROM a JOIN b", "a =public.a; b =public.b", "", "a1,a2,b1"},
        {"SELECT x.* FROM t AS x", "t as x =public.t", "", "id,v"},
        {"SELECT q, *, z FROM t", "t =public.t", "", "q,z,id,v"},
        {"SELECT * FROM public.users u", "users as u =public.users", "", "id,name"},
        {"SELECT * FROM Users", "users =public.users", "", "id,name"},
        {"SELECT * FROM other.users", "users", "", ""},
        {"SELECT * FROM cat.public.users", "users =public.users", "", "id,name"},
        {"SELECT * FROM nosuch n", "nosuch as n", "", ""},
        {"SELECT * FROM a, b", "a =public.a; b =public.b", "", "a1,a2,b1"},
        {"SELECT * FROM a LEFT JOIN b ON a.id = b.id", "a =public.a; b =public.b", "", "a1,a2,b1"},
        {"SELECT * FROM ONLY t", "t =public.t", "", "id,v"},
        {"SELECT * FROM t JOIN LATERAL (SELECT id FROM u) AS l ON true", "t =public.t; <derived> as l (id)", "",
         "id,v,id"},
        {"WITH r AS (SELECT id, name FROM t) SELECT * FROM r", "r (id,name)", "r (id,name)", "id,name"},
        {"WITH r(a, b) AS (SELECT 1, 2) SELECT * FROM r", "r (a,b)", "r (a,b)", "a,b"},
        {"WITH RECURSIVE r AS (SELECT 1 AS n) SELECT n FROM r", "r (n)", "r (n)", "n"},
        {"WITH \"R\" AS (SELECT 1 AS n) SELECT * FROM r", "r", "R (n)", ""},
        {"SELECT * FROM (SELECT id FROM t) AS d", "<derived> as d (id)", "", "id"},
        {"SELECT * FROM (SELECT id FROM t) d", "<derived> as d (id)", "", "id"},
        {"SELECT * FROM t \"Alias\"", "t as Alias =public.t", "", "id,v"},
        {"SELECT a) FROM t", "t =public.t", "", "a"},
        {"UPDATE t x SET v = 1", "t as x =public.t", "", ""},
        {"INSERT INTO users (id) VALUES (1)", "users =public.users", "", ""},
        {"SELECT * FROM t WHERE id IN (SELECT uid FROM u)", "t =public.t", "", "id,v"},
        {"SELECT * FROM (SELECT (SELECT 1) AS x", "<derived> (x)", "", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const Walk w(c.sql);
        EXPECT_EQ(describe(w.root().sources), c.sources);
        EXPECT_EQ(describe(w.root().ctes), c.ctes);
        EXPECT_EQ(join(w.root().outputColumns()), c.output);
        // Holds even for the row with an unclosed parenthesis, because finish closes open levels,
        // and for the stray ")", which must not close the root level.
        EXPECT_EQ(w.parser->levels().size(), 1u);
    }
}

TEST(SQLContextParser, LevelsAndBlocks) {
    {
        SCOPED_TRACE("expression subquery keeps the parentheses in the outer item");
        const Walk open("SELECT x IN (SELECT y FROM u", false);
        EXPECT_EQ(open.parser->levels().size(), 2u);
        const Walk w("SELECT x IN (SELECT y FROM u)", false);
        ASSERT_EQ(w.parser->levels().size(), 1u);
        const auto& item = w.parser->current().item;
        ASSERT_EQ(item.size(), 4u);  // x IN ( )
        EXPECT_TRUE(item[2].isSymbol("("));
        EXPECT_TRUE(item[3].isSymbol(")"));
        // The item's closing parenthesis carries an empty range at 0, although the one in the text
        // stands at offset 28. Its range must not be used to find it in the SQL.
        EXPECT_EQ(item[3].range, (SQLRange{0, 0}));
        // Token 3 is the "(" after SELECT, x and IN.
        const auto& inner = *w.parser->blocks().at(3);
        EXPECT_EQ(describe(inner.sources), "u =public.u");
        EXPECT_EQ(inner.parent.get(), &w.root());
    }
    {
        SCOPED_TRACE("set operation starts a sibling block that sees the CTEs");
        const Walk w("WITH r AS (SELECT 1 AS n) SELECT * FROM a UNION SELECT * FROM b");
        // Token 13 is UNION, which opens the second block. That block has no parent, yet it still
        // sees r.
        const auto& second = *w.parser->blocks().at(13);
        EXPECT_EQ(second.parent, nullptr);
        EXPECT_EQ(describe(second.sources), "b =public.b");
        EXPECT_EQ(describe(second.ctes), "r (n)");
        EXPECT_EQ(w.parser->current().first.get(), &w.root());
        EXPECT_EQ(describe(w.root().sources), "a =public.a");
    }
    {
        SCOPED_TRACE("a prefix walk stops with the reference pending");
        // Without finish the last name is not yet turned into a source; its parts wait in
        // refParts.
        const Walk w("SELECT * FROM public.us", false);
        const auto& level = w.parser->current();
        EXPECT_EQ(level.clause, Clause::From);
        EXPECT_EQ(level.refParts, (std::vector<std::string>{"public", "us"}));
        EXPECT_TRUE(w.root().hasFrom);
    }
    {
        SCOPED_TRACE("JOIN does not set hasFrom");
        const Walk w("UPDATE t SET v = 1 FROM (SELECT 1) x JOIN u ON true");
        EXPECT_TRUE(w.root().hasFrom);
        const Walk j("SELECT 1 JOIN u");
        EXPECT_FALSE(j.root().hasFrom);
    }
}

// The end of the test matters as much as the check: destroying the Walk releases 200000 nested
// blocks, and one nested destructor call per block could exhaust the stack. The expected count is
// those blocks plus the root.
TEST(SQLContextParser, DeepNestingIsReleasedWithoutRecursion) {
    std::string sql = "SELECT * FROM t WHERE x IN ";
    for (int i = 0; i < 200000; ++i) sql += "(SELECT ";
    const Walk w(sql.c_str());
    EXPECT_EQ(w.parser->blocks().size(), 200001u);
}

}  // namespace
}  // namespace tolvan
