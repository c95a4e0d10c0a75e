/*
 * Runs the Highlighter over short sources and compares its tokens with readable descriptions. A
 * table row names a language, consecutive lines and the tokens expected on each. check() feeds
 * those lines in order to one Highlighter, whose state carries an open string or comment from line
 * to line, and describe() turns the tokens into text. The first table covers the rules within a
 * line, the second what crosses a line end; the rest look at the state itself, names supplied by
 * the caller, and offsets.
 */
#include "TolvanCore/highlight/Highlighter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

using TokenKind = SyntaxToken::Kind;

// There is no default label, so a compiler can warn when a new kind has no name here; until it
// gets one it would print as a question mark.
const char* kindName(TokenKind k) {
    switch (k) {
        case TokenKind::Keyword: return "kw";
        case TokenKind::String: return "str";
        case TokenKind::Comment: return "com";
        case TokenKind::Number: return "num";
        case TokenKind::Function: return "fn";
        case TokenKind::Type: return "type";
        case TokenKind::Variable: return "var";
        case TokenKind::Tag: return "tag";
        case TokenKind::Attribute: return "attr";
    }
    return "?";
}

// One line's tokens as "kind@start:text" joined by spaces, so a table reads
// like the source it checks.
std::string describe(std::u16string_view line, const std::vector<SyntaxToken>& tokens) {
    std::string out;
    // Tokens have to come in order and may touch but not overlap. In the SQL case 'a''b' the first
    // string covers 27 to 29 and the next starts at 30, which equals previousEnd and passes.
    int previousEnd = 0;
    for (const auto& t : tokens) {
        EXPECT_GE(t.start, previousEnd) << "tokens overlap or go backwards";
        EXPECT_GT(t.length, 0);
        previousEnd = t.start + t.length;
        if (!out.empty()) out += ' ';
        out += kindName(t.kind);
        out += '@' + std::to_string(t.start) + ':';
        // The cut is made on the UTF-16 line and only the piece is converted, because start and
        // length count UTF-16 units and would miss their place in UTF-8 bytes once a line holds
        // other characters.
        out += utf8FromUtf16(line.substr(static_cast<std::size_t>(t.start), static_cast<std::size_t>(t.length)));
    }
    return out;
}

// One table row. The family stands last with a default, so only rows that depend on another SQL
// dialect have to give it; other languages simply leave it alone.
struct HighlightCase {
    const char* name;
    SyntaxLanguage language;
    std::vector<const char*> lines;     // consecutive lines of one text
    std::vector<const char*> expected;  // one description per line
    SQLDialect::Family family = SQLDialect::Family::Postgres;
};

void check(const HighlightCase& c, const Highlighter::Identifiers& identifiers = {}) {
    SCOPED_TRACE(c.name);
    // One Highlighter serves all lines of the case. A fresh one per line would forget open strings
    // and comments, and the carry-over cases would fail.
    Highlighter h(c.language, identifiers, SQLDialect{c.family});
    // Guards the index into expected below. A mismatch leaves only this call, so the remaining
    // rows of the table still run.
    ASSERT_EQ(c.lines.size(), c.expected.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        SCOPED_TRACE(c.lines[i]);
        const std::u16string line = utf16FromUtf8(c.lines[i]);
        EXPECT_EQ(describe(line, h.tokens(line)), c.expected[i]);
    }
}

// Several rows come in pairs that mark the edge of a rule. In script, load<Bar>(1) is a call with
// a type argument, while a < b > (c) with its spaces is plain comparison and gives no token. In C,
// a hash opens a directive only as the first thing on its line. In Rust, 'a in angle brackets is a
// lifetime and stays uncoloured, but 'x' is a string. An SQL hash starts a comment for MySQL and
// not for Postgres.
TEST(Highlighter, ScansEachLanguageByItsRules) {
    using L = SyntaxLanguage;
    // Offsets count the characters left after C++ has resolved its own escapes, so an escaped
    // quote is one place. A line without tokens is described by an empty string. Ruby and Elixir
    // atoms are reported as numbers, and the double colon in a::b does not start one. In JSON the
    // key that opens the line is an attribute, while "n" further along is a plain string. A YAML
    // key needs its colon right behind it, so the key in "key : no key" gets no token.
    const HighlightCase cases[] = {
        {"sql keywords any case",
         L::Sql,
         {"SELECT id FROM t WHERE x = 'a''b' -- note"},
         {"kw@0:SELECT kw@10:FROM kw@17:WHERE str@27:'a' str@30:'b' com@34:-- note"}},
        {"sql function and number",
         L::Sql,
         {"select count(*), 1.5e3 from t"},
         {"kw@0:select fn@7:count num@17:1.5e3 kw@23:from"}},
        {"sql mysql hash comment and double-quoted string",
         L::Sql,
         {"select \"x\" # hi"},
         {"kw@0:select str@7:\"x\" com@11:# hi"},
         SQLDialect::Family::Mysql},
        {"sql postgres hash is no comment", L::Sql, {"select a # b"}, {"kw@0:select"}},
        {"sql sqlite keywords",
         L::Sql,
         {"create table t (a) without rowid, strict"},
         {"kw@0:create kw@7:table fn@13:t kw@19:without kw@27:rowid kw@34:strict"},
         SQLDialect::Family::Sqlite},
        {"php", L::Php, {"IF ($x) { echo \"hi\"; } // c"}, {"kw@0:IF var@4:$x kw@10:echo str@15:\"hi\" com@23:// c"}},
        {"script",
         L::Script,
         {"const x: Foo = load<Bar>(1) // done"},
         {"kw@0:const type@9:Foo fn@15:load type@20:Bar num@25:1 com@28:// done"}},
        {"script generic that is no call", L::Script, {"a < b > (c)"}, {""}},
        {"python",
         L::Python,
         {"def f(x): return True if x else None  # c"},
         {"kw@0:def fn@4:f kw@10:return kw@17:True kw@22:if kw@27:else kw@32:None com@38:# c"}},
        {"python three quotes open one string", L::Python, {"x = \"\"\"doc"}, {"str@4:\"\"\"doc"}},
        {"swift", L::Swift, {"let v: Int = max(1, 2)"}, {"kw@0:let type@7:Int fn@13:max num@17:1 num@20:2"}},
        {"shell", L::Shell, {"echo ${HOME}/bin $1 \"$x\""}, {"kw@0:echo var@5:${HOME} num@18:1 str@20:\"$x\""}},
        {"java",
         L::Java,
         {"@Override public int f(char c) { return 'x'; }"},
         {"attr@0:@Override kw@10:public type@17:int fn@21:f type@23:char kw@33:return str@40:'x'"}},
        {"kotlin",
         L::Kotlin,
         {"fun main() = println(\"\"\"x\"\"\")"},
         {"kw@0:fun fn@4:main fn@13:println str@21:\"\"\"x\"\"\""}},
        {"c", L::C, {"  #define N 10 /* n */ size_t n;"}, {"kw@2:#define num@12:10 com@15:/* n */ type@23:size_t"}},
        {"c hash after text is no directive", L::C, {"x = a #b"}, {""}},
        {"cpp include", L::Cpp, {"#include <vector>"}, {"kw@0:#include str@9:<vector>"}},
        {"cpp raw string", L::Cpp, {"auto s = R\"(a\"b)\";"}, {"kw@0:auto str@9:R\"(a\"b)\""}},
        {"csharp verbatim", L::Csharp, {"var p = @\"C:\\x\"\"y\";"}, {"kw@0:var str@8:@\"C:\\x\"\"y\""}},
        {"go", L::Go, {"func f() error { return `raw` }"}, {"kw@0:func fn@5:f type@9:error kw@17:return str@24:`raw`"}},
        {"rust lifetime and chars",
         L::Rust,
         {"fn f<'a>(c: char) { '\\n'; 'x'; }"},
         {"kw@0:fn fn@3:f type@12:char str@20:'\\n' str@26:'x'"}},
        {"rust raw string and macro",
         L::Rust,
         {"let s = r#\"a \"q\" b\"#; println!(\"{}\", s);"},
         {"kw@0:let str@8:r#\"a \"q\" b\"# fn@22:println str@31:\"{}\""}},
        {"scala", L::Scala, {"@tailrec def go(n: Int) = n"}, {"attr@0:@tailrec kw@9:def fn@13:go type@19:Int"}},
        {"ruby definer, atoms and variables",
         L::Ruby,
         {"def run :sym, :ok?, a::b, @x, @@y, $g"},
         {"kw@0:def fn@4:run num@8::sym num@14::ok? var@26:@x var@30:@@y var@35:$g"}},
        {"lua long comment and string",
         L::Lua,
         {"local s = [==[x]==] --[[ c ]] x"},
         {"kw@0:local str@10:[==[x]==] com@20:--[[ c ]]"}},
        {"elixir", L::Elixir, {"defp run(x), do: :ok # c"}, {"kw@0:defp fn@5:run kw@13:do num@17::ok com@21:# c"}},
        {"zig",
         L::Zig,
         {"const s = \\\\ multi", "@import(\"std\"); var x: u8 = 0;"},
         {"kw@0:const str@10:\\\\ multi", "fn@0:@import str@8:\"std\" kw@16:var type@23:u8 num@28:0"}},
        {"dart", L::Dart, {"@override int get x => 1;"}, {"attr@0:@override type@10:int kw@14:get num@23:1"}},
        {"json key and value",
         L::Json,
         {"  \"name\": \"x\", \"n\": 1", "[\"plain\"]"},
         {"attr@2:\"name\" str@10:\"x\" str@15:\"n\" num@20:1", "str@1:\"plain\""}},
        {"yaml key",
         L::Yaml,
         {"- name: true # c", "key : no key", "url: http://x"},
         {"attr@2:name kw@8:true com@13:# c", "kw@6:no", "attr@0:url"}},
        {"css", L::Css, {"@media screen { a { color: #fff; } }"}, {"kw@0:@media attr@20:color num@27:#fff"}},
        {"html tag and attribute",
         L::Html,
         {"<div class=\"a\">text</div>"},
         {"tag@1:div attr@5:class str@11:\"a\" tag@21:div"}},
        {"html template markers",
         L::Html,
         {"{{ x }} @if($a) {!! y !!}"},
         {"kw@0:{{ kw@5:}} kw@8:@if kw@16:{!! kw@22:!!}"}},
        {"plain", L::Plain, {"select 1 // x"}, {""}},
    };
    for (const auto& c : cases) check(c);
}

// Whether an open quote survives the line end depends on the language: Python drops a
// single-quoted string there, while PHP and Ruby carry it on. Closers must match their opener in
// full. After r##" the text "# is still inside the string and only "## ends it, and a Lua comment
// opened with --[=[ waits for ]=].
TEST(Highlighter, CarriesOpenConstructsToTheNextLine) {
    using L = SyntaxLanguage;
    // Backslashes decide some of the endings. In the Swift row \""" escapes one quote and leaves
    // two, too few to close. The Java row has four quotes after the backslash, so three remain and
    // the string ends there. The docstring row also passes an empty line, which yields no token
    // and keeps the string open. In the Vue row each section switches the rules, script to code
    // and style to CSS, and the final <div> shows that markup is back after the closing tag.
    const HighlightCase cases[] = {
        {"c block comment",
         L::C,
         {"int a; /* open", "still */ int b;"},
         {"type@0:int com@7:/* open", "com@0:still */ type@9:int"}},
        {"python string does not continue", L::Python, {"x = 'open", "y = 1"}, {"str@4:'open", "num@4:1"}},
        {"php string continues", L::Php, {"$x = 'open", "more' . 1"}, {"var@0:$x str@5:'open", "str@0:more' num@8:1"}},
        {"ruby string continues", L::Ruby, {"x = \"open", "end\""}, {"str@4:\"open", "str@0:end\""}},
        {"script template string", L::Script, {"x = `a ${b}", "c` + 1"}, {"str@4:`a ${b}", "str@0:c` num@5:1"}},
        {"swift multi-line string",
         L::Swift,
         {"let s = \"\"\"", "if it's \\\"\"\" in", "\"\"\" + 1"},
         {"kw@0:let str@8:\"\"\"", "str@0:if it's \\\"\"\" in", "str@0:\"\"\" num@6:1"}},
        {"python docstrings hold words and lone quotes",
         L::Python,
         {"def f():", "    \"\"\"Return it if it's None.", "", "    class \"x\" \\\"\"\" for", "    \"\"\" ; return 1",
          "    r'''a", "b''' if x"},
         {"kw@0:def fn@4:f", "str@4:\"\"\"Return it if it's None.", "", "str@0:    class \"x\" \\\"\"\" for",
          "str@0:    \"\"\" kw@10:return num@17:1", "str@5:'''a", "str@0:b''' kw@5:if"}},
        {"java text block",
         L::Java,
         {"String s = \"\"\"", "  body \\\"\"\"\" x", "int y;"},
         {"type@0:String str@11:\"\"\"", "str@0:  body \\\"\"\"\"", "type@0:int"}},
        {"kotlin/scala/csharp/elixir/dart open long strings",
         L::Csharp,
         {"var s = \"\"\"", "x\"\"\";"},
         {"kw@0:var str@8:\"\"\"", "str@0:x\"\"\""}},
        {"elixir three single quotes", L::Elixir, {"x = '''", "a'''"}, {"str@4:'''", "str@0:a'''"}},
        {"dart three quotes", L::Dart, {"var s = '''", "a''' + 1"}, {"kw@0:var str@8:'''", "str@0:a''' num@7:1"}},
        {"rust raw string across lines",
         L::Rust,
         {"let s = r##\"a", "b\"# c\"##;"},
         {"kw@0:let str@8:r##\"a", "str@0:b\"# c\"##"}},
        {"lua long bracket across lines",
         L::Lua,
         {"x = [[a", "b]] y", "--[=[ c", "]=] z"},
         {"str@4:[[a", "str@0:b]]", "com@0:--[=[ c", "com@0:]=]"}},
        {"ruby begin/end comment",
         L::Ruby,
         {"=begin", "def x", "=end", "def y"},
         {"com@0:=begin", "com@0:def x", "com@0:=end", "kw@0:def fn@4:y"}},
        {"html comment", L::Html, {"<!-- a", "b --> <p>"}, {"com@0:<!-- a", "com@0:b --> tag@7:p"}},
        {"sql block comment", L::Sql, {"/* a", "b */ select"}, {"com@0:/* a", "com@0:b */ kw@5:select"}},
        {"vue sections",
         L::Vue,
         {"<template>", "  <p :x=\"y\">hi</p>", "</template>", "<script setup>", "const a = 1", "</script>", "<style>",
          "a { color: red }", "</style>", "<div>"},
         {"tag@1:template", "tag@3:p attr@5::x str@8:\"y\" tag@16:p", "tag@2:template", "tag@1:script attr@8:setup",
          "kw@0:const num@10:1", "tag@2:script", "tag@1:style", "attr@4:color", "tag@2:style", "tag@1:div"}},
    };
    for (const auto& c : cases) check(c);
}

TEST(Highlighter, StateIsLeftOpenOnlyByUnfinishedConstructs) {
    Highlighter h(SyntaxLanguage::C);
    h.tokens(std::u16string_view(u"/* x"));
    // The state stores the closing text it waits for, not just a flag.
    EXPECT_EQ(h.state.openComment, std::u16string(u"*/"));
    h.tokens(std::u16string_view(u"*/"));
    // Once the comment is closed the state must equal a new one and hash alike, as hashed
    // containers require of equal values.
    EXPECT_EQ(h.state, Highlighter::State{});
    EXPECT_EQ(std::hash<Highlighter::State>()(h.state), std::hash<Highlighter::State>()(Highlighter::State{}));

    Highlighter js(SyntaxLanguage::Script);
    js.tokens(std::u16string_view(u"`a"));
    // For a string with a one-character quote, that character is what is kept.
    EXPECT_EQ(js.state.openString, u'`');
    js.tokens(std::u16string_view(u""));
    EXPECT_EQ(js.state.openString, u'`');  // an empty line keeps the string open
}

// The names are given in lower case, yet "Total" and Orders are found, so the lookup ignores case.
// The unknown quoted name "other" gets no token in Postgres. For MySQL a double-quoted word is a
// string even when its text is a known name, and the backticks belong to the coloured name; in
// Postgres they stay outside it, so total starts at 8 and not 7.
TEST(Highlighter, ColoursKnownNamesOfTheCaller) {
    const Highlighter::Identifiers ids = {{u"orders", SyntaxToken::Kind::Type},
                                          {u"total", SyntaxToken::Kind::Variable}};
    check({"postgres quoted names",
           SyntaxLanguage::Sql,
           {"select \"Total\", \"other\" from Orders"},
           {"kw@0:select var@7:\"Total\" kw@24:from type@29:Orders"}},
          ids);
    check({"mysql double quote is a string",
           SyntaxLanguage::Sql,
           {"select \"total\", `total` from orders"},
           {"kw@0:select str@7:\"total\" var@16:`total` kw@24:from type@29:orders"},
           SQLDialect::Family::Mysql},
          ids);
    check({"postgres backtick is punctuation", SyntaxLanguage::Sql, {"select `total`"}, {"kw@0:select var@8:total"}},
          ids);
}

// The quotes sit at 0 and 3 with the emoji's two units between them, and after a space the comment
// starts at 5. Counting UTF-8 bytes would give 7, counting whole characters 4.
TEST(Highlighter, OffsetsAreUtf16Units) {
    // "😀" is two UTF-16 units; the keyword after it starts at 9.
    check({"astral", SyntaxLanguage::Sql, {"'😀' -- x"}, {"str@0:'😀' com@5:-- x"}});
    // An ASCII-only test for capitals would miss this letter and leave the word without a token.
    check({"capital non-ASCII is a type", SyntaxLanguage::Swift, {"Ärger"}, {"type@0:Ärger"}});
}

}  // namespace
}  // namespace tolvan
