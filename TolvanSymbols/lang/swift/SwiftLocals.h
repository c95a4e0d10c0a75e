#pragma once
// Whether a Swift name is bound locally where it is used: parameters, local
// constants and variables, closure parameters and captures, loop, case and
// catch patterns, condition bindings, and the implicit names of catch blocks,
// accessors and observers. Answers the nodes from which the binding's type
// can be read. Pure reads of the tree; no state.

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

// A local binding; all three absent still means "bound here, type unknown".
struct SwiftLocal {
    std::optional<SyntaxNode> type;       // a type annotation or a parameter's type node
    std::optional<SyntaxNode> value;      // the initialising expression
    std::optional<SyntaxNode> shorthand;  // the bound name of "if let x" without a value
};

namespace SwiftLocals {

// The binding of `name` visible at `at` (none: not local); `excluding` is a
// bound identifier that must not find itself.
std::optional<SwiftLocal> local(std::string_view name, const SyntaxNode& at,
                                const std::optional<SyntaxNode>& excluding = std::nullopt);

// What one declaration or condition statement binds under `name`, counting
// only bindings that start before `before`.
std::optional<SwiftLocal> binding(std::string_view name, const SyntaxNode& statement,
                                  const std::optional<SyntaxNode>& excluding,
                                  std::int64_t before = std::numeric_limits<std::int64_t>::max());

}  // namespace SwiftLocals
}  // namespace tolvan
