#pragma once
// What go to definition in Elixir asks about the code around a point: the
// scope there (module, aliases, imports and use-injected quotes, including
// directives written above the point in enclosing blocks), whether a name is
// a bound variable or a definition head, whether a node is inside a typespec,
// the arity of a call or capture, and which module a router macro's
// argument names. Parent lookups go through the file model's parent index,
// so every walk costs the depth of the tree once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/lang/elixir/ElixirNames.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SymbolWorld;

namespace ElixirContext {

// A call's place in a capture such as &Mod.fun/2.
struct Capture {
    bool isCapture = false;
    std::optional<std::int64_t> arity;  // none: the written arity cannot be read
};

ElixirScope scope(ElixirFileNames& names, std::int64_t offset, const SyntaxNode& node, const SymbolWorld& world);
bool isBoundVariable(std::string_view name, const SyntaxNode& node, SyntaxParents& parents);
bool patternBinds(std::string_view name, const SyntaxNode& pattern, SyntaxParents& parents);
bool isDefinitionHead(const SyntaxNode& node, SyntaxParents& parents);
bool inTypespec(const SyntaxNode& node, SyntaxParents& parents);
std::int64_t callArity(const SyntaxNode& call, SyntaxParents& parents);
Capture captureArity(const SyntaxNode& call, SyntaxParents& parents);
// A decimal integer with an optional sign and nothing else.
std::optional<std::int64_t> readInteger(std::string_view text);
std::optional<std::size_t> routeModuleIndex(std::string_view macro);
std::vector<std::string> routerScopes(const SyntaxNode& call, bool includeSelf, SyntaxParents& parents);
std::optional<std::string> routerModule(const SyntaxNode& alias, const std::string& written, SyntaxParents& parents);

}  // namespace ElixirContext
}  // namespace tolvan
