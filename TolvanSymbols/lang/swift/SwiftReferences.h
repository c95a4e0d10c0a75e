#pragma once
// The Swift resolver: a file's facts (its types with their inherited types
// and members, its top-level functions) and what the identifier at a
// position refers to: a type, a member of a typed receiver, a member of the
// implicit self or one reached through super. Locals and declared names
// answer nothing. Stateless; the file's import list is kept in the tree's
// memo.

#include <cstddef>
#include <optional>
#include <string_view>

#include "TolvanSymbols/resolve/ReferenceResolver.h"

namespace tolvan {

class SwiftReferences final : public ReferenceResolver {
public:
    FileFacts facts(const SyntaxTree& tree, std::string_view path) const override;
    std::optional<Resolution> resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                      const SymbolWorld& world) const override;
};

}  // namespace tolvan
