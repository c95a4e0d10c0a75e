#include "TolvanSymbols/index/SymbolDefinitions.h"

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/index/ToyRootFixture.h"

namespace tolvan {
namespace {

using testing::ToyRoot;
using testing::writeToyFile;

TEST(SymbolDefinitions, ResolvesAtThePositionBeforeTheName) {
    ToyRoot root;
    root.add("base.toy", "class Base\n  def save\n");
    root.add("model.toy", "class Model extends Base\n  def load\n");
    root.add("use.toy", "fn main\nx = Model.save\ny = Model.load\nz = Other.save\n");
    root.add("other.toy", "class Other\n  def save\n");

    // Model.save: the resolver walks to Base's save, not Other's.
    auto hits = root.lookup("save", SymbolContext{.path = "use.toy", .line = 2, .column = 10});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].path, "base.toy");
    EXPECT_EQ(hits[0].line, 2);
    EXPECT_EQ(hits[0].container, "Base");

    // A position on a different word falls back to the name.
    hits = root.lookup("save", SymbolContext{.path = "use.toy", .line = 1, .column = 3});
    EXPECT_EQ(hits.size(), 2u);
    // Without text: the name fallback, every symbol of that name. Letter case
    // counts outside PHP's class and function names.
    hits = root.lookup("save", SymbolContext{.path = "use.toy", .line = 2, .column = 10}, false);
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_TRUE(root.lookup("SAVE", SymbolContext{.path = "use.toy", .line = 2, .column = 10}, false).empty());
    // "$" in front of a name is dropped.
    EXPECT_EQ(root.lookup("$save", SymbolContext{}, false).size(), 2u);
}

// "$" is PHP's and the shell's sigil, but a letter of TypeScript and
// JavaScript names: $save and save are two names there.
TEST(SymbolDefinitions, DollarIsALetterOfScriptNames) {
    ToyRoot root;
    root.add("lib/a.toy", "fn $save\nfn save\n");
    const struct {
        const char* from;
        std::vector<std::string> names;
    } cases[] = {
        {"src/main.ts", {"$save"}},
        {"src/main.mjs", {"$save"}},
        {"src/main.php", {"save"}},
        {"bin/run.sh", {"save"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        std::vector<std::string> names;
        for (const SymbolHit& hit : root.lookup("$save", SymbolContext{.path = c.from}, false))
            names.push_back(hit.name);
        EXPECT_EQ(names, c.names);
    }
}

TEST(SymbolDefinitions, GuessesFromTheLineWhenNoSymbolStandsThere) {
    ToyRoot root;
    root.add("a.toy", "class A\n  def run\n");
    root.add("use.toy", "go A.run\n");
    // The facts say run is on line 2, but the file changed: the symbol is gone.
    SymbolFile file = root.table.files.at("a.toy");
    std::vector<SourceSymbol> kept(file.symbols.begin(), file.symbols.end());
    kept.pop_back();
    file.symbols = kept;
    root.table.update("a.toy", file);
    writeToyFile(root.dir / "a.toy", "class A\n\t  def run # é\n");

    const auto hits = root.lookup("run", SymbolContext{.path = "use.toy", .line = 1, .column = 5});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].kind, SymbolKind::Constant);
    EXPECT_EQ(hits[0].line, 2);
    EXPECT_EQ(hits[0].column, 7);
    EXPECT_EQ(hits[0].signature, "def run # é");
}

// A guessed row in the file asked in is summed up from the text asked in,
// which the editor may hold unsaved: the file on disk has other lines.
TEST(SymbolDefinitions, AGuessedRowInTheAskedFileIsSummedUpFromTheAskedText) {
    ToyRoot root;
    root.add("use.toy", "class A\n  def run\ngo A.run\n");
    SymbolFile file = root.table.files.at("use.toy");
    std::vector<SourceSymbol> kept(file.symbols.begin(), file.symbols.end());
    kept.pop_back();
    file.symbols = kept;
    root.table.update("use.toy", file);
    writeToyFile(root.dir / "use.toy", "class A\n  # saved before the edit\ngo A.run\n");
    const std::string asked = "class A\n    def run # unsaved\ngo A.run\n";

    const auto hits = SymbolDefinitions::lookup(
        root.table, "web", "run", SymbolContext{.path = "use.toy", .line = 3, .column = 5}, asked, root.languages);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].kind, SymbolKind::Constant);
    EXPECT_EQ(hits[0].line, 2);
    EXPECT_EQ(hits[0].column, 8);
    EXPECT_EQ(hits[0].signature, "def run # unsaved");
}

// The line of a guessed row is read as the file's lines give it, whatever
// the lines around it hold: a CR before the line feed, bytes that are no
// UTF-8, a last line without its line feed; a row past the last line or
// before the first has no summary.
TEST(SymbolDefinitions, AGuessedRowsSummaryIsItsOwnLineAsTheFileHoldsIt) {
    ToyRoot root;
    root.add("a.toy", "class A\n");
    writeToyFile(root.dir / "a.toy", "first\r\n\xff bad \xe2\x82\r\n  run(\xc3) here\r\n\n\tlast run");
    const struct {
        std::int64_t line;
        std::string name;
        std::optional<std::pair<std::int64_t, std::string>> summary;
    } cases[] = {
        {1, "first", std::pair<std::int64_t, std::string>{0, "first"}},
        {2, "bad", std::pair<std::int64_t, std::string>{2, "\uFFFD bad \uFFFD"}},
        {3, "here", std::pair<std::int64_t, std::string>{9, "run(\uFFFD) here"}},
        {3, "gone", std::pair<std::int64_t, std::string>{0, "run(\uFFFD) here"}},
        {4, "x", std::pair<std::int64_t, std::string>{0, ""}},
        {5, "run", std::pair<std::int64_t, std::string>{6, "last run"}},
        {6, "run", std::nullopt},
        {0, "run", std::nullopt},
        {-1, "run", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + " " + c.name);
        EXPECT_EQ(SymbolDefinitions::lineSummary(root.table, Definition{"a.toy", c.line, c.name}), c.summary);
    }
}

TEST(SymbolDefinitions, ByNameRanksForWhereTheLookupStarts) {
    ToyRoot root;
    root.add("lib/other.toy", "class Other\n  def save\n");
    root.add("lib/parent.toy", "class Parent\n  def save\n");
    root.add("app/child.toy", "class Child extends Parent\n  def save\n");
    root.add("app/save.toy", "fn save\n");

    using Access = SymbolContext::Access;
    const struct {
        const char* label;
        SymbolContext context;
        std::vector<std::string> paths;
    } cases[] = {
        // The file's own class beats its parent, which beats a stranger; only the best stays.
        {"this in the subclass",
         {.path = "app/child.toy", .access = Access::Instance, .receiver = "$this"},
         {"app/child.toy"}},
        // The parent walk from the file's classes reaches the ranker.
        {"parent keyword",
         {.path = "app/child.toy", .access = Access::Static, .receiver = "parent"},
         {"lib/parent.toy"}},
        {"type receiver", {.path = "app/save.toy", .access = Access::Static, .receiver = "Child"}, {"app/child.toy"}},
        // A bare name prefers the function, then members by nearness to the file, not path order.
        {"plain", {.path = "app/save.toy"}, {"app/save.toy", "app/child.toy", "lib/other.toy", "lib/parent.toy"}},
        {"variable receiver",
         {.path = "lib/parent.toy", .access = Access::Instance, .receiver = "$obj"},
         {"lib/parent.toy", "lib/other.toy", "app/child.toy", "app/save.toy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> paths;
        for (const SymbolHit& hit : root.lookup("save", c.context, false)) paths.push_back(hit.path);
        EXPECT_EQ(paths, c.paths);
    }
}

TEST(SymbolDefinitions, ByNameAnswersAtMostFiftyHits) {
    ToyRoot root;
    for (int i = 0; i < 60; ++i) root.add("f" + std::to_string(100 + i) + ".toy", "fn run\n");
    const auto hits = root.lookup("run", SymbolContext{.path = "f159.toy"}, false);
    ASSERT_EQ(hits.size(), 50u);
    EXPECT_EQ(hits.front().path, "f159.toy");  // the context's own file first, though it sorts last
}

TEST(ByteOffsets, WalkLinesAndUtf16Units) {
    const std::string text = "ab\n\xF0\x9F\x98\x80x\xC3\xA9y\nlast";
    const struct {
        std::int64_t line, column;
        std::optional<std::size_t> offset;
    } cases[] = {
        {1, 0, 0}, {0, 1, 1}, {1, 2, 2},  {1, 3, std::nullopt},  // a line feed comes first
        {2, 2, 7}, {2, 3, 8}, {2, 4, 10}, {3, 4, 16},           {3, 5, std::nullopt}, {4, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.column));
        EXPECT_EQ(byteOffset(text, c.line, c.column), c.offset);
    }
}

}  // namespace
}  // namespace tolvan
