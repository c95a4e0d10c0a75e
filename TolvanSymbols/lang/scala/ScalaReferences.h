#pragma once
// The Scala resolver (Scala 2 and 3): a file's facts (its scope record,
// types with supertypes and members, enum case holders, type aliases,
// extension records of implicit classes and extension blocks, and package
// pseudo-types holding top-level definitions) and what the identifier at a
// position refers to: a type, a member of a typed receiver or of an
// enclosing type, a package member, an import. Locals and declared names
// answer nothing. Stateless; the file's scope is kept in the tree's memo.

#include <cstddef>
#include <optional>
#include <string_view>

#include "TolvanSymbols/resolve/ReferenceResolver.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class ScalaTyper;

class ScalaReferences final : public ReferenceResolver {
public:
    FileFacts facts(const SyntaxTree& tree, std::string_view path) const override;
    std::optional<Resolution> resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                      const SymbolWorld& world) const override;

    static std::optional<Resolution> resolveTypeIdentifier(const SyntaxNode& node, const SyntaxNode& parent,
                                                           ScalaTyper& typer);
    static std::optional<Resolution> resolveIdentifier(const SyntaxNode& node, const SyntaxNode& parent,
                                                       ScalaTyper& typer);
};

}  // namespace tolvan
