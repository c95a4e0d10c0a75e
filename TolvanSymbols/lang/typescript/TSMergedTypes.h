#pragma once
// A class and the interfaces of its name in one module are one type to the
// language: their declarations merge, and the checker answers a name they
// share at the first of them. Pure functions over the one file's tree.

#include <optional>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan::TSMergedTypes {

// For the name of a type parameter of a class or an interface, the
// same-named type parameter of the first declaration it merges with in its
// module (an interface after a class of its name); none where the
// declaration is the first or merges with none.
std::optional<SyntaxNode> firstParameter(const SyntaxNode& parameterName);

// Orders a file's classes and interfaces that share a name so the one
// written first comes first, where the facts were gathered in another
// order; the other types keep their places. A method both the class and an
// interface of its name declare is left to the interface's signature.
void firstLeads(std::vector<TypeFacts>& types);

}  // namespace tolvan::TSMergedTypes
