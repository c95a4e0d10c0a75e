#pragma once
// The local binding of a Rust name seen from a reference: a let statement
// of an enclosing block, a parameter of the enclosing function or closure,
// a for or match pattern, or an if-let / while-let condition. Reads only the
// tree; never looks past the nearest enclosing function. Explicit stacks,
// no recursion.

#include <cstdint>
#include <optional>
#include <string>

#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan::RustBindings {

// What a local binding says about the name's type.
struct Local {
    enum class Kind { Typed, Value, Untyped };
    Kind kind = Kind::Untyped;
    std::optional<SyntaxNode> node;  // the written type (Typed) or the initial value (Value)
    std::int64_t line = 0;           // where the pattern binds the name
};

std::optional<Local> local(const std::string& name, const SyntaxNode& reference);
// Whether the pattern binds the name anywhere inside it.
bool binds(const std::optional<SyntaxNode>& pattern, const std::string& name);
// The line where the pattern binds the name (the pattern's own line when no
// identifier inside it does).
std::int64_t bindingLine(const SyntaxNode& pattern, const std::string& name);
// Whether the pattern is Some(name) or Ok(name), ref and mut allowed.
bool unwraps(const std::optional<SyntaxNode>& pattern, const std::string& name);

}  // namespace tolvan::RustBindings
