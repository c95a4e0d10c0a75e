#include "TolvanSymbols/syntax/SyntaxNode.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "TolvanSymbols/syntax/TreeWalk.h"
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
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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

// A long list's elements hang below a balanced tree of hidden repeat nodes
// deeper than the few levels the child iterators hold on the stack: listed
// with or without their fields, they are still every child tree-sitter
// numbers, in its order.
TEST(SyntaxNode, ChildrenBelowDeeplyNestedHiddenNodesAreAllListed) {
    testing::RegisteredGrammars grammars{"python"};
    constexpr std::uint32_t kElements = 200'000;
    std::string text = "x = [";
    for (std::uint32_t i = 0; i < kElements; ++i) text += i == 0 ? "0" : ",\n0";  // a line each, as code is written
    text += "]\n";
    const auto tree = SyntaxTree::parse("a.py", text);
    ASSERT_NE(tree, nullptr);
    TSNode list = ts_node_named_descendant_for_byte_range(ts_tree_root_node(tree->raw()), 4, 5);
    ASSERT_STREQ(ts_node_type(list), "list");
    const std::uint32_t count = ts_node_child_count(list);
    ASSERT_EQ(count, 2 * kElements + 1);  // the brackets, the elements and the commas between them
    std::vector<TSNode> listed;
    tolvan_ts_children(
        list, false, [](void* context, TSNode child) { static_cast<std::vector<TSNode>*>(context)->push_back(child); },
        &listed);
    std::vector<TSNode> withFields;
    tolvan_ts_children_with_fields(
        list,
        [](void* context, TSNode child, TSFieldId, bool) {
            static_cast<std::vector<TSNode>*>(context)->push_back(child);
        },
        &withFields);
    ASSERT_EQ(listed.size(), count);
    ASSERT_EQ(withFields.size(), count);
    // A cursor steps through the same children, one sibling after the other.
    TSTreeCursor cursor = ts_tree_cursor_new(list);
    ASSERT_TRUE(ts_tree_cursor_goto_first_child(&cursor));
    for (std::uint32_t i = 0; i < count; ++i) {
        const TSNode expected = ts_tree_cursor_current_node(&cursor);
        ASSERT_TRUE(ts_node_eq(listed[i], expected)) << i;
        ASSERT_TRUE(ts_node_eq(withFields[i], expected)) << i;
        ASSERT_EQ(ts_tree_cursor_goto_next_sibling(&cursor), i + 1 < count);
    }
    ts_tree_cursor_delete(&cursor);
}

}  // namespace
// What a whole walk keeps of a tree, lent to the reads of its nodes, gives
// every node's named children, its parent and the named sibling before it
// as tree-sitter does, in files whose grammars hide and alias many rules,
// and in texts broken by errors and missing tokens; a tree the walk did not
// go through is read as before.
TEST(SyntaxNode, NamedChildrenAndParentsKeptByAWalkAreTreeSitters) {
    testing::RegisteredGrammars grammars{"typescript", "python", "go", "php", "rust", "bash"};
    const std::filesystem::path definitions =
        std::filesystem::path(TOLVAN_FIXTURES) / ".." / ".." / "TolvanDaemon" / "fixtures" / "definitions";
    std::vector<std::pair<std::string, std::string>> files = {
        {"broken.ts", "class A {\n  m( {\n    if (x { return [1, ; }\n  }\n}\nfunction f(a: , b) { g(a\n"},
        {"broken.py", "def f(a,:\n    return (1 +\nclass C(\n    x = [1, 2\n"}};
    for (const char* folder : {"typescript", "python", "go", "php", "rust", "shell"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(definitions / folder))
            if (entry.is_regular_file()) files.emplace_back(entry.path().filename().string(), fileText(entry.path()));
    TolvanNamedChildren kept{};
    std::size_t nodes = 0;
    for (const auto& [name, text] : files) {
        const auto tree = SyntaxTree::parse(name, text);
        const auto other = SyntaxTree::parse(name, text);
        if (!tree || !other) continue;
        SCOPED_TRACE(name);
        tolvan_ts_walk_kinds(
            tsNode(tree->root()), nullptr, 0, nullptr, 0, [](void*, TSNode, const TSNode*, std::uint32_t) {}, nullptr,
            &kept, nullptr);
        ASSERT_EQ(kept.tree, tree->raw());
        const NamedChildrenLent lent(&kept);
        for (const SyntaxTree* read : {tree.get(), other.get()}) {
            std::vector<SyntaxNode> stack{read->root()};
            while (!stack.empty()) {
                const SyntaxNode node = stack.back();
                stack.pop_back();
                ++nodes;
                const TSNode raw = tsNode(node);
                const std::optional<SyntaxNode> parent = node.parent();
                ASSERT_EQ(parent.has_value(), !ts_node_is_null(ts_node_parent(raw)));
                if (parent) ASSERT_TRUE(ts_node_eq(tsNode(*parent), ts_node_parent(raw)));
                const std::optional<SyntaxNode> before = node.previousNamedSibling();
                ASSERT_EQ(before.has_value(), !ts_node_is_null(ts_node_prev_named_sibling(raw)));
                if (before) ASSERT_TRUE(ts_node_eq(tsNode(*before), ts_node_prev_named_sibling(raw)));
                const std::vector<SyntaxNode> named = node.namedChildren();
                ASSERT_EQ(named.size(), ts_node_named_child_count(raw));
                for (std::uint32_t i = 0; i < named.size(); ++i)
                    ASSERT_TRUE(ts_node_eq(tsNode(named[i]), ts_node_named_child(raw, i)));
                std::vector<SyntaxNode> pushed;
                node.pushNamedChildren(pushed);
                ASSERT_EQ(pushed, named);
                std::vector<SyntaxNode> handed;
                node.eachNamedChild([&handed](const SyntaxNode& c) { handed.push_back(c); });
                ASSERT_EQ(handed, named);
                const std::vector<SyntaxNode> all = node.children();
                stack.insert(stack.end(), all.begin(), all.end());
            }
        }
    }
    tolvan_named_children_free(&kept);
    EXPECT_GT(nodes, 10000u);
}

// A field asked for by name is the grammar's field of that name, whichever
// grammar the tree is of and whatever name a reused buffer held before.
TEST(SyntaxNode, FieldsByNameAreTheGrammarsOwn) {
    testing::RegisteredGrammars grammars{"typescript", "python"};
    const auto script = SyntaxTree::parse("a.ts", "class A extends B { m(x) { return x; } }\n");
    const auto module = SyntaxTree::parse("a.py", "class A(B):\n    def m(self, x):\n        return x\n");
    ASSERT_TRUE(script && module);
    // Each name in a buffer of its own (asked of both grammars' trees in
    // turn), and all of them in one shared buffer.
    const std::vector<std::string> names = {"name", "body", "parameters", "superclasses", "value", "nothing"};
    std::string shared;
    shared.reserve(16);
    for (int round = 0; round < 2; ++round) {
        for (const SyntaxTree* tree : {script.get(), module.get()}) {
            std::vector<SyntaxNode> stack{tree->root()};
            while (!stack.empty()) {
                const SyntaxNode node = stack.back();
                stack.pop_back();
                for (const std::string& name : names) {
                    shared = name;
                    SCOPED_TRACE(name);
                    const TSNode want = ts_node_child_by_field_name(tsNode(node), name.data(), name.size());
                    for (const std::string* field : {&name, static_cast<const std::string*>(&shared)}) {
                        const std::optional<SyntaxNode> got = node.child(*field);
                        ASSERT_EQ(got.has_value(), !ts_node_is_null(want));
                        if (got) ASSERT_TRUE(ts_node_eq(tsNode(*got), want));
                    }
                }
                const std::vector<SyntaxNode> all = node.children();
                stack.insert(stack.end(), all.begin(), all.end());
            }
        }
    }
}

}  // namespace tolvan
