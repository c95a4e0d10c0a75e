#include "TolvanSymbols/syntax/SyntaxTree.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tolvan
