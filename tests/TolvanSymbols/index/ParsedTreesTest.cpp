#include "TolvanSymbols/index/ParsedTrees.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

class StampedWorld final : public SymbolWorld {
public:
    std::optional<std::int64_t> now = 1;

    std::vector<DeclaredType> types(std::string_view) const override { return {}; }
    std::vector<std::string> pathsMatching(const TypeRef&) const override { return {}; }
    std::vector<std::string> pathsNamed(std::string_view) const override { return {}; }
    std::vector<std::pair<std::string, Registration>> registrations(RegistrationKind, std::string_view) const override {
        return {};
    }
    std::optional<std::int64_t> stamp() const override { return now; }
};

class ParsedTreesTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"python"};
    const LanguagePack& python = *LanguagePacks::pack("python");
    ParsedTrees trees;
};

// Asking again in the same bytes reuses the tree; any change of text, pack
// key, path or root parses anew.
TEST_F(ParsedTreesTest, KeepsOneTreePerExactText) {
    const auto first = trees.tree(python, "python@1", "a.py", "x = 1\n", "/root");
    ASSERT_TRUE(first->tree);
    EXPECT_EQ(first->tree->projectRoot, "/root");
    EXPECT_EQ(trees.tree(python, "python@1", "a.py", "x = 1\n", "/root"), first);

    const struct {
        const char* label;
        const char* key;
        const char* path;
        const char* text;
        const char* root;
    } changes[] = {
        {"text", "python@1", "a.py", "x = 2\n", "/root"},
        {"pack", "python@2", "a.py", "x = 1\n", "/root"},
        {"path", "python@1", "b.py", "x = 1\n", "/root"},
        {"root", "python@1", "a.py", "x = 1\n", "/other"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.label);
        EXPECT_NE(trees.tree(python, c.key, c.path, c.text, c.root), first);
    }
}

// Trees are kept by what they cost, not by their count: many small files
// all stay, and past the budget the least lately asked goes first. The last
// tree asked stays even when it alone is over the budget.
TEST_F(ParsedTreesTest, KeepsTheLastFilesWithinItsBudget) {
    std::vector<std::shared_ptr<ParsedTrees::Entry>> small;
    for (int i = 0; i < 64; ++i)
        small.push_back(trees.tree(python, "python@1", "s" + std::to_string(i) + ".py", "x = 0\n", ""));
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trees.tree(python, "python@1", "s" + std::to_string(i) + ".py", "x = 0\n", ""), small[i]);
    }

    const std::string text = "x = 0\n";
    const std::size_t one = ParsedTrees::cost(text, trees.tree(python, "python@1", "s0.py", text, "")->tree.get());
    ParsedTrees three(3 * one);
    const auto first = three.tree(python, "python@1", "f0.py", text, "");
    const auto second = three.tree(python, "python@1", "f1.py", text, "");
    three.tree(python, "python@1", "f2.py", text, "");
    EXPECT_EQ(three.keptBytes(), 3 * one);
    EXPECT_EQ(three.tree(python, "python@1", "f0.py", text, ""), first);  // f1 is now the least lately asked
    three.tree(python, "python@1", "f3.py", text, "");
    EXPECT_EQ(three.tree(python, "python@1", "f0.py", text, ""), first);
    EXPECT_NE(three.tree(python, "python@1", "f1.py", text, ""), second);

    ParsedTrees none(0);
    const auto only = none.tree(python, "python@1", "a.py", text, "");
    EXPECT_EQ(none.tree(python, "python@1", "a.py", text, ""), only);
    none.tree(python, "python@1", "b.py", text, "");
    EXPECT_NE(none.tree(python, "python@1", "a.py", text, ""), only);
}

// A large tree is costed by its nodes and text, so it takes the room of many
// small ones.
TEST_F(ParsedTreesTest, ALargeTreeCostsMoreThanItsText) {
    std::string large;
    for (int i = 0; i < 2000; ++i) large += "def f" + std::to_string(i) + "(a, b):\n    return a + b * 2\n";
    const auto entry = trees.tree(python, "python@1", "large.py", large, "");
    const std::size_t bytes = ParsedTrees::cost(large, entry->tree.get());
    EXPECT_GT(bytes, 8 * large.size());
    EXPECT_GT(bytes, ParsedTrees::cost(large, nullptr));
    EXPECT_EQ(trees.keptBytes(), bytes);
}

// What a resolver kept in the memo may come from the world, so another world,
// another state of it, or a world without a stamp starts the memo afresh.
TEST_F(ParsedTreesTest, TheMemoLastsAsLongAsTheWorldsState) {
    const auto entry = trees.tree(python, "python@1", "a.py", "x = 1\n", "");
    StampedWorld world;
    StampedWorld other;
    const auto keep = [&](const SymbolWorld& w) {
        const std::lock_guard lock(entry->mutex);
        entry->useWorldLocked(w);
        const bool kept = entry->tree->memo().contains("seen");
        entry->tree->memo()["seen"] = true;
        return kept;
    };
    EXPECT_FALSE(keep(world));
    EXPECT_TRUE(keep(world));
    world.now = 2;
    EXPECT_FALSE(keep(world));
    EXPECT_TRUE(keep(world));
    EXPECT_FALSE(keep(other));
    other.now = std::nullopt;
    EXPECT_FALSE(keep(other));
    EXPECT_FALSE(keep(other));
}

// A text read again past an error keeps its first reading for the questions
// in the broken span; that reading's memo goes with the world's state too.
TEST_F(ParsedTreesTest, TheFirstReadingsMemoLastsAsLongAsTheWorldsState) {
    const std::string text = "CONFIG = dict(a=1,\n    b=[2, 3\n\ndef after():\n    pass\n";
    const auto entry = trees.tree(python, "python@1", "a.py", text, "");
    ASSERT_NE(entry->tree, nullptr);
    ASSERT_EQ(&entry->tree->readingAt(0), entry->tree->firstReading());
    StampedWorld world;
    const auto keep = [&] {
        const std::lock_guard lock(entry->mutex);
        entry->useWorldLocked(world);
        auto& memo = entry->tree->readingAt(0).memo();
        const bool kept = memo.contains("seen");
        memo["seen"] = true;
        return kept;
    };
    EXPECT_FALSE(keep());
    EXPECT_TRUE(keep());
    world.now = 2;
    EXPECT_FALSE(keep());
}

}  // namespace
}  // namespace tolvan
