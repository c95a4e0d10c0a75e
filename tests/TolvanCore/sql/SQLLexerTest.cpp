/*
 * Checks the tokenizer by rendering its tokens as short strings and comparing them with
 * hand-written ones, dialect by dialect. The check helper runs each sample through both the UTF-16
 * and the UTF-8 entry, so one table row covers the rules, the ranges and the agreement of the two
 * encodings. A later test cuts one dense sample at each position to show that unfinished
 * constructs still give ordered tokens inside the text.
 */
#include "TolvanCore/sql/SQLLexer.h"

#include <gtest/gtest.h>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

using D = SQLDialect;

// Tokens as "kind:text", an unclosed token marked with a trailing "!".
std::string render(const std::vector<SQLToken>& tokens) {
    std::string out;
    for (const auto& t : tokens) {
        if (!out.empty()) out += " ";
        // Indexed by the numeric value of kind, so the letters must keep the enum's order: word,
        // quoted name, string, number, comment, parameter, symbol.
        static constexpr const char* kNames[] = {"w", "q", "s", "n", "c", "p", "y"};
        out += kNames[static_cast<int>(t.kind)];
        out += ":";
        out += t.utf8();
        if (!t.closed) out += "!";
    }
    return out;
}

struct Case {
    const char* text;
    SQLDialect dialect;
    const char* tokens;
};

template <std::size_t N>
void check(const Case (&cases)[N]) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(SQLDialect::rawValue(c.dialect.family)) + ": " + c.text);
        const std::u16string text = utf16FromUtf8(c.text);
        const auto tokens = SQLLexer::tokenize(text, c.dialect);
        EXPECT_EQ(render(tokens), c.tokens);
        // Ranges and texts agree, without overlaps, and only white space is skipped.
        std::size_t at = 0;
        for (const auto& t : tokens) {
            EXPECT_EQ(t.text, std::u16string_view(text).substr(t.range.location, t.range.length));
            // Walks the gap before the token. The vertical tab is not in the set, so it has to
            // arrive as a symbol of its own.
            for (; at < t.range.location; ++at)
                EXPECT_NE(std::u16string_view(u"\t\n\f\r ").find(text[at]), std::u16string_view::npos);
            at = t.end();
        }
        // The UTF-8 entry finds the same tokens, counted in bytes.
        const std::string utf8 = c.text;
        const auto tokens8 = SQLLexer::tokenize(std::string_view(utf8), c.dialect);
        // Stops here on a mismatch, because the loop below indexes both lists with one counter.
        ASSERT_EQ(tokens8.size(), tokens.size());
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            EXPECT_EQ(tokens8[i].kind, tokens[i].kind);
            EXPECT_EQ(tokens8[i].closed, tokens[i].closed);
            EXPECT_EQ(tokens8[i].utf8(), tokens[i].utf8());
            EXPECT_EQ(utf16Offset(utf8, tokens8[i].range.location), tokens[i].range.location);
        }
    }
}

// Block comments nest in PostgreSQL, while in SQLite the first closing mark ends them. The star
// that opens a comment cannot also close it. A number takes only what fits: 1e splits into 1 and
// e, yet 1..2 stays one token. Operators take the longest match, as in ->> and <=>.
TEST(SQLLexer, CommonRules) {
    const Case cases[] = {
        {"", D::postgres, ""},
        {" \t\r\n\f", D::sqlite, ""},
        {"\v", D::postgres, "y:\v"},
        {"select 'it''s'", D::postgres, "w:select s:'it''s'"},
        {"select 'open", D::postgres, "w:select s:'open!"},
        {"'a\\'", D::postgres, "s:'a\\'"},
        {"a--x\nb", D::postgres, "w:a c:--x w:b"},
        {"a--x\nb", D::sqlite, "w:a c:--x w:b"},
        {"a --", D::mysql, "w:a c:--"},
        {"a -- x", D::mariadb, "w:a c:-- x"},
        {"/* a /* b */ c */ x", D::postgres, "c:/* a /* b */ c */ w:x"},
        {"/* a /* b */ c */ x", D::sqlite, "c:/* a /* b */ w:c y:* y:/ w:x"},
        {"/*/ x", D::sqlite, "c:/*/ x!"},
        {"/* a /* b */", D::postgres, "c:/* a /* b */!"},
        {"/**/x", D::mysql, "c:/**/ w:x"},
        {"0x1F 0xg 0X", D::postgres, "n:0x1F n:0 w:xg n:0 w:X"},
        {"1.5e-3 .5 1..2 1e 2e+ 3E4", D::sqlite, "n:1.5e-3 n:.5 n:1..2 n:1 w:e n:2 w:e y:+ n:3E4"},
        {"a$b _x é𝄞z", D::sqlite, "w:a$b w:_x w:é𝄞z"},
        {"a::int <> b != c <= d >= e || f -> g ->> h", D::postgres,
         "w:a y::: w:int y:<> w:b y:!= w:c y:<= w:d y:>= w:e y:|| w:f y:-> w:g y:->> w:h"},
        {"j #>> k #> l @> m <@ n ?| o ?& p ~* q !~ r := s <=> t", D::postgres,
         "w:j y:#>> w:k y:#> w:l y:@> w:m y:<@ w:n y:?| w:o y:?& w:p y:~* w:q y:!~ w:r y::= w:s y:<=> w:t"},
        {"(a,b);", D::mysql, "y:( w:a y:, w:b y:) y:;"},
    };
    check(cases);
}

// The E prefix is what makes a backslash escape the quote. A dollar string closes on its own tag
// alone, so $x$ inside $tag$ is content and $a$ body $b$ stays open to the end. A ? is a symbol
// here, not a parameter.
TEST(SQLLexer, Postgres) {
    const Case cases[] = {
        {"E'a\\'b' e'x''y'", D::postgres, "s:E'a\\'b' s:e'x''y'"},
        {"E'open\\'", D::postgres, "s:E'open\\'!"},
        {"\"Na\"\"me\" \"x\\\"", D::postgres, "q:\"Na\"\"me\" q:\"x\\\""},
        {"\"open", D::postgres, "q:\"open!"},
        {"$1 $23x", D::postgres, "p:$1 p:$23 w:x"},
        {"$$a;b$$ x", D::postgres, "s:$$a;b$$ w:x"},
        {"$tag$ $x$ $tag$", D::postgres, "s:$tag$ $x$ $tag$"},
        {"$a$ body $b$", D::postgres, "s:$a$ body $b$!"},
        {"$ x", D::postgres, "y:$ w:x"},
        {"$a b", D::postgres, "y:$ w:a w:b"},
        {"? ?1 [x] `y` @z :w", D::postgres, "y:? y:? n:1 y:[ w:x y:] y:` w:y y:` y:@ w:z y:: w:w"},
        {"# x", D::postgres, "y:# w:x"},
    };
    check(cases);
}

// A bracketed name ends at the first ], with no doubling: [x]]y] gives [x] and then three separate
// tokens. Parameter names after $, : or @ cannot start with a digit, so :1 is a symbol and a
// number.
TEST(SQLLexer, Sqlite) {
    const Case cases[] = {
        {"\"a\"\"b\" [x]]y] `c``d`", D::sqlite, "q:\"a\"\"b\" q:[x] y:] w:y y:] q:`c``d`"},
        {"[open `open", D::sqlite, "q:[open `open!"},
        {"? ?12 $a :b_1 @é $1 :1 @", D::sqlite, "p:? p:?12 p:$a p::b_1 p:@é y:$ n:1 y:: n:1 y:@"},
        {"'a\\' 'b'", D::sqlite, "s:'a\\' s:'b'"},
        {"E'x'", D::sqlite, "w:E s:'x'"},
        {"$$x$$", D::sqlite, "y:$ p:$x y:$ y:$"},
    };
    check(cases);
}

TEST(SQLLexer, MySQLFamily) {
    // Both family members must lex alike. Two dashes open a comment only before white space or the
    // end, so a--b holds two minus signs. Double quotes make a string, not a name, and a backslash
    // escapes in either kind of string.
    for (SQLDialect d : {D::mysql, D::mariadb}) {
        const Case cases[] = {
            {"# note\nx", d, "c:# note w:x"},
            {"a--b", d, "w:a y:- y:- w:b"},
            {"'a\\'b' 'c''d'", d, "s:'a\\'b' s:'c''d'"},
            {"'a\\", d, "s:'a\\!"},
            {"\"x\\\"y\" \"p\"\"q\"", d, "s:\"x\\\"y\" s:\"p\"\"q\""},
            {"`a``b` `open", d, "q:`a``b` q:`open!"},
            {"? ?1", d, "p:? p:? n:1"},
            {"@x.y @@global.z @_a @ 1 @1", d, "p:@x.y p:@@global.z p:@_a y:@ n:1 y:@ n:1"},
            {"[x]", d, "y:[ w:x y:]"},
            {"$1 x$", d, "y:$ n:1 w:x$"},
        };
        check(cases);
    }
}

TEST(SQLLexer, RangesCountUtf16Units) {
    const std::u16string text = u"select '𝄞' , x";
    const auto tokens = SQLLexer::tokenize(text, D::postgres);
    ASSERT_EQ(tokens.size(), 4u);
    // The clef takes two UTF-16 units, so with its quotes the string is 4 long from 7; a space
    // follows at 11 and the comma sits at 12.
    EXPECT_EQ(tokens[1].range, (SQLRange{7, 4}));
    EXPECT_EQ(tokens[2].range, (SQLRange{12, 1}));
}

TEST(SQLToken, DerivedValues) {
    const struct {
        const char* text;
        SQLDialect dialect;
        // Quoted names lose their delimiters and keep their case; words are lowered, and so is a
        // string, quotes included. In "Open"" the last two quotes count as one escaped quote, so
        // the token is unclosed and the name is Open plus a quote. Doubled quotes inside brackets
        // stay doubled, since they are not the delimiter.
        const char* name;
    } cases[] = {
        {"\"Na\"\"me\"", D::postgres, "Na\"me"},
        {"\"Open\"", D::postgres, "Open"},
        {"\"Open\"\"", D::postgres, "Open\""},
        {"\"abc", D::postgres, "abc"},
        {"[A b]", D::sqlite, "A b"},
        {"[a\"\"b", D::sqlite, "a\"\"b"},
        {"`x``y`", D::mysql, "x`y"},
        {"SeLeCt", D::postgres, "select"},
        {"ÄÖÜ", D::postgres, "äöü"},
        {"'Str'", D::postgres, "'str'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::u16string text = utf16FromUtf8(c.text);
        const auto tokens = SQLLexer::tokenize(text, c.dialect);
        ASSERT_FALSE(tokens.empty());
        EXPECT_EQ(tokens[0].name(), c.name);
    }
    const std::u16string text = u"FROM ::";
    const auto tokens = SQLLexer::tokenize(text, D::postgres);
    EXPECT_TRUE(tokens[0].isKeyword("from"));
    EXPECT_FALSE(tokens[0].isKeyword("fro"));
    EXPECT_EQ(tokens[0].lower(), "from");
    EXPECT_TRUE(tokens[1].isSymbol("::"));
    EXPECT_FALSE(tokens[1].isKeyword("::"));
    EXPECT_EQ(tokens[1].end(), 7u);
}

}  // namespace
}  // namespace tolvan

namespace tolvan {
namespace {

// Every prefix of a text full of unfinished constructs lexes into ordered,
// non-overlapping tokens that skip only white space, in every family and in
// both encodings.
TEST(SQLLexer, EveryPrefixKeepsTheInvariants) {
    const std::string sample =
        "select E'a\\'b', $t$ x $t$, \"q\"\"n\", [b], `c`, 'd''e', 0x1f, 1.5e-3, ?1, $2, :n, @v.w -- c\n"
        "/* a /* b */ */ # h\n x::int ->> 'k' <=> é𝄞; $$ y $$";
    const std::u16string text = utf16FromUtf8(sample);
    for (SQLDialect d : {SQLDialect::postgres, SQLDialect::sqlite, SQLDialect::mysql, SQLDialect::mariadb}) {
        // Running up to size() inclusive tries both the empty and the whole text. Some cuts fall
        // between the two halves of the clef.
        for (std::size_t n = 0; n <= text.size(); ++n) {
            SCOPED_TRACE(std::string(SQLDialect::rawValue(d.family)) + " prefix " + std::to_string(n));
            const std::u16string_view prefix = std::u16string_view(text).substr(0, n);
            const auto tokens = SQLLexer::tokenize(prefix, d);
            std::size_t at = 0;
            for (const auto& t : tokens) {
                ASSERT_GE(t.range.location, at);
                ASSERT_GT(t.range.length, 0u);
                ASSERT_LE(t.end(), n);
                for (; at < t.range.location; ++at)
                    ASSERT_NE(std::u16string_view(u"\t\n\f\r ").find(prefix[at]), std::u16string_view::npos);
                ASSERT_EQ(t.text, prefix.substr(t.range.location, t.range.length));
                // A token may be left open only because the text ran out, so it must reach the end
                // of the prefix.
                if (!t.closed) {
                    ASSERT_EQ(t.end(), n);
                }
                at = t.end();
            }
        }
        // Counted in bytes, some prefixes end in the middle of é or the clef and are not valid
        // UTF-8; order and bounds must hold even so.
        for (std::size_t n = 0; n <= sample.size(); ++n) {
            const std::string_view prefix = std::string_view(sample).substr(0, n);
            std::size_t at = 0;
            for (const auto& t : SQLLexer::tokenize(prefix, d)) {
                ASSERT_GE(t.range.location, at);
                ASSERT_LE(t.end(), n);
                at = t.end();
            }
        }
    }
}

}  // namespace
}  // namespace tolvan
