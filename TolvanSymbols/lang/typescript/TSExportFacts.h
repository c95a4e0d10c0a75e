#pragma once
// What a TypeScript or JavaScript file exports beyond its declarations: an
// "(exports)" type whose members are the names of export lists and CommonJS
// export assignments (each with the reference it stands for, when it names
// one) and whose supers are the "(exports)" of the modules it re-exports
// whole; and, for a module-level constant holding an object literal, a type
// of the constant's name with the literal's keys as members.

#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

struct TSNames;

namespace TSExportFacts {

inline constexpr const char* kExportsType = "(exports)";

// Reads one statement directly in the program into `exports`, `types` and
// the module members.
void collect(const SyntaxNode& statement, const TSNames& names, TypeFacts& exports, std::vector<TypeFacts>& types,
             std::vector<MemberFacts>& module);

}  // namespace TSExportFacts
}  // namespace tolvan
