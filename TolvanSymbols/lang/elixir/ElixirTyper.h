#pragma once
// Which modules' values an Elixir expression may hold: variables followed
// back to the pattern or match that binds them, struct literals, Repo calls
// to the schema they name, the @spec result types the facts record for a
// called function, and field types of structs and schemas. Bounded by a
// depth of 7 steps. Made for one request.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/lang/elixir/ElixirNames.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class ElixirTyper {
public:
    static constexpr int kMaxDepth = 7;

    ElixirTyper(const ElixirScope& scope, SyntaxParents& parents) : scope_(scope), parents_(parents) {}

    std::vector<TypeRef> typeOf(const SyntaxNode& expression, int depth);
    std::vector<TypeRef> variableType(std::string_view name, const SyntaxNode& node, int depth);
    std::optional<std::vector<TypeRef>> typedBinding(std::string_view name, const SyntaxNode& pattern);
    std::vector<TypeRef> specParameterType(const SyntaxNode& definition, std::string_view name, std::int64_t arity,
                                           std::size_t index);

private:
    std::vector<TypeRef> resultType(const std::string& function, const std::string& module, std::int64_t arity);

    const ElixirScope& scope_;
    SyntaxParents& parents_;
};

}  // namespace tolvan
