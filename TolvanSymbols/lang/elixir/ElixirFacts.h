#pragma once
// The facts of one Elixir file: per module its type (functions, macros,
// guards, delegates, struct and schema fields, type and callback names), one
// type per arity listing what can be called with that many arguments, one
// record per function whose body ends in a quote (what a `use` of it brings
// in), and the module's scope (aliases, imports, uses) for templates; plus
// the views registrations that tie template folders to modules. Pure; the
// file's module model stays in the tree's memo.

#include <optional>
#include <string>
#include <string_view>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/lang/elixir/ElixirNames.h"

namespace tolvan {

class SyntaxTree;

namespace ElixirFacts {

FileFacts of(const SyntaxTree& tree, std::string_view path);

// `relative` applied to `base`: "." skipped, ".." folded where it can be.
std::string joinPath(std::string_view base, std::string_view relative);
// The path without its last component ("" for one component).
std::string directory(std::string_view path);
// The registration a `use Phoenix.View, root: ..., namespace: ...` makes.
std::optional<Registration> viewRegistration(const SyntaxNode& statement, const ElixirAliases& aliases,
                                             const std::optional<std::string>& module);

}  // namespace ElixirFacts
}  // namespace tolvan
