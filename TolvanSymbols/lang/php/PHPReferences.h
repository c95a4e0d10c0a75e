#pragma once
// The resolver of PHP files: the facts of a file, and what the name at a
// position refers to (a class-like type, a member of the receiver's types,
// or a member the enclosing class inherits). Class and method names compare
// without case. Stateless; the file's names are built once per tree and kept
// in the tree's memo, so one tree is resolved by one caller at a time.

#include <optional>
#include <set>
#include <string_view>

#include "TolvanSymbols/resolve/ReferenceResolver.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

struct PHPNames;

class PHPReferences final : public ReferenceResolver {
public:
    FileFacts facts(const SyntaxTree& tree, std::string_view path) const override;
    std::optional<Resolution> resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                      const SymbolWorld& world) const override;
    bool ignoresCase() const override { return true; }

    // A member reached through a class scope (Foo::, self::, parent::); one
    // through a parent outside the root is outside the project.
    static std::optional<Resolution> scopedResolution(const SyntaxNode& scope, std::string_view member,
                                                      std::set<SymbolKind> kinds, const PHPNames& names,
                                                      const SymbolWorld& world);
    static const PHPNames& names(const SyntaxTree& tree);
};

}  // namespace tolvan
