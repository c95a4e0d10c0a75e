#include "TolvanSymbols/index/ParsedTrees.h"

#include <gtest/gtest.h>

#include <any>
#include <string>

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

TEST_F(ParsedTreesTest, KeepsOnlyTheLastFewFiles) {
    const auto first = trees.tree(python, "python@1", "f0.py", "x = 0\n", "");
    for (std::size_t i = 1; i <= ParsedTrees::kKept; ++i)
        trees.tree(python, "python@1", "f" + std::to_string(i) + ".py", "x = 0\n", "");
    EXPECT_NE(trees.tree(python, "python@1", "f0.py", "x = 0\n", ""), first);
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

}  // namespace
}  // namespace tolvan
