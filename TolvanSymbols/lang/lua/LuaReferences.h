#pragma once
// The Lua resolver: a file's facts (annotation classes, its tables with
// their members and supers, and the pseudo types of its locals, its returned
// module and its global functions) and what the name at a position refers
// to, typed locally through locals, tables, setmetatable, require and
// annotation comments. Stateless; the file model is kept in the tree's memo.

#include <cstddef>
#include <optional>
#include <string_view>

#include "TolvanSymbols/resolve/ReferenceResolver.h"

namespace tolvan {

class LuaReferences final : public ReferenceResolver {
public:
    FileFacts facts(const SyntaxTree& tree, std::string_view path) const override;
    std::optional<Resolution> resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                      const SymbolWorld& world) const override;
};

}  // namespace tolvan
