/*
 * Checks the completion context worked out for one caret position: what may come next, the clause,
 * the sources in scope, the CTEs, the partial word and the range it covers. The analyse helper
 * turns a string with a "|" marker into text and a UTF-16 caret, then builds the context against
 * the schema from contextSchema. Tables of cases pin down single answers, and a final sweep tries
 * each caret position in awkward SQL and checks only what must hold everywhere.
 */
#include "TolvanCore/db/completion/SQLContext.h"

#include <gtest/gtest.h>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SQLContext. Inside the unnamed namespace below it would not be found and failures would print
// without these fields. Keywords appear as a count, not as words.
void PrintTo(const SQLContext::Expect& e, std::ostream* os) {
    *os << "kind " << static_cast<int>(e.kind) << " schema '" << e.schema << "' joined " << e.joined << " aliasable "
        << e.aliasable << " of '" << e.of << "' column " << e.column << " keywords " << e.keywords.size();
}

namespace {

using Expect = SQLContext::Expect;
using EK = Expect::Kind;
using Clause = SQLContext::Clause;

// The order matters: ScopeAndCtes compares a resolved source with tables[1], which is users. The
// kind stays unset, so it gives no dialect of its own.
DBSchema contextSchema() {
    DBSchema schema;
    schema.tables.push_back(DBTable{"public", "t", DBTable::Kind::Table, {}, {DBColumn{"id", "int"}}, {}, {}});
    schema.tables.push_back(DBTable{
        "public", "users", DBTable::Kind::Table, {}, {DBColumn{"id", "int"}, DBColumn{"name", "text"}}, {}, {}});
    return schema;
}

// The caret stands at "|", or at the end when the text has none.
SQLContext analyse(std::string text, std::optional<SQLDialect> dialect = SQLDialect::postgres) {
    std::size_t caret = text.size();
    // The bar is removed before the analysis, so its old index is now the index of the character
    // that followed it.
    if (const auto bar = text.find('|'); bar != std::string::npos) {
        text.erase(bar, 1);
        caret = bar;
    }
    const std::u16string utf16 = utf16FromUtf8(text);
    // The caret was found as a UTF-8 byte index, but SQLContext counts UTF-16 units. For "SELECT
    // ÄÖ|" byte 11 becomes unit 9.
    return SQLContext(utf16, utf16Offset(text, caret), contextSchema(), dialect);
}

// The space at the end of many texts is significant. A word touching the caret is still being
// typed, so "SELECT i" expects an expression, whereas "SELECT id " expects what can follow one.
// Likewise a star after SELECT stands for all columns, but after "a" it is a multiplication and an
// operand must follow.
TEST(SQLContext, Expectations) {
    const struct {
        const char* text;
        // The afterExpression flag is true after a bare or quoted name in the select list and
        // false after a literal, null, a call or a parenthesised name. In afterTable the first
        // flag is true once a JOIN has been read, and the second is true while the table has no
        // alias.
        Expect expect;
        // The clause changes with the first keyword: "GROUP " already counts as GroupBy although
        // BY is still expected.
        Clause clause;
    } cases[] = {
        {"", Expect::make(EK::Statement), Clause::None},
        {"SELECT ", Expect::make(EK::Expression), Clause::Select},
        {"SELECT i", Expect::make(EK::Expression), Clause::Select},
        {"SELECT id ", Expect::afterExpression(true), Clause::Select},
        {"SELECT 'x' ", Expect::afterExpression(false), Clause::Select},
        {"SELECT \"Id\" ", Expect::afterExpression(true), Clause::Select},
        {"SELECT null ", Expect::afterExpression(false), Clause::Select},
        {"SELECT * ", Expect::make(EK::AfterStar), Clause::Select},
        {"SELECT a * ", Expect::make(EK::Expression), Clause::Select},
        {"SELECT count(*) ", Expect::afterExpression(false), Clause::Select},
        {"SELECT count(* ", Expect::afterExpression(false), Clause::Select},
        {"SELECT * FROM ", Expect::make(EK::Table), Clause::From},
        {"SELECT * FROM public.", Expect::tableIn("public"), Clause::From},
        {"SELECT * FROM t ", Expect::afterTable(false, true), Clause::From},
        {"SELECT * FROM t x ", Expect::afterTable(false, false), Clause::From},
        {"SELECT * FROM t AS x ", Expect::afterTable(false, false), Clause::From},
        {"SELECT * FROM t JOIN users u ", Expect::afterTable(true, false), Clause::From},
        {"SELECT * FROM t LEFT ", Expect::keywordList({"join", "outer join"}), Clause::From},
        {"SELECT * FROM t CROSS ", Expect::keywordList({"join"}), Clause::From},
        {"SELECT * FROM t GROUP ", Expect::keywordList({"by"}), Clause::GroupBy},
        {"SELECT * FROM t WHERE id IS ", Expect::keywordList({"null", "not null", "true", "false", "distinct from"}),
         Clause::Where},
        {"SELECT * FROM t WHERE id IS NOT ", Expect::keywordList({"null", "true", "false", "distinct from"}),
         Clause::Where},
        {"SELECT * FROM t ORDER BY id NULLS ", Expect::keywordList({"first", "last"}), Clause::OrderBy},
        {"SELECT 1 UNION ", Expect::keywordList({"all", "select"}), Clause::None},
        {"SELECT * FROM t AS ", Expect::make(EK::Nothing), Clause::From},
        {"SELECT * FROM t LIMIT ", Expect::make(EK::Nothing), Clause::Limit},
        {"SELECT * FROM t WHERE ", Expect::make(EK::Expression), Clause::Where},
        {"SELECT * FROM t WHERE id = ", Expect::make(EK::Expression), Clause::Where},
        {"SELECT * FROM t WHERE (id) ", Expect::afterExpression(false), Clause::Where},
        {"SELECT x::", Expect::make(EK::Type), Clause::Select},
        {"SELECT u.", Expect::member("u"), Clause::Select},
        {"UPDATE t SET ", Expect::make(EK::Assignment), Clause::Set},
        {"UPDATE t SET id = 1, ", Expect::make(EK::Assignment), Clause::Set},
        {"UPDATE t SET id = ", Expect::make(EK::Expression), Clause::Set},
        {"UPDATE ", Expect::make(EK::Table), Clause::Update},
        {"INSERT INTO ", Expect::make(EK::Table), Clause::Into},
        {"INSERT INTO t (", Expect::make(EK::InsertColumns), Clause::Into},
        {"INSERT INTO t (id, ", Expect::make(EK::InsertColumns), Clause::Into},
        {"DELETE ", Expect::make(EK::Nothing), Clause::Other},
        {"SELECT * FROM us", Expect::make(EK::Table), Clause::From},
        {"SELECT * FROM t WHERE id IN (", Expect::make(EK::Expression), Clause::Where},
        {"SELECT * FROM t WHERE id IN (|SELECT 1)", Expect::make(EK::Expression), Clause::Where},
        {"SELECT * FROM t WHERE id IN (SELECT ", Expect::make(EK::Expression), Clause::Select},
        {"SELECT * FROM (SELECT 1) ", Expect::afterTable(false, true), Clause::From},
        {"SELECT 1; SELECT * FROM ", Expect::make(EK::Table), Clause::From},
        {"SELECT * FROM t;| SELECT ", Expect::make(EK::Statement), Clause::None},
        {"SELECT * FROM |; SELECT 1", Expect::make(EK::Table), Clause::From},
        {"SELECT 'a' |", Expect::afterExpression(false), Clause::Select},
        {"SELECT /* c */|", Expect::make(EK::Expression), Clause::Select},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SQLContext ctx = analyse(c.text);
        EXPECT_EQ(ctx.expect, c.expect);
        EXPECT_EQ(ctx.clause, c.clause);
    }
}

TEST(SQLContext, NothingInsideLiteralsCommentsAndNumbers) {
    const struct {
        const char* text;
        // Given per row because "#" opens a comment in MySQL, while the $$ body is a Postgres
        // string.
        SQLDialect dialect;
    } cases[] = {
        {"SELECT 'ab|c'", SQLDialect::postgres},    {"SELECT 'open", SQLDialect::postgres},
        {"SELECT \"Na|me\"", SQLDialect::postgres}, {"SELECT /* a| */ 1", SQLDialect::postgres},
        {"SELECT /* open", SQLDialect::postgres},   {"SELECT 1 -- note", SQLDialect::postgres},
        {"SELECT 1 # note", SQLDialect::mysql},     {"SELECT 12|3", SQLDialect::postgres},
        {"SELECT 123", SQLDialect::postgres},       {"SELECT $$ body | $$", SQLDialect::postgres},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SQLContext ctx = analyse(c.text, c.dialect);
        EXPECT_EQ(ctx.expect, Expect::make(EK::Nothing));
        // The rest of the context stays empty as well, even though each text starts with a SELECT
        // that would otherwise set the clause.
        EXPECT_EQ(ctx.clause, Clause::None);
        EXPECT_TRUE(ctx.scope.empty());
        EXPECT_FALSE(ctx.hasFrom);
        EXPECT_EQ(ctx.partial, "");
        EXPECT_EQ(ctx.range.length, 0u);
    }
}

TEST(SQLContext, PartialWordRangeAndNext) {
    // Only the part before the caret counts: "Fo" is lowered to "fo" and covers two units from
    // offset 7. The second "o" is reported as next and stays outside the range.
    const SQLContext ctx = analyse("SELECT Fo|o FROM t");
    EXPECT_EQ(ctx.partial, "fo");
    EXPECT_EQ(ctx.range, (SQLRange{7, 2}));
    EXPECT_EQ(ctx.next, std::optional<char16_t>(u'o'));
    EXPECT_EQ(ctx.expect, Expect::make(EK::Expression));

    // A finished quoted name is no partial word, so the range is empty and sits at the caret: 7
    // units for "SELECT " plus 5 for the quoted name give 12.
    const SQLContext quoted = analyse("SELECT \"Foo\"|");
    EXPECT_EQ(quoted.partial, "");
    EXPECT_EQ(quoted.range, (SQLRange{12, 0}));

    // A caret past the end is clamped to the text length, here from 99 to 7, and no next character
    // exists there.
    const SQLContext beyond = SQLContext(u"SELECT ", 99, contextSchema());
    EXPECT_EQ(beyond.range, (SQLRange{7, 0}));
    EXPECT_EQ(beyond.next, std::nullopt);
    EXPECT_EQ(beyond.expect, Expect::make(EK::Expression));

    // Lowering covers letters beyond ASCII too.
    const SQLContext wide = analyse("SELECT ÄÖ|");
    EXPECT_EQ(wide.partial, "äö");
}

// The expectation depends on the text before the caret, but the scope comes from the whole
// statement. That is how an alias can be completed before its FROM has been reached.
TEST(SQLContext, ScopeAndCtes) {
    const DBSchema schema = contextSchema();
    {
        SCOPED_TRACE("alias declared after the caret");
        const SQLContext ctx = analyse("SELECT u.| FROM users u");
        EXPECT_EQ(ctx.expect, Expect::member("u"));
        ASSERT_EQ(ctx.scope.size(), 1u);
        EXPECT_EQ(ctx.scope[0].name, "users");
        EXPECT_EQ(ctx.scope[0].alias, std::optional<std::string>("u"));
        // Compares the whole table, so the source must carry its columns and not just the name.
        EXPECT_EQ(ctx.scope[0].table, schema.tables[1]);
        EXPECT_TRUE(ctx.hasFrom);
    }
    {
        SCOPED_TRACE("subquery between SELECT and FROM");
        const SQLContext ctx = analyse("SELECT * FROM t WHERE id IN (SELECT | FROM users)");
        EXPECT_EQ(ctx.clause, Clause::Select);
        // The innermost block comes first with depth 0, and each enclosing block adds one.
        ASSERT_EQ(ctx.scope.size(), 2u);
        EXPECT_EQ(ctx.scope[0].name, "users");
        EXPECT_EQ(ctx.scope[0].depth, 0);
        EXPECT_EQ(ctx.scope[1].name, "t");
        EXPECT_EQ(ctx.scope[1].depth, 1);
        EXPECT_TRUE(ctx.hasFrom);
    }
    {
        SCOPED_TRACE("caret right after an opening parenthesis stays in the outer block");
        // The subquery's users must not leak in: the caret touches the parenthesis, and the inner
        // block begins only after it.
        const SQLContext ctx = analyse("SELECT * FROM t WHERE id IN (|SELECT 1 FROM users)");
        ASSERT_EQ(ctx.scope.size(), 1u);
        EXPECT_EQ(ctx.scope[0].name, "t");
    }
    {
        SCOPED_TRACE("CTE columns");
        const SQLContext ctx = analyse("WITH r AS (SELECT id FROM t) SELECT r.");
        EXPECT_EQ(ctx.expect, Expect::member("r"));
        ASSERT_EQ(ctx.ctes.size(), 1u);
        // The CTE is listed with its output column id and no schema table, since its columns come
        // from its own SELECT.
        EXPECT_EQ(ctx.ctes[0], (SQLContext::Source{"r", std::nullopt, std::nullopt, {"id"}, 0}));
    }
    {
        SCOPED_TRACE("a partial table name is read as a reference by the full walk");
        // The same two letters serve twice: as the partial word and as a source that matches no
        // table.
        const SQLContext ctx = analyse("SELECT * FROM us");
        EXPECT_EQ(ctx.partial, "us");
        ASSERT_EQ(ctx.scope.size(), 1u);
        EXPECT_EQ(ctx.scope[0], (SQLContext::Source{"us", std::nullopt, std::nullopt, {}, 0}));
    }
    {
        SCOPED_TRACE("only the statement holding the caret");
        // Statements are split at the semicolon, so users from the first one is not in scope.
        const SQLContext ctx = analyse("SELECT * FROM users; SELECT | FROM t");
        ASSERT_EQ(ctx.scope.size(), 1u);
        EXPECT_EQ(ctx.scope[0].name, "t");
    }
}

// Without an explicit dialect the schema's kind decides. A missing or unknown kind falls back to
// Postgres.
TEST(SQLContext, DialectFallsBackToTheSchemaKind) {
    const struct {
        std::optional<DBKind> kind;
        SQLDialect dialect;
    } cases[] = {
        {std::nullopt, SQLDialect::postgres},       {DBKind::unknown("oracle"), SQLDialect::postgres},
        {DBKind::postgres(), SQLDialect::postgres}, {DBKind::sqlite(), SQLDialect::sqlite},
        {DBKind::mysql(), SQLDialect::mysql},       {DBKind::mariadb(), SQLDialect::mariadb},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind ? c.kind->text() : "none");
        DBSchema schema;
        schema.kind = c.kind;
        EXPECT_EQ(SQLContext(u"select # x", 10, schema).dialect, c.dialect);
    }
    DBSchema mysql;
    mysql.kind = DBKind::mysql();
    // The given dialect wins: "#" is no comment in Postgres.
    EXPECT_EQ(SQLContext(u"select # x", 10, mysql).expect, Expect::make(EK::Nothing));
    // With "#" read as a comment the caret lies inside it and nothing is expected. In Postgres the
    // x at the caret is a partial word in the select list.
    EXPECT_EQ(SQLContext(u"select # x", 10, mysql, SQLDialect::postgres).expect, Expect::make(EK::Expression));
}

}  // namespace
}  // namespace tolvan

namespace tolvan {
namespace {

// Any caret in odd or incomplete SQL gives an answer whose range lies in the
// text and ends at the caret.
TEST(SQLContext, EveryCaretPositionIsAnswered) {
    // There are two texts, since the first two literals join into one. It holds three statements,
    // the last ending in an open parenthesis; the second text starts with closing parentheses that
    // match nothing.
    const std::u16string texts[] = {
        u"WITH r(a) AS (SELECT x.* FROM (SELECT 1) x) SELECT r.a, (SELECT * FROM t WHERE id IN (1, 2)) FROM r "
        u"LEFT JOIN users u ON u.id = r.a UNION SELECT 1; UPDATE t SET id = 1 RETURNING *; INSERT INTO t (id) VALUES (",
        u")) SELECT ((( FROM , . :: * 'x' \"y\" $1 /* z */ -- w",
    };
    const DBSchema schema = contextSchema();
    for (const auto& text : texts) {
        // Runs one step past the end, so that the clamping is covered too.
        for (std::size_t caret = 0; caret <= text.size() + 1; ++caret) {
            SCOPED_TRACE(caret);
            const SQLContext ctx(text, caret, schema);
            const std::size_t clamped = std::min(caret, text.size());
            // The range ends at the caret even when no word is being typed; it is then empty.
            EXPECT_EQ(ctx.range.end(), clamped);
            EXPECT_LE(ctx.range.end(), text.size());
            for (const auto& s : ctx.scope) EXPECT_GE(s.depth, 0);
        }
    }
}

}  // namespace
}  // namespace tolvan
