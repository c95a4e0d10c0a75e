#include "TolvanSymbols/syntax/SyntaxNode.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

TSNode tsNode(const SyntaxNode& node) {
    TSNode raw;
    std::memcpy(&raw, &node.raw(), sizeof raw);
    return raw;
}

// The children listed in one pass are those tree-sitter numbers by index,
// hidden nodes standing for the visible ones below them, at every node of
// real files whose grammars hide many rules; the named ones handed to a
// walk one by one are the same, in the same order.
TEST(SyntaxNode, ChildrenAreTheOnesTreeSitterNumbers) {
    testing::RegisteredGrammars grammars{"typescript", "python", "go", "php", "rust", "bash"};
    const std::filesystem::path definitions =
        std::filesystem::path(TOLVAN_FIXTURES) / ".." / ".." / "TolvanDaemon" / "fixtures" / "definitions";
    std::size_t nodes = 0;
    for (const char* folder : {"typescript", "python", "go", "php", "rust", "shell"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(definitions / folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            const auto tree = SyntaxTree::parse(entry.path().filename().string(), text.str());
            if (!tree) continue;
            SCOPED_TRACE(entry.path().string());
            std::vector<SyntaxNode> stack{tree->root()};
            while (!stack.empty()) {
                const SyntaxNode node = stack.back();
                stack.pop_back();
                ++nodes;
                const TSNode raw = tsNode(node);
                const std::vector<SyntaxNode> all = node.children();
                const std::vector<SyntaxNode> named = node.namedChildren();
                ASSERT_EQ(all.size(), ts_node_child_count(raw));
                ASSERT_EQ(named.size(), ts_node_named_child_count(raw));
                for (std::uint32_t i = 0; i < all.size(); ++i)
                    ASSERT_TRUE(ts_node_eq(tsNode(all[i]), ts_node_child(raw, i)));
                for (std::uint32_t i = 0; i < named.size(); ++i)
                    ASSERT_TRUE(ts_node_eq(tsNode(named[i]), ts_node_named_child(raw, i)));
                std::vector<SyntaxNode> handed;
                node.eachNamedChild([&handed](const SyntaxNode& c) { handed.push_back(c); });
                ASSERT_EQ(handed, named);
                stack.insert(stack.end(), all.begin(), all.end());
            }
        }
    }
    EXPECT_GT(nodes, 5000u);
}

}  // namespace
}  // namespace tolvan
