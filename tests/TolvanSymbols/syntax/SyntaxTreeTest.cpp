#include "TolvanSymbols/syntax/SyntaxTree.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanSymbols/grammar/Grammar.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

// Giving a parser back after a parse takes the grammar's lock once: a second
// hold of the plain mutex would never return.
TEST(SyntaxTree, AParseGivesItsParserBackForTheNextOne) {
    testing::RegisteredGrammars registered{"go"};
    const LanguagePack& go = *LanguagePacks::pack("go");
    auto first = SyntaxTree::parse("package a\nfunc f() {}\n", go);
    ASSERT_NE(first, nullptr);
    const auto grammar = CompiledPack::compiled(go)->grammar();
    EXPECT_EQ(grammar->usage().lent, 0);
    EXPECT_EQ(grammar->usage().idle, 1u);
    auto second = SyntaxTree::parse("package b\n", go);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(grammar->usage().idle, 1u);  // the same parser again
    EXPECT_EQ(first->root().type(), "source_file");
}

TEST(SyntaxTree, PositionsCountUtf16UnitsOnTheLine) {
    testing::RegisteredGrammars registered{"go"};
    auto tree = SyntaxTree::parse("package a\n// a\xC3\xA9 b\n", *LanguagePacks::pack("go"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->lineStarts(), (std::vector<std::int64_t>{0, 10, 19}));
    EXPECT_EQ(tree->offset(0, 0), std::nullopt);
    EXPECT_EQ(tree->offset(2, 5), std::optional<std::int64_t>(16));
    EXPECT_EQ(tree->position(16), (std::pair<std::int64_t, std::int64_t>{2, 5}));
    EXPECT_EQ(tree->offset(4, 0), std::nullopt);
}

TEST(SyntaxTree, LimitsKeepHugeAndGeneratedFilesAway) {
    EXPECT_FALSE(SyntaxTree::isMostlyLongLines(std::string(3000, 'a') + std::string(3000, '\n')));
    EXPECT_TRUE(SyntaxTree::isMostlyLongLines(std::string(3001, 'a') + std::string(2999, '\n')));
    EXPECT_FALSE(SyntaxTree::isMostlyLongLines(std::string(2000, 'a')));
    const auto blocks = SyntaxTree::scriptBlocks("<script>a</script><script lang='ts'>b");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_FALSE(blocks[0].isTypeScript);
    EXPECT_TRUE(blocks[1].isTypeScript);
    EXPECT_EQ(blocks[1].end, 37);
}

// A text written with "\x01" where a range left out begins and "\x02" where
// it ends: the text without the marks, and the ranges.
std::pair<std::string, std::vector<std::pair<std::size_t, std::size_t>>> markedRanges(std::string_view marked) {
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const char c : marked) {
        if (c == '\x01') ranges.emplace_back(text.size(), text.size());
        else if (c == '\x02') ranges.back().second = text.size();
        else text.push_back(c);
    }
    return {text, ranges};
}

// Where two trees differ: each node's type, bytes, rows and columns, and
// children, in order; empty when they are the same.
std::string treeDifference(TSNode a, TSNode b) {
    const auto where = [](TSNode n) {
        const TSPoint s = ts_node_start_point(n), e = ts_node_end_point(n);
        return std::string(ts_node_type(n)) + " [" + std::to_string(ts_node_start_byte(n)) + "," +
               std::to_string(ts_node_end_byte(n)) + ") " + std::to_string(s.row) + ":" + std::to_string(s.column) +
               "-" + std::to_string(e.row) + ":" + std::to_string(e.column) + " of " +
               std::to_string(ts_node_child_count(n));
    };
    if (where(a) != where(b)) return where(a) + " vs " + where(b);
    for (std::uint32_t i = 0; i < ts_node_child_count(a); ++i)
        if (std::string d = treeDifference(ts_node_child(a, i), ts_node_child(b, i)); !d.empty()) return d;
    return "";
}

// A text parsed with ranges left out reads, node for node and place for
// place, as the whole text with those ranges blanked (line feeds kept),
// also when parsed from a tree of other ranges of it; the tree keeps the
// whole text's bytes.
TEST(SyntaxTree, ATextWithRangesLeftOutReadsAsTheTextWithThemBlanked) {
    testing::RegisteredGrammars registered{"javascript", "go", "cpp"};
    const struct {
        const char* label;
        const char* pack;
        const char* marked;
    } cases[] = {
        {"a body and a doc comment", "javascript",
         "/*\x01*\n * Adds one.\n * @param {number} a\n \x02*/\nfunction f(a) {\x01\n  return a + 1;\n\x02}\n"
         "const x = f(2);\n"},
        {"line feeds, CR LF and UTF-8 inside", "javascript",
         "function g() {\x01\r\n  const s = \"\xC3\xA9\xE2\x82\xAC\";\r\n  /* { */\r\n\x02}\r\ng(); // \xC3\xA9\r\n"
         "const y = { a: 1 };\r\n"},
        {"one byte, none, and two in a row", "javascript",
         "function h() {\x01 \x02}\nfunction k() {\x01\x02}\nclass C { m() {\x01 return 1; \x02} n() {\x01\n\x02} }\n"},
        {"Go bodies", "go", "package a\n\nfunc f() int {\x01\n\treturn 1\n\x02}\n\nfunc g() int { return f() }\n"},
        {"a C++ definition left out whole", "cpp",
         "int a;\n\x01void f() {\n  a = 1;\n}\x02\nint b;\nstruct S {\x01\n  int c;\n\x02};\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto [text, ranges] = markedRanges(c.marked);
        ASSERT_FALSE(ranges.empty());
        const LanguagePack& pack = *LanguagePacks::pack(c.pack);
        // The tree of the whole text with `blanked` blanked, line feeds kept.
        const auto parsedBlanked = [&](const std::vector<std::pair<std::size_t, std::size_t>>& blanked) {
            std::string input = text;
            for (const auto& [begin, end] : blanked)
                for (std::size_t i = begin; i < end; ++i)
                    if (input[i] != '\n') input[i] = ' ';
            TSParser* parser = CompiledPack::compiled(pack)->grammar()->lend();
            TSTree* tree = ts_parser_parse_string(parser, nullptr, input.data(), input.size());
            CompiledPack::compiled(pack)->grammar()->giveBack(parser);
            return std::unique_ptr<TSTree, void (*)(TSTree*)>(tree, ts_tree_delete);
        };
        const auto expected = parsedBlanked(ranges);
        ASSERT_NE(expected, nullptr);

        const std::vector<std::pair<std::size_t, std::size_t>> first{ranges.front()};
        const auto fresh = SyntaxTree::parse(text, pack, ranges);
        const auto fromFewer = SyntaxTree::parse(text, pack, ranges, SyntaxTree::parse(text, pack, first).get());
        const auto fromWhole = SyntaxTree::parse(text, pack, ranges, SyntaxTree::parse(text, pack, {}).get());
        for (const auto* tree : {fresh.get(), fromFewer.get(), fromWhole.get()}) {
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(tree->bytes(), text);
            EXPECT_EQ(treeDifference(ts_tree_root_node(tree->raw()), ts_tree_root_node(expected.get())), "");
        }
        // And back: fewer ranges left out, from the tree of them all.
        const auto back = SyntaxTree::parse(text, pack, first, fresh.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(treeDifference(ts_tree_root_node(back->raw()), ts_tree_root_node(parsedBlanked(first).get())), "");
    }
}

}  // namespace
}  // namespace tolvan
