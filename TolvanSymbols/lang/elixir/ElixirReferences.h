#pragma once
// The Elixir resolver. Every module is a type named by its full name, with
// one type per arity, records of what its quotes inject into users, and a
// scope record for templates. A reference resolves to a module (aliases,
// definition names, multi-alias braces, router arguments, __MODULE__), to a
// function through the scope's module, injected quotes and imports with the
// call's arity, to a struct field through a typed variable, to a type named
// in a typespec, or to a function component named by a template sigil's tag.
// Templates of a views registration resolve in the rendering module's scope.
// Stateless; the file's module model stays in the tree's memo.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "TolvanSymbols/lang/elixir/ElixirNames.h"
#include "TolvanSymbols/resolve/ReferenceResolver.h"

namespace tolvan {

class ElixirReferences final : public ReferenceResolver {
public:
    FileFacts facts(const SyntaxTree& tree, std::string_view path) const override;
    std::optional<Resolution> resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                      const SymbolWorld& world) const override;
    std::optional<Resolution> resolveFile(const Registration& registration, std::string_view path,
                                          std::string_view name, const SymbolWorld& world) const override;

    // The module a template belongs to: the target, or below a folder the
    // target plus the camel-cased sub-folders plus "View".
    static std::optional<std::string> templateModule(const Registration& registration, std::string_view path);
    // A module's scope read back from its stored scope record.
    static ElixirScope templateScope(const std::string& module, const SymbolWorld& world);
};

}  // namespace tolvan
