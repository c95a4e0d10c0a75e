#pragma once
// Where a PHP variable is bound inside its own function, closure or file:
// the parameter that names it, else the catch clause around it that names
// it, else its first binding in the scope (an assignment, a foreach
// variable, a caught exception, a list destructuring, a global or static
// declaration) that can reach it, so not one in another branch of an if the
// variable stands in (outside loops) nor one in a block that returns or
// throws; else the first call that takes it as an argument (a by-reference
// parameter makes it there). Arrow functions see the variables of the code
// around them, closures those their use clause takes from it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan::PHPLocals {

// The line of the binding of `name` (without "$") as read from `node`, or
// none when the scope binds it nowhere.
std::optional<std::int64_t> bindingLine(std::string_view name, const SyntaxNode& node);

}  // namespace tolvan::PHPLocals
