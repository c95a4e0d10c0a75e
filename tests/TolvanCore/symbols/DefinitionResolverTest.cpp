/*
 * Checks how a cursor in a text becomes a question about a definition: the name under it, how that
 * name is accessed, what stands before the operator, and any file path around it. The path of the
 * open file matters, because its extension or file name decides which characters belong to a name.
 * Offsets and ranges count UTF-16 units, while the tables are written in UTF-8, so the tests
 * convert the text before calling the resolver. The last test covers the conversion between
 * offsets and lines with columns, in both directions.
 */
#include "TolvanCore/symbols/DefinitionResolver.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

using Access = SymbolAccess;

// The text with "|" marking the cursor; the query made there.
std::optional<DefinitionQuery> queryAt(std::string marked, std::optional<std::string> path, bool withPosition = false) {
    // The marker must be present, as erase() throws when find() returns npos. The position found
    // is a byte offset and has to be converted: in "obj.ünï|code" the cursor is at byte 9 but at
    // UTF-16 unit 7.
    const std::size_t cursor = marked.find('|');
    marked.erase(cursor, 1);
    const std::u16string text = utf16FromUtf8(marked);
    return DefinitionResolver::query(text, static_cast<std::int64_t>(utf16Offset(marked, cursor)), path, withPosition);
}

TEST(DefinitionResolver, ReadsNameAccessAndReceiver) {
    const struct {
        const char* text;
        std::optional<std::string> path;
        std::optional<std::string> name;  // none: no query
        // A row that ends after its name expects plain access and no receiver. In a row without a
        // name neither is compared, since there is no query to look into.
        Access access = Access::Plain;
        std::optional<std::string> receiver;
    } cases[] = {
        {"user.s|ave()", "a.js", "save", Access::Instance, "user"},
        {"user . s|ave", "a.js", "save", Access::Plain, {}},
        {"user.\n  s|ave", "a.js", "save", Access::Plain, {}},  // white right before the "."
        {"user\n  .s|ave", "a.js", "save", Access::Plain, {}},
        {"$this->s|ave()", "a.php", "save", Access::Instance, "this"},
        {"$this?->s|ave()", "a.php", "save", Access::Instance, "this"},
        {"$this->$fi|eld", "a.php", {}},
        {"self::$inst|ance", "a.php", "instance", Access::Static, "self"},
        {"Foo :: b|ar", "a.cpp", "bar", Access::Static, "Foo"},
        {"new \\App\\Models\\Us|er()", "a.php", "User", Access::New, {}},
        {"new\\F|oo", "a.php", "Foo", Access::Plain, {}},
        {"x = new  Fo|o", "a.ts", "Foo", Access::New, {}},
        {"renew F|oo", "a.ts", "Foo", Access::Plain, {}},
        {"$new F|oo", "a.php", "Foo", Access::Plain, {}},
        {"echo $HO|ME", "run.sh", "HOME", Access::Plain, {}},
        {"echo $HO|ME", "Makefile", "HOME", Access::Plain, {}},
        {"echo $HO|ME", "a.php", {}},
        {"echo $HO|ME", std::nullopt, {}},
        {"sa|ve!(x)", "a.ex", "save!", Access::Plain, {}},
        {"a|!=b", "a.ex", "a", Access::Plain, {}},
        {"sa|ve!", "a.rb", "save", Access::Plain, {}},
        {"end of text wor|", "a.txt", "wor", Access::Plain, {}},
        {"word| next", "a.txt", "word", Access::Plain, {}},
        {"12|3abc", "a.txt", {}},
        {"|", "a.txt", {}},
        {"a.b | c", "a.txt", {}},
        {"obj.ünï|code", "a.py", "ünïcode", Access::Instance, "obj"},
        // "$" is a letter of TypeScript and JavaScript names, nowhere else
        {"return new $Regi|stry<T, S>();", "a.ts", "$Registry", Access::New, {}},
        {"return new |$Registry<T, S>();", "a.ts", "$Registry", Access::New, {}},
        {"core.$constr|uctor(\"x\")", "a.mjs", "$constructor", Access::Instance, "core"},
        {"$el.$fi|nd()", "a.jsx", "$find", Access::Instance, "$el"},
        {"type A = $Ty|pe", "a.d.ts", "$Type", Access::Plain, {}},
        {"core.$constr|uctor", "a.py", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = queryAt(c.text, c.path);
        // ASSERT rather than EXPECT, because the lines below dereference both optionals and need
        // them to agree. A mismatch ends the test, so later rows are not tried.
        ASSERT_EQ(got.has_value(), c.name.has_value());
        if (!got) continue;
        EXPECT_EQ(got->name, *c.name);
        EXPECT_EQ(got->context.access, c.access);
        EXPECT_EQ(got->context.receiver, c.receiver);
        // The path comes back as it was given, and stays absent when none was given.
        EXPECT_EQ(got->context.path, c.path);
    }
}

TEST(DefinitionResolver, RangesPositionsAndPathTokens) {
    // The name starts at unit 11, after "load(./lib/", and the path token at 5, after "load(",
    // running 13 units to just before the ")". Lines count from 1 and columns from 0, and the
    // column is that of the name's start, not of the cursor at 13.
    const auto util = queryAt("load(./lib/ut|il.ts)", "a.ts", true);
    ASSERT_TRUE(util);
    EXPECT_EQ(util->name, "util");
    EXPECT_EQ(util->range, (TextRange{11, 4}));
    EXPECT_EQ(util->pathToken, "./lib/util.ts");
    EXPECT_EQ(util->pathRange, (TextRange{5, 13}));
    EXPECT_EQ(util->context.line, 1);
    EXPECT_EQ(util->context.column, 11);

    // The second line begins at unit 2 and "cd" at unit 6, hence column 4, although the cursor is
    // one further on.
    const auto second = queryAt("a\n  b.c|d", "x.js", true);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->context.line, 2);
    EXPECT_EQ(second->context.column, 4);
    EXPECT_FALSE(queryAt("a\n  b.c|d", std::nullopt, true)->context.line);  // no path, no position
    EXPECT_FALSE(queryAt("a\n  b.c|d", "x.js", false)->context.line);
}

TEST(DefinitionResolver, PathTokens) {
    // The cursor must lie in the part that is kept: in "pkg:lib/x.txt" it finds "lib/x.txt" from
    // behind the ":", but nothing from inside "pkg". A full stop that ends the sentence is not
    // part of the token.
    const struct {
        const char* text;
        std::optional<std::string> token;
    } cases[] = {
        {"see ma|in.txt.", "main.txt"},
        {"a.|b.c", std::nullopt},
        {"open ht|tps://x.test/a.txt", std::nullopt},
        {"pkg:lib/|x.txt", "lib/x.txt"},
        {"p|kg:lib/x.txt", std::nullopt},
        {"$HO|ME/x.txt", std::nullopt},
        {"\"src/ma|in\"", "src/main"},     // a "/" needs no extension
        {"RE|ADME", std::nullopt},         // neither "/" nor an extension
        {"a.|verylongext", std::nullopt},  // 11 characters are no extension
        {"f|oo.ts:12:3", std::nullopt},    // all up to the first ":" is dropped
        {"| x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        const std::size_t cursor = text.find('|');
        text.erase(cursor, 1);
        // The byte offset goes in unconverted, which holds only while the rows are plain ASCII;
        // any other text would need utf16Offset() as in queryAt().
        EXPECT_EQ(DefinitionResolver::pathToken(utf16FromUtf8(text), static_cast<std::int64_t>(cursor)), c.token);
    }
    // This token is 400 units long and is refused; without its first letter it has 399 and is
    // accepted.
    const std::u16string longToken = u"a/" + std::u16string(398, u'x');
    EXPECT_FALSE(DefinitionResolver::pathTokenRange(longToken, 3));
    EXPECT_TRUE(DefinitionResolver::pathTokenRange(longToken.substr(1), 3));
}

TEST(DefinitionResolver, LinesAndColumns) {
    const std::u16string text = u"ab\ncd\r\nef";
    EXPECT_EQ(DefinitionResolver::lineAndColumn(0, text), (DefinitionResolver::LineColumn{1, 0}));
    EXPECT_EQ(DefinitionResolver::lineAndColumn(3, text), (DefinitionResolver::LineColumn{2, 0}));
    EXPECT_EQ(DefinitionResolver::lineAndColumn(8, text), (DefinitionResolver::LineColumn{3, 1}));
    EXPECT_EQ(DefinitionResolver::lineAndColumn(99, text), (DefinitionResolver::LineColumn{3, 2}));

    const struct {
        std::int64_t line;
        std::int64_t column;
        std::int64_t offset;
    } cases[] = {
        {1, 0, 0},  {1, 1, 1}, {1, 9, 3},  // past the end of a line: after its line break
        {2, 0, 3},  {2, 9, 7},             // CR LF is one break of two units
        {3, 1, 8},  {3, 9, 9}, {4, 0, 9},  // past the last line: the text's length
        {2, -5, 3}, {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.column));
        EXPECT_EQ(utf16OffsetOfLine(c.line, c.column, text), c.offset);
    }
    EXPECT_EQ(utf16OffsetOfLine(1, 0, u""), 0);
}

}  // namespace
}  // namespace tolvan
