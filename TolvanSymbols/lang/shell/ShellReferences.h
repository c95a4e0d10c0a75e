#pragma once
// The shell resolver (bash, zsh, sh, ksh and bats scripts): a script's facts
// as pseudo types (the file's functions, aliases and variables with the
// scripts it sources as supers, its folder, and the locals of each function),
// and what the command or variable name at a position refers to: the
// enclosing function's locals, the file and what it sources, a framework's
// implicit files, then the scripts of the same folder. Stateless.

#include <cstddef>
#include <optional>
#include <string_view>

#include "TolvanSymbols/resolve/ReferenceResolver.h"

namespace tolvan {

class ShellReferences final : public ReferenceResolver {
public:
    FileFacts facts(const SyntaxTree& tree, std::string_view path) const override;
    std::optional<Resolution> resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                      const SymbolWorld& world) const override;
};

}  // namespace tolvan
