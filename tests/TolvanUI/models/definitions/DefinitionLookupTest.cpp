/*
 * Pins how a caret offset becomes a definition query and how the answers are shown in a picker.
 * The first tests hand text and an offset to DefinitionLookup::queryAt, which gives back a name
 * with its context or nothing; one of them passes the query on to linkRange to see which part may
 * become a link. The later tests skip the lookup and give hand-built SymbolHit values to
 * DefinitionChoice, first to its static formatting functions, then to an instance whose list and
 * message replace one another. Everything runs on plain values, so no client or workspace is set
 * up.
 */
#include "TolvanUI/models/definitions/DefinitionLookup.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/definitions/DefinitionChoice.h"

namespace tolvan::ui {
namespace {

// The word under the caret as a file editor asks for it: line and column
// read from the text itself.
TEST(DefinitionLookupTest, WordUnderTheCaretInAnEditor) {
    struct Case {
        const char* name;
        QString text;
        // The index is a caret position between characters, so the text's length is a valid value:
        // in the second case 11 is the very end, and the word that stops there is still found.
        qsizetype index;
        const char* path;
        // Empty means that no query comes back, so the fields below are then not compared.
        std::optional<std::string> word;
        SymbolAccess access = SymbolAccess::Plain;
        std::optional<std::string> receiver;
        std::int64_t line = 0;
        std::int64_t column = 0;
    };
    const std::vector<Case> cases = {
        {"inside a call", QStringLiteral("x = parse(data)\n"), 6, "app.py", "parse", SymbolAccess::Plain, {}, 1, 4},
        {"right after a word", QStringLiteral("run()\nparse"), 11, "app.py", "parse", SymbolAccess::Plain, {}, 2, 0},
        {"a method after a dot", QStringLiteral("  self.load()"), 8, "app.py", "load", SymbolAccess::Instance, "self",
         1, 7},
        {"white space after nothing", QStringLiteral("a   \n   b"), 3, "app.py", std::nullopt},
        {"a number is no name", QStringLiteral("x = 42"), 5, "a.ts", std::nullopt},
        {"new before a class",
         QStringLiteral("const p = new Parser()"),
         16,
         "a.ts",
         "Parser",
         SymbolAccess::New,
         {},
         1,
         14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two empty arguments are the accepts and locate callbacks that the patch test fills
        // in. Without them the place is counted from the newlines in the text.
        const auto query = DefinitionLookup::queryAt(c.text, c.index, std::string(c.path), {}, {});
        ASSERT_EQ(query.has_value(), c.word.has_value());
        // When both sides are empty the case has passed, and going on would dereference an empty
        // optional.
        if (!query) continue;
        EXPECT_EQ(query->name, *c.word);
        EXPECT_EQ(query->context.access, c.access);
        EXPECT_EQ(query->context.receiver, c.receiver);
        EXPECT_EQ(query->context.path, std::optional<std::string>(c.path));
        EXPECT_EQ(query->context.line, c.line);
        EXPECT_EQ(query->context.column, c.column);
    }
}

// Patch rows: the text holds headers and both sides' lines, so the host
// says which offsets are file text and where they lie in the new file.
TEST(DefinitionLookupTest, WordUnderTheCaretInPatchRows) {
    // Row starts: 0 "@@ -1,2 +1,2 @@", 16 "def parse():", 29 "    load()", 40 "    save()".
    const QString text = QStringLiteral("@@ -1,2 +1,2 @@\ndef parse():\n    load()\n    save()");
    const auto accepts = [](qsizetype offset) { return offset >= 16; };  // the header is no file text
    const auto locate = [](qsizetype offset) -> std::optional<std::pair<std::int64_t, std::int64_t>> {
        // The later rows must be tested first, because an offset of 40 or more also satisfies the
        // two checks below.
        if (offset >= 40) return std::nullopt;  // a removed line: no new-side line
        if (offset >= 29) return std::pair<std::int64_t, std::int64_t>(2, offset - 29);
        // The offset to place is the start of the name. Caret 21 is inside parse, which starts at
        // 20, so the expected column is 20 - 16 = 4; placing the caret itself would give 5.
        return std::pair<std::int64_t, std::int64_t>(1, offset - 16);
    };
    struct Case {
        const char* name;
        qsizetype index;
        std::optional<std::string> word;
        // Optional, unlike in the editor test, because a removed line yields a query that has a
        // name but no line or column.
        std::optional<std::int64_t> line;
        std::optional<std::int64_t> column;
    };
    const Case cases[] = {
        {"a name in the header is refused", 5, std::nullopt, {}, {}},
        {"a definition line", 21, "parse", 1, 4},
        {"a context line", 33, "load", 2, 4},
        {"a removed line has no place", 45, "save", std::nullopt, std::nullopt},
        {"a removed line at its name's start", 44, "save", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto query = DefinitionLookup::queryAt(text, c.index, std::string("lib/parse.py"), accepts, locate);
        ASSERT_EQ(query.has_value(), c.word.has_value());
        if (!query) continue;
        EXPECT_EQ(query->name, *c.word);
        EXPECT_EQ(query->context.line, c.line);
        EXPECT_EQ(query->context.column, c.column);
    }
}

TEST(DefinitionLookupTest, PlainFilesLinkOnlyPaths) {
    const QString text = QStringLiteral("see src/app/main.ts and parse");
    // Offset 10 falls inside the path, which covers offsets 4 to 18, so the query carries a
    // pathRange.
    const auto onPath = DefinitionLookup::queryAt(text, 10, std::string("notes.json"), {}, {});
    ASSERT_TRUE(onPath);
    ASSERT_TRUE(onPath->pathRange);
    // The flag tells whether names may be linked. A path is linked even when it is false.
    EXPECT_EQ(DefinitionLookup::linkRange(*onPath, false), onPath->pathRange);
    // Offset 26 is inside parse. A query is still built for a plain file; it is linkRange that
    // holds the link back, until the flag is true.
    const auto onWord = DefinitionLookup::queryAt(text, 26, std::string("notes.json"), {}, {});
    ASSERT_TRUE(onWord);
    EXPECT_FALSE(DefinitionLookup::linkRange(*onWord, false));
    EXPECT_EQ(DefinitionLookup::linkRange(*onWord, true), onWord->range);
}

// Builds a hit that differs between cases just in kind and container, the two inputs that change a
// picker row here.
SymbolHit definitionLookupHit(SymbolKind kind, std::optional<std::string> container) {
    SymbolHit hit;
    hit.path = "src/parser/Parser.ts";
    hit.name = "parse";
    hit.kind = kind;
    hit.line = 42;
    hit.container = std::move(container);
    return hit;
}

TEST(DefinitionLookupTest, PickerRows) {
    struct Case {
        SymbolKind kind;
        std::optional<std::string> container;
        const char* label;
        // Letter case carries meaning: a type gives T and a trait gives t, although both share the
        // image t.square.
        const char* letter;
        const char* word;
        const char* image;
    };
    const Case cases[] = {
        {SymbolKind::Method, "Parser", "Parser::parse", "m", "method", "m.square"},
        {SymbolKind::Function, std::nullopt, "parse", "f", "function", "f.square"},
        {SymbolKind::Type, std::nullopt, "parse", "T", "type", "t.square"},
        {SymbolKind::Trait, std::nullopt, "parse", "t", "trait", "t.square"},
        {SymbolKind::Constant, std::nullopt, "parse", "k", "constant", "k.square"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto hit = definitionLookupHit(c.kind, c.container);
        EXPECT_EQ(DefinitionChoice::label(hit), QString::fromUtf8(c.label));
        EXPECT_EQ(DefinitionChoice::letter(c.kind), QString::fromUtf8(c.letter));
        EXPECT_EQ(DefinitionChoice::word(c.kind), QString::fromUtf8(c.word));
        EXPECT_EQ(DefinitionChoice::imageName(c.kind), QString::fromUtf8(c.image));
        EXPECT_EQ(DefinitionChoice::location(hit), QStringLiteral("src/parser/Parser.ts:42"));
    }
}

TEST(DefinitionLookupTest, PickerSelectionAndSizes) {
    DefinitionChoice choice;
    std::vector<SymbolHit> hits(12, definitionLookupHit(SymbolKind::Function, std::nullopt));
    choice.showHits(QStringLiteral("parse"), hits);
    EXPECT_TRUE(choice.isActive());
    // Twelve steps from row 0 would reach 12, one past the last row, so this shows that the
    // selection stops at 11 and does not wrap.
    for (int i = 0; i < 12; ++i) choice.moveSelection(1);
    EXPECT_EQ(choice.selected(), 11);
    // More steps back than there are rows, to show the same stop at 0.
    for (int i = 0; i < 20; ++i) choice.moveSelection(-1);
    EXPECT_EQ(choice.selected(), 0);
    // Height does not grow evenly with the row count: going from 3 to 12 rows adds 200, which is
    // no whole number per row.
    EXPECT_EQ(DefinitionChoice::listSize(12), QSize(580, 354));
    EXPECT_EQ(DefinitionChoice::listSize(3), QSize(580, 154));
    // A text width of 100 gives 150, while 900 ends at the cap of 520.
    EXPECT_EQ(DefinitionChoice::messageSize(100), QSize(150, 30));
    EXPECT_EQ(DefinitionChoice::messageSize(900), QSize(520, 30));
    choice.showMessage(QStringLiteral("No definition found for parse."));
    EXPECT_FALSE(choice.isActive());
    // Showing hits again after a message must clear that message, or the list and the old text
    // would both be set.
    choice.showHits(QStringLiteral("load"), hits);
    EXPECT_EQ(choice.selected(), 0);
    EXPECT_FALSE(choice.message());
}

}  // namespace
}  // namespace tolvan::ui
