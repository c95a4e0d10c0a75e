#pragma once
// Tree walks that stay linear on deeply nested files: the ancestors of a
// node found by one descent from the root (asking each node for its parent
// costs the whole depth every time), and the children under a field read
// from the node itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan::SyntaxWalk {

// From the node's parent up to the root.
std::vector<SyntaxNode> ancestors(const SyntaxNode& node);
// The node's children (named or not) that stand under `field`, in order.
std::vector<SyntaxNode> fieldChildren(const SyntaxNode& node, std::string_view field);

// A child with the field it stands under ("" for none).
struct FieldChild {
    SyntaxNode node;
    std::string field;
};
// All of the node's children (named or not), in order, with their fields.
std::vector<FieldChild> childrenWithFields(const SyntaxNode& node);

// The innermost node at or below `node` whose named children lead to byte
// `offset`: from `node`, down through the named child that covers it.
SyntaxNode innermostNamed(SyntaxNode node, std::int64_t offset);

}  // namespace tolvan::SyntaxWalk
