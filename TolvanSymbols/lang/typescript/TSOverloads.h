#pragma once
// Which overload signature of a module-level function a call stands for: as
// the language's server answers, the first signature whose parameters accept
// the call's arguments by arity and by the kind of each literal argument
// (string, number, bigint, boolean). Each signature's parameter kinds are
// recorded in the module's facts under a name no identifier has, so a call
// in another file chooses too. Pure functions.

#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

namespace TSOverloads {

// The member name that holds one overload signature of `function`.
std::string memberName(std::string_view function);
// The facts of one overload signature named `name`.
void addFacts(const SyntaxNode& signature, const std::string& name, std::vector<MemberFacts>& out);
// The first of the signatures (in order) whose parameters accept the
// arguments of `call`; none where none does or a spread argument hides them.
const MemberFacts* chosen(const SyntaxNode& call, const std::vector<const MemberFacts*>& signatures);

}  // namespace TSOverloads
}  // namespace tolvan
