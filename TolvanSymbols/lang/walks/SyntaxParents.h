#pragma once
// Parent lookups that stay cheap on deeply nested files. Asking tree-sitter
// for a node's parent descends from the root every time, so a walk up a
// chain of N ancestors would cost N times the depth; this index remembers
// every parent it learns, from one descent per unknown node or from the
// children a top-down walk reports. Belongs to one tree and one thread.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SyntaxParents {
public:
    // The node's parent; none at the root.
    std::optional<SyntaxNode> parentOf(const SyntaxNode& node);
    // Records `parent` as the parent of each of `children` (a top-down walk
    // knows them for free).
    void note(const SyntaxNode& parent, const std::vector<SyntaxNode>& children);
    // The field name under which `node` stands in its parent, if any.
    std::optional<std::string> fieldNameOf(const SyntaxNode& node);
    // The node's named children, with their parent noted.
    std::vector<SyntaxNode> namedChildren(const SyntaxNode& node);

private:
    struct Key {
        const void* id;
        std::int64_t start;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return std::hash<const void*>()(k.id) ^ (std::hash<std::int64_t>()(k.start) << 1);
        }
    };
    static Key keyOf(const SyntaxNode& node) { return Key{node.raw().id, node.startByte()}; }

    // none: the node is the root.
    std::unordered_map<Key, std::optional<SyntaxNode>, KeyHash> parents_;
};

}  // namespace tolvan
