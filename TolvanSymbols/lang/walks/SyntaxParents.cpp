/*
 * Answers parent and field-name questions about nodes from a map that fills as it is used.
 * parentOf looks there first and on a miss stores the whole ancestor chain, while namedChildren
 * and note fill it from above during a top-down walk. fieldNameOf builds on parentOf and then asks
 * tree-sitter about the child's position.
 */
#include "TolvanSymbols/lang/walks/SyntaxParents.h"

#include <cstring>

#include <tree_sitter/api.h>

#include "TolvanSymbols/lang/walks/SyntaxWalk.h"

namespace tolvan {

std::optional<SyntaxNode> SyntaxParents::parentOf(const SyntaxNode& node) {
    if (const auto it = parents_.find(keyOf(node)); it != parents_.end()) return it->second;
    // One descent gives the whole chain: every ancestor's parent is learned
    // with it, so the walk up from here costs nothing more.
    const std::vector<SyntaxNode> chain = SyntaxWalk::ancestors(node);
    std::optional<SyntaxNode> result = chain.empty() ? std::nullopt : std::optional<SyntaxNode>(chain.front());
    parents_.insert_or_assign(keyOf(node), result);
    // The chain runs from the parent upwards, so each entry's parent is the next one. The last
    // entry is the root and is stored with none, which makes a later question about the root a hit
    // too.
    for (std::size_t i = 0; i < chain.size(); ++i) {
        std::optional<SyntaxNode> up = i + 1 < chain.size() ? std::optional<SyntaxNode>(chain[i + 1]) : std::nullopt;
        parents_.insert_or_assign(keyOf(chain[i]), up);
    }
    return result;
}

void SyntaxParents::note(const SyntaxNode& parent, const std::vector<SyntaxNode>& children) {
    for (const SyntaxNode& c : children) parents_.insert_or_assign(keyOf(c), parent);
}

std::optional<std::string> SyntaxParents::fieldNameOf(const SyntaxNode& node) {
    const std::optional<SyntaxNode> up = parentOf(node);
    if (!up) return std::nullopt;
    TSNode parent;
    TSNode self;
    std::memcpy(&parent, &up->raw(), sizeof parent);
    std::memcpy(&self, &node.raw(), sizeof self);
    const std::uint32_t count = ts_node_child_count(parent);
    // tree-sitter gives field names by child index, so the node's index is searched for among all
    // children, unnamed ones included.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!ts_node_eq(ts_node_child(parent, i), self)) continue;
        const char* name = ts_node_field_name_for_child(parent, i);
        if (name == nullptr) return std::nullopt;
        return std::string(name);
    }
    return std::nullopt;
}

std::vector<SyntaxNode> SyntaxParents::namedChildren(const SyntaxNode& node) {
    std::vector<SyntaxNode> children = node.namedChildren();
    note(node, children);
    return children;
}

}  // namespace tolvan
