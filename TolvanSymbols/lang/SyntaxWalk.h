#pragma once
// Tree walks that stay linear on deeply nested files: the ancestors of a
// node found by one descent from the root (asking each node for its parent
// costs the whole depth every time), and the children under a field read
// from the node itself.

#include <string_view>
#include <vector>

#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan::SyntaxWalk {

// From the node's parent up to the root.
std::vector<SyntaxNode> ancestors(const SyntaxNode& node);
// The node's children (named or not) that stand under `field`, in order.
std::vector<SyntaxNode> fieldChildren(const SyntaxNode& node, std::string_view field);

}  // namespace tolvan::SyntaxWalk
