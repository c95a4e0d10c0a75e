#pragma once
// Readers of Elixir typespec attributes: the head of a @spec or @callback,
// the name a @type defines, and the module types a spec's result or a type
// expression names (User.t(), t(), %User{}, unions of them). Pure functions
// of the nodes and the alias table given.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/lang/elixir/ElixirNames.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan::ElixirTypeAttributes {

struct SpecHead {
    std::string name;
    std::int64_t arity = 0;
    std::vector<SyntaxNode> parameters;
    SyntaxNode nameNode;
};

// `body` is the operand of the "@": the call named spec, type, callback...
std::optional<SpecHead> specHead(const SyntaxNode& body);
std::optional<SyntaxNode> typeHead(const SyntaxNode& body);
std::vector<TypeRef> specResultTypes(const SyntaxNode& body, const ElixirAliases& aliases,
                                     const std::optional<std::string>& module);
std::vector<TypeRef> typeRefs(const SyntaxNode& node, const ElixirAliases& aliases,
                              const std::optional<std::string>& module);

}  // namespace tolvan::ElixirTypeAttributes
