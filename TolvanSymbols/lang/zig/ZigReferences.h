#pragma once
// The Zig resolver. A file is a container type named "file " and its module
// path, each named struct, enum, union or opaque a type named after the
// constant (or type-returning function) that holds it; their declarations
// are the members. A reference resolves to a member of the containers its
// object is typed as, or of the container that declares the bare name;
// locals, parameters and captures are not answered. Stateless; a request's
// per-tree work stays in the tree's memo.

#include <cstddef>
#include <optional>
#include <string_view>

#include "TolvanSymbols/resolve/ReferenceResolver.h"

namespace tolvan {

class ZigReferences final : public ReferenceResolver {
public:
    FileFacts facts(const SyntaxTree& tree, std::string_view path) const override;
    std::optional<Resolution> resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                      const SymbolWorld& world) const override;
};

}  // namespace tolvan
