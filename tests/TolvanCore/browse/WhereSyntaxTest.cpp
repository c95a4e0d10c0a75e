/*
 * Follows filters through the ways WhereSyntax handles them: typed text is parsed into a list of
 * Filter values, and that list is written back as text, as SQL with bound values, or as SQL with
 * literals. Parsing gives either the filters or an error whose description is compared word for
 * word. The two SQL forms are checked per dialect, since identifier quotes, markers and text casts
 * differ. A further test ties parsing and writing together by reading the written text back.
 */
#include "TolvanCore/browse/WhereSyntax.h"

#include <variant>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Op = Filter::Op;
using Filters = std::vector<Filter>;
using Params = std::vector<std::optional<std::string>>;

// Conditions are split at " and " with plain spaces, outside quotes. A newline or tab beside the
// word does not split, so "a = 1\nand b = 2" is one filter with a long value, while "or" is
// noticed with any of these around it and refused. Keywords match in any case, and column names
// keep theirs. Values stay text: NULL after "=" is the word, not a null. In a list an item left
// blank between commas is dropped, but a quoted '' is kept, so ( 'x' , ,'' ) gives two values.
TEST(WhereSyntax, Parse) {
    const struct {
        std::string text;
        std::variant<Filters, std::string> result;  // the filters, or the failure's text
    } cases[] = {
        {"", Filters{}},
        {"  \t \n ", Filters{}},
        {"where", std::string("cannot read \"where\"")},
        {" where   ", std::string("cannot read \"where\"")},
        {"WHERE   a=1", Filters{{"a", Op::Eq, {"1"}}}},
        {"WHERE a = 1 AND b <> 'x'", Filters{{"a", Op::Eq, {"1"}}, {"b", Op::Ne, {"x"}}}},
        {"name = 'it''s' and note = 'x and y'", Filters{{"name", Op::Eq, {"it's"}}, {"note", Op::Eq, {"x and y"}}}},
        {"a = 'x", std::string("unclosed quote")},
        {"a = 'x' and b = 'y", std::string("unclosed quote")},
        {"a = ''", Filters{{"a", Op::Eq, {""}}}},
        {"a = '", std::string("unclosed quote")},
        {"a =", std::string("missing value")},
        {"a = 'x'y'", std::string("unclosed quote")},
        {"a = x'", std::string("unclosed quote")},
        {"name not like 'x'", std::string("bad column \"name not\"")},
        {"name NOT ILIKE 'x'", std::string("not supported: not ilike")},
        {"name ilike 'A%'", Filters{{"name", Op::Ilike, {"A%"}}}},
        {"Name Like abc", Filters{{"Name", Op::Like, {"abc"}}}},
        {"name like", std::string("cannot read \"name like\"")},
        {"name like   ", std::string("cannot read \"name like\"")},
        {"id in (1, 'a,b', 3)", Filters{{"id", Op::In, {"1", "a,b", "3"}}}},
        {"id IN ( 'x' , ,'' )", Filters{{"id", Op::In, {"x", ""}}}},
        {"id in 1, 2", std::string("in needs (\xE2\x80\xA6)")},
        {"id in ()", Filters{{"id", Op::In, {}}}},
        {"id in ( )", Filters{{"id", Op::In, {}}}},
        {"id in ('a)", std::string("unclosed quote")},
        {"note like 'a in b'", Filters{{"note", Op::Like, {"a in b"}}}},
        {"x in ('a like b')", std::string("bad column \"x in ('a\"")},
        {"a <= 5", Filters{{"a", Op::Le, {"5"}}}},
        {"a>=1", Filters{{"a", Op::Ge, {"1"}}}},
        {"a != 1", Filters{{"a", Op::Ne, {"1"}}}},
        {"a =< 5", Filters{{"a", Op::Eq, {"< 5"}}}},
        {"a < 5 and b > 6", Filters{{"a", Op::Lt, {"5"}}, {"b", Op::Gt, {"6"}}}},
        {"\"Order Date\" > '2024-01-01'", Filters{{"Order Date", Op::Gt, {"2024-01-01"}}}},
        {"\"say \"\"hi\"\"\" = 1", Filters{{"say \"hi\"", Op::Eq, {"1"}}}},
        {"Order Date > 1", std::string("bad column \"Order Date \"")},
        {"\"\" = 1", std::string("bad column \"\"\" \"")},
        {" = 1", std::string("bad column \"\"")},
        // A value before the operator is no column, whichever way it is quoted.
        {"'x' = any(tags)", std::string("bad column \"'x' \"")},
        {"'x'=any(tags) and a = 1", std::string("bad column \"'x'\"")},
        {"'2024-01-01' < created_at", std::string("bad column \"'2024-01-01' \"")},
        {"it''s = 1", std::string("bad column \"it''s \"")},
        {"tags = any(x)", Filters{{"tags", Op::Eq, {"any(x)"}}}},
        {"amount > 1e3", Filters{{"amount", Op::Gt, {"1e3"}}}},
        {"a = '  7 '", Filters{{"a", Op::Eq, {"  7 "}}}},
        {"a = 1\nand b = 2", Filters{{"a", Op::Eq, {"1\nand b = 2"}}}},
        {"a = 1 and\tb = 2", Filters{{"a", Op::Eq, {"1 and\tb = 2"}}}},
        {"a is null and B IS NOT NULL", Filters{{"a", Op::IsNull, {}}, {"B", Op::IsNotNull, {}}}},
        {"a is null and", std::string("cannot read \"a is null and\"")},
        {"is null", std::string("cannot read \"is null\"")},
        {"a  is null", Filters{{"a", Op::IsNull, {}}}},
        {"a b is null", std::string("bad column \"a b\"")},
        {"a = NULL", Filters{{"a", Op::Eq, {"NULL"}}}},
        {"abc", std::string("cannot read \"abc\"")},
        // There is no or: a condition that holds one says so rather than
        // reading as a single condition that matches no row.
        {"a='x' or a='y'", std::string("not supported: or (conditions join with and)")},
        {"a = 1 OR b = 2", std::string("not supported: or (conditions join with and)")},
        {"id in (1, 2) or id = 3", std::string("not supported: or (conditions join with and)")},
        {"a = 'it''s' Or b = 1", std::string("not supported: or (conditions join with and)")},
        {"a = 1\tor\tb = 2", std::string("not supported: or (conditions join with and)")},
        {"a = 1\nor b = 2", std::string("not supported: or (conditions join with and)")},
        {"a = 1 and b = 2 or", std::string("not supported: or (conditions join with and)")},
        {"note = 'x or y'", Filters{{"note", Op::Eq, {"x or y"}}}},
        {"\"this or that\" = 1", Filters{{"this or that", Op::Eq, {"1"}}}},
        {"a = 1 and order_no = 2", Filters{{"a", Op::Eq, {"1"}}, {"order_no", Op::Eq, {"2"}}}},
        {"color like 'or%' and orbit >= 2", Filters{{"color", Op::Like, {"or%"}}, {"orbit", Op::Ge, {"2"}}}},
        {"a = ordinal", Filters{{"a", Op::Eq, {"ordinal"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = WhereSyntax::parse(c.text);
        // The type held by the row decides whether it expects success or failure.
        if (const auto* filters = std::get_if<Filters>(&c.result)) {
            // ASSERT and not EXPECT, because the next line dereferences the result, which needs a
            // value; it leaves the whole test, so later rows do not run.
            ASSERT_TRUE(parsed.has_value()) << parsed.error().description;
            EXPECT_EQ(*parsed, *filters);
        } else {
            // Guards the call to error() below in the same way.
            ASSERT_FALSE(parsed.has_value());
            EXPECT_EQ(parsed.error().description, std::get<std::string>(c.result));
        }
    }
}

// A column stays bare when it has only lower-case letters, digits, "_" or "$" and does not start
// with a digit; "Name", "2fa" and "order date" get quotes, and a quote inside is doubled. Values
// that read as numbers in full stay bare, so "-2.5e+3" does, but " 7", "1e" and "1.2.3" are
// quoted. A comparison without a value is written with ''.
TEST(WhereSyntax, Text) {
    const struct {
        Filters filters;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{{"status", Op::Eq, {"open"}}, {"n", Op::In, {"1", "two"}}}, "status = 'open' and n in (1, 'two')"},
        {{{"Name", Op::IsNull, {}}}, "\"Name\" is null"},
        {{{"user_id", Op::IsNotNull, {}}, {"a$1", Op::Ne, {"-2.5e+3"}}}, "user_id is not null and a$1 <> -2.5e+3"},
        {{{"order date", Op::Ge, {"it's"}}, {"2fa", Op::Lt, {""}}}, "\"order date\" >= 'it''s' and \"2fa\" < ''"},
        {{{"say \"hi\"", Op::Like, {"%x%"}}, {"_x", Op::Ilike, {}}}, "\"say \"\"hi\"\"\" like '%x%' and _x ilike ''"},
        {{{"", Op::Gt, {"1"}}}, "\"\" > 1"},
        {{{"n", Op::In, {}}}, "n in ()"},
        // The bar keeps the C reading of numbers: hexadecimal, inf and nan forms stay bare.
        {{{"a", Op::Eq, {"0x1F"}}, {"b", Op::Eq, {"inf"}}, {"c", Op::Eq, {"NaN"}}, {"d", Op::Eq, {".5"}}},
         "a = 0x1F and b = inf and c = NaN and d = .5"},
        {{{"a", Op::Eq, {" 7"}}, {"b", Op::Eq, {"1e"}}, {"c", Op::Eq, {"0x"}}, {"d", Op::Eq, {"1.2.3"}}},
         "a = ' 7' and b = '1e' and c = '0x' and d = '1.2.3'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WhereSyntax::text(c.filters), c.text);
    }
}

// Writing must lose nothing that parsing found, including a doubled quote, a comma inside a list
// item and an "and" inside a value.
TEST(WhereSyntax, TextReadsBack) {
    for (const char* typed :
         {"a = 1 and \"B c\" <> 'x''y' and n in (1, 'a,b')", "x is not null and y like 'a and b'"}) {
        SCOPED_TRACE(typed);
        const auto filters = WhereSyntax::parse(typed);
        ASSERT_TRUE(filters.has_value());
        // Compares the filters, not the texts, so a different spelling with the same meaning would
        // pass.
        EXPECT_EQ(WhereSyntax::parse(WhereSyntax::text(*filters)), filters);
    }
}

// No value may appear in the SQL, only its marker, and the values must be appended in the order of
// the markers.
TEST(WhereSyntax, SqlQuotesForTheDialectAndBindsEveryValue) {
    // Picked for the special cases. The second column holds both a backtick and a double quote,
    // and each dialect doubles only the one it quotes with. The filter on null binds nothing, an
    // empty list becomes false and binds nothing either, and the last one has no value and binds
    // an empty string.
    const Filters filters = {
        {"name", Op::Ilike, {"a%"}},
        {"Ord`er\"", Op::Eq, {"1; drop table t"}},
        {"n", Op::In, {"nan", "0x10"}},
        {"gone", Op::IsNull, {}},
        {"none", Op::In, {}},
        {"x", Op::Like, {"_"}},
        {"y", Op::Ge, {}},
    };
    // Only Postgres has ilike here; the other two lower both sides instead. Pattern operators cast
    // the column to text first, while "=" and ">=" leave it as it is.
    const struct {
        SQLDialect dialect;
        std::string sql;
    } cases[] = {
        {SQLDialect::postgres, R"(x::text = $1 and "name"::text ilike $2 and "Ord`er""" = $3 and "n" in ($4, $5) and )"
                               R"("gone" is null and false and "x"::text like $6 and "y" >= $7)"},
        {SQLDialect::sqlite,
         R"(x::text = $1 and lower(CAST("name" AS TEXT)) like lower(?2) and "Ord`er""" = ?3 and )"
         R"("n" in (?4, ?5) and "gone" is null and false and CAST("x" AS TEXT) like ?6 and "y" >= ?7)"},
        {SQLDialect::mysql,
         "x::text = $1 and lower(CAST(`name` AS CHAR)) like lower(?) and `Ord``er\"` = ? and "
         "`n` in (?, ?) and `gone` is null and false and CAST(`x` AS CHAR) like ? and `y` >= ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SQLDialect::rawValue(c.dialect.family));
        // Markers continue after values the statement bound before.
        Params params = {"before"};
        std::string sql = "x::text = $1 and " + WhereSyntax::sql(filters, c.dialect, params);
        EXPECT_EQ(sql, c.sql);
        // The earlier value must still be first, and "1; drop table t" arrives whole as a value.
        // Numbers such as "0x10" are bound as typed text.
        EXPECT_EQ(params, (Params{"before", "a%", "1; drop table t", "nan", "0x10", "_", ""}));
    }
    Params none;
    // No filters give an empty text, not a condition that is always true, and the list of values
    // stays untouched.
    EXPECT_EQ(WhereSyntax::sql({}, SQLDialect::postgres, none), "");
    EXPECT_TRUE(none.empty());
}

// This form has no markers, so quoting alone keeps a value from being read as SQL.
TEST(WhereSyntax, LiteralSqlKeepsEveryValueInsideItsLiteral) {
    // The second value is a, a backslash, a quote and more SQL. Doubling the quote is enough in
    // Postgres. In MySQL the backslash would escape the first of the two quotes and the second
    // would end the literal, leaving "or 1=1" as a condition.
    const Filters filters = {
        {"name", Op::Eq, {"o'brien"}}, {"Note", Op::Like, {"a\\' or 1=1 --"}},
        {"n", Op::In, {"1", "x'"}},    {"gone", Op::IsNull, {}},
        {"none", Op::In, {}},
    };
    // Every value is quoted, numbers too: the list gives '1', where the text form would leave 1
    // bare.
    const struct {
        SQLDialect dialect;
        std::string sql;
    } cases[] = {
        {SQLDialect::postgres,
         R"("name" = 'o''brien' and "Note"::text like 'a\'' or 1=1 --' and "n" in ('1', 'x''') and )"
         R"("gone" is null and false)"},
        // Backslashes escape in MySQL literals, so they are doubled too.
        {SQLDialect::mysql, R"(`name` = 'o''brien' and CAST(`Note` AS CHAR) like 'a\\'' or 1=1 --' and )"
                            R"(`n` in ('1', 'x''') and `gone` is null and false)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SQLDialect::rawValue(c.dialect.family));
        EXPECT_EQ(WhereSyntax::literalSQL(filters, c.dialect), c.sql);
    }
    // As with the bound form, no filters give an empty text.
    EXPECT_EQ(WhereSyntax::literalSQL({}, SQLDialect::postgres), "");
}

}  // namespace
}  // namespace tolvan
