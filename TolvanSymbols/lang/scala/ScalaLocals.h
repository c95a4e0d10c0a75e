#pragma once
// Whether a Scala name is bound locally where it is used: parameters of the
// enclosing functions, givens, extensions and lambdas, earlier statements of
// the enclosing blocks (vals, vars, defs, local classes), case patterns and
// for generators. Stops at class bodies and the file: members are never
// local. Pure reads of the tree.

#include <optional>
#include <string_view>

#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

// A local binding; all fields empty still means "bound here, type unknown".
struct ScalaLocal {
    std::optional<SyntaxNode> type;       // the written type (or a def's result type)
    std::optional<SyntaxNode> value;      // the initial value of a val or var
    bool isFunction = false;              // a local def
    bool isType = false;                  // a local class, object, trait or enum
    std::optional<SyntaxNode> extension;  // the extension whose parameter this is
};

namespace ScalaLocals {

std::optional<ScalaLocal> local(std::string_view name, const SyntaxNode& at);
// What one statement or definition binds under `name`.
std::optional<ScalaLocal> binding(std::string_view name, const SyntaxNode& statement);
// The first binder of `name` in a pattern, in source order.
std::optional<ScalaLocal> inPattern(const SyntaxNode& pattern, std::string_view name);

}  // namespace ScalaLocals
}  // namespace tolvan
