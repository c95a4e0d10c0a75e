/*
 * Walks a syntax tree through tree-sitter's C interface and hands the results back as SyntaxNode
 * values tied to the same tree. The two helpers at the top copy node bytes between the wrapper's
 * raw form and TSNode, and the functions that call the C interface go through them.
 */
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"

#include <algorithm>
#include <cstring>

#include <tree_sitter/api.h>

namespace tolvan::SyntaxWalk {
namespace {

TSNode walkNode(const SyntaxNode& node) {
    TSNode raw;
    std::memcpy(&raw, &node.raw(), sizeof raw);
    return raw;
}

SyntaxNode wrappedNode(TSNode raw, const SyntaxTree* tree) {
    SyntaxNode::Raw copy;
    std::memcpy(&copy, &raw, sizeof copy);
    return SyntaxNode(copy, tree);
}

}  // namespace

std::vector<SyntaxNode> ancestors(const SyntaxNode& node) {
    const TSNode target = walkNode(node);
    const TSTree* tree = target.tree;
    std::vector<SyntaxNode> chain;
    TSNode current = ts_tree_root_node(tree);
    // Each step moves to the child that holds the target and stops at the target itself, which is
    // not added. Asking for the root's ancestors therefore gives an empty list.
    while (!ts_node_is_null(current) && !ts_node_eq(current, target)) {
        chain.push_back(wrappedNode(current, &node.tree()));
        current = ts_node_child_with_descendant(current, target);
    }
    if (ts_node_is_null(current)) return {};
    // The descent collects from the root down and callers expect the parent first: root, A, B
    // above the target come back as B, A, root.
    std::reverse(chain.begin(), chain.end());
    return chain;
}

std::vector<SyntaxNode> fieldChildren(const SyntaxNode& node, std::string_view field) {
    const TSNode raw = walkNode(node);
    std::vector<SyntaxNode> found;
    const std::uint32_t count = ts_node_child_count(raw);
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* name = ts_node_field_name_for_child(raw, i);
        // Several children can stand under one field, so the loop goes on after a hit.
        if (name != nullptr && field == name) found.push_back(wrappedNode(ts_node_child(raw, i), &node.tree()));
    }
    return found;
}

std::vector<FieldChild> childrenWithFields(const SyntaxNode& node) {
    const TSNode raw = walkNode(node);
    std::vector<FieldChild> out;
    const std::uint32_t count = ts_node_child_count(raw);
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* field = ts_node_field_name_for_child(raw, i);
        out.push_back({wrappedNode(ts_node_child(raw, i), &node.tree()), field == nullptr ? "" : field});
    }
    return out;
}

SyntaxNode innermostNamed(SyntaxNode node, std::int64_t offset) {
    for (bool descended = true; descended;) {
        descended = false;
        // Ranges are half open: an offset equal to a child's end belongs to whatever follows it.
        // When no named child covers the offset, the current node is the answer, and the starting
        // node itself is not checked against the offset.
        for (const SyntaxNode& c : node.namedChildren())
            if (c.startByte() <= offset && offset < c.endByte()) {
                node = c;
                descended = true;
                break;
            }
    }
    return node;
}

}  // namespace tolvan::SyntaxWalk
