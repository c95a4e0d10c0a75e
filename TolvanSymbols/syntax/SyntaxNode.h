#pragma once
// A light value naming one node of a SyntaxTree; copied freely. A node must
// not be used after its tree is destroyed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tolvan {

class SyntaxTree;

// While one lives, this thread's named children of the nodes of one tree
// are read from what a walk over the whole tree kept (`named`, a
// TolvanNamedChildren; none keeps nothing), instead of being listed again.
// Lent by whoever walked the tree, for as long as that tree lives.
class NamedChildrenLent {
public:
    explicit NamedChildrenLent(const void* named);
    ~NamedChildrenLent();
    NamedChildrenLent(const NamedChildrenLent&) = delete;
    NamedChildrenLent& operator=(const NamedChildrenLent&) = delete;

private:
    const void* previous_;
};

class SyntaxNode {
public:
    // tree-sitter's node value, kept opaque so this header needs no C header.
    struct Raw {
        std::uint32_t context[4];
        const void* id;
        const void* tree;
    };

    SyntaxNode(Raw raw, const SyntaxTree* tree) : raw_(raw), tree_(tree) {}

    const Raw& raw() const { return raw_; }
    const SyntaxTree& tree() const { return *tree_; }

    const std::string& type() const;
    std::string text() const;
    std::int64_t startByte() const;
    std::int64_t endByte() const;
    std::int64_t line() const;  // 1-based
    bool isNamed() const;
    bool hasError() const;
    std::optional<SyntaxNode> parent() const;
    std::optional<SyntaxNode> child(std::string_view field) const;
    std::optional<SyntaxNode> firstChild(const std::string& type) const;
    std::vector<SyntaxNode> namedChildren() const;
    std::vector<SyntaxNode> children() const;
    // The named children onto a walk's stack without a list of their own:
    // in order, so the last is taken first, or with the first on top.
    void pushNamedChildren(std::vector<SyntaxNode>& stack) const;
    void pushNamedChildrenFirstOnTop(std::vector<SyntaxNode>& stack) const;
    // Each named child in order, handed to `take` without a list of them:
    // a walk that pushes a node's children onto its own stack makes no
    // vector per node.
    template <class Take>
    void eachNamedChild(Take&& take) const {
        eachChild(
            true,
            [](void* context, const SyntaxNode& child) {
                (*static_cast<std::remove_reference_t<Take>*>(context))(child);
            },
            &take);
    }
    std::optional<std::string> fieldName() const;
    std::optional<SyntaxNode> nextNamedSibling() const;
    std::optional<SyntaxNode> previousNamedSibling() const;
    std::optional<SyntaxNode> ancestor(const std::function<bool(const SyntaxNode&)>& predicate) const;
    // Depth-first, the node first; answering false skips a node's subtree.
    // Children are visited from the last to the first.
    void walk(const std::function<bool(const SyntaxNode&)>& visitor) const;
    std::string sexp() const;

    bool operator==(const SyntaxNode& other) const;

private:
    // The children in one pass over them, only the named ones or all.
    std::vector<SyntaxNode> listed(bool named) const;
    void eachChild(bool named, void (*take)(void* context, const SyntaxNode& child), void* context) const;

    Raw raw_;
    const SyntaxTree* tree_;
};

}  // namespace tolvan
