#pragma once
// The Rust resolver: a file's facts, and what the name at a position
// denotes: a field or method after a dot (typed through the receiver), a
// field of a struct literal, or a type or item named by a path, a use
// declaration or a bare type name (through the file's name model and the
// declarations of the root). Stateless; the name model is kept in the
// tree's memo.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/resolve/ReferenceResolver.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class RustReferences final : public ReferenceResolver {
public:
    FileFacts facts(const SyntaxTree& tree, std::string_view path) const override;
    std::optional<Resolution> resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                      const SymbolWorld& world) const override;

    static bool isCallee(const SyntaxNode& node, const std::optional<SyntaxNode>& call);
    // The paths of the use lists around a node, outermost first.
    static std::vector<std::string> useListPrefix(const SyntaxNode& node);
    static bool isInUseDeclaration(const SyntaxNode& node);
};

}  // namespace tolvan
