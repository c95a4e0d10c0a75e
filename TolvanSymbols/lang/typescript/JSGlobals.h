#pragma once
// Globals a JavaScript file makes by assigning through a name it never
// declares: `process.stdout.write = f` as a statement of its own at module
// level declares `process`, and `process.stdout` inside it, for every file
// of the program, as the language's checker merges such assignments into
// its globals. Pure functions of the tree and the world.

#include <optional>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SymbolWorld;
struct TSNames;

namespace JSGlobals {

// The module such globals are filed under, shared by every file.
inline constexpr std::string_view kModule = "(global)";

// The globals the module-level assignments of a JavaScript program declare:
// a type for each name of an assigned chain but its last, whose member is
// the next name, at the first statement that assigns through it.
void addFacts(const SyntaxNode& program, const TSNames& names, std::vector<TypeFacts>& types);

// The globals a declaration file that is a script (no import or export at
// its top) declares: each `declare const`, `let`, `var` or `function`
// there is a name of every file, as the language reads such files.
void addDeclaredFacts(const SyntaxNode& program, std::vector<TypeFacts>& types);

// The global called `name` (its exact spelling) that some file declares so.
std::optional<TypeRef> globalRef(std::string_view name, const SymbolWorld& world);

}  // namespace JSGlobals
}  // namespace tolvan
