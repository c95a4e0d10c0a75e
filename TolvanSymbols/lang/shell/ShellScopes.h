#pragma once
// Which definition of a name a reader of a script sees at one place in it:
// a shell has no declarations before use, so a variable is the value last
// assigned before the place, read from the statements that enclose it (the
// function's locals and assignments, then the enclosing blocks and the file's
// top level); a name those statements never assign falls back to any
// assignment in the file, and a function called inside a function may be
// defined further down. The answer is a line of the same file. Stateless.

#include <cstdint>
#include <optional>
#include <string>

#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan::ShellScopes {

// The 1-based line of the definition of `name` that the reference `at` (the
// node at byte `offset`) sees; none when the file never defines the name
// before it in a way the enclosing statements show.
std::optional<std::int64_t> visibleDefinition(const SyntaxNode& at, std::int64_t offset, const std::string& name);

}  // namespace tolvan::ShellScopes
