#pragma once
// Reading Rust type expressions: the named items a type names (looking
// through references, pointers, trait objects and wrapper types such as Box
// or Option, and replacing a generic parameter by its bounds), the named type
// of an impl's self type, and the generic parameters in scope. Pure
// functions; nested types are walked with explicit stacks.

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TolvanSymbols/lang/rust/RustNames.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan::RustTypeExpressions {

using Parameters = std::set<std::string, std::less<>>;

// In source order, duplicates kept; `Self` gives `self` when there is one.
std::vector<RustTarget> typeTargets(const std::optional<SyntaxNode>& type, const RustNames& names,
                                    const std::string& module, const std::optional<RustTarget>& self,
                                    const Parameters& parameters);
// The segments and the node that names the type of an impl's self type.
std::optional<std::pair<std::vector<std::string>, SyntaxNode>> typePath(const std::optional<SyntaxNode>& type);
// Every generic parameter name declared at the node or around it.
Parameters typeParameters(const SyntaxNode& node);
// The bounds of the innermost declaration around `from` that bounds `name`.
std::vector<SyntaxNode> bounds(const std::string& name, const SyntaxNode& from);
const std::set<std::string, std::less<>>& wrapperTypes();

}  // namespace tolvan::RustTypeExpressions
