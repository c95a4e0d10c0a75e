#pragma once
// Which overload signature of a module-level function a call stands for: as
// the language's server answers, the first signature whose parameters accept
// the call's arguments by arity and by the kind of each literal argument
// (string, number, bigint, boolean). Each signature's parameter kinds are
// recorded in the module's facts under a name no identifier has, so a call
// in another file chooses too. Pure functions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/facts/Resolution.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SymbolWorld;
struct TSNames;

namespace TSOverloads {

// The member name that holds one overload signature of `function`.
std::string memberName(std::string_view function);
// The facts of one overload signature named `name`.
void addFacts(const SyntaxNode& signature, const std::string& name, std::vector<MemberFacts>& out);
// The first of the signatures (in order) whose parameters accept the
// arguments of `call`; none where none does or a spread argument hides them.
const MemberFacts* chosen(const SyntaxNode& call, const std::vector<const MemberFacts*>& signatures);
// Where a call of the module-level function `text` (as the file names it)
// leads when the function has overload signatures (one or more) in the
// module it is imported from: the chosen one, or the first where none
// matches; none where it has no signature there.
std::optional<Resolution> resolveCall(const std::string& text, const SyntaxNode& call, const TSNames& names,
                                      const SymbolWorld& world);
// Where the module-level function `text` named as a value, not called,
// leads when it has overload signatures: the first; none otherwise.
std::optional<Resolution> resolveReference(const std::string& text, const TSNames& names, const SymbolWorld& world);
// Where a call (`call`, or a name given as a value where null) leads whose
// name, imported as `imported`, was found at `found` (followed through the
// re-exports that pass it on or rename it), when the function there has
// overload signatures: the chosen one, or the first; none otherwise, and
// none where it was found where it was imported from.
std::optional<Resolution> resolveAt(const Resolution& found, const TypeRef& imported, const SyntaxNode* call,
                                    const SymbolWorld& world);
// Where a call of a name bound to a whole module (a require, a default
// import) leads when the module's declaration file gives one function as
// the whole module (`export = make`) and that function has overload
// signatures: the chosen one, or the first; none otherwise.
std::optional<Resolution> resolveModuleCall(const std::string& text, const SyntaxNode& call, const TSNames& names,
                                            const SymbolWorld& world);

}  // namespace TSOverloads
}  // namespace tolvan
