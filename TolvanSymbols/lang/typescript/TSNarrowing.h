#pragma once
// Narrowing by a discriminant: inside `case 'a':` of `switch (x.kind)`, x is
// only the alternatives of its union whose `kind` is written as the literal
// 'a'. Each property typed by one string literal is recorded in its type's
// facts under a name no identifier has, so a union of another file's
// interfaces narrows too. Pure functions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SymbolWorld;

namespace TSNarrowing {

// The member name that records `property` typed as the literal `value`.
std::string memberName(std::string_view property, std::string_view value);
// The text of the one string literal an annotation writes; none otherwise.
std::optional<std::string> literalOf(const std::optional<SyntaxNode>& annotation);
// The receivers narrowed to the alternatives whose discriminant the nearest
// `case` around `object` (an identifier) names; the receivers themselves
// where no switch on a member of `object` encloses it or no alternative is
// known to match.
std::vector<TypeRef> narrowed(const SyntaxNode& object, const std::vector<TypeRef>& receivers,
                              const SymbolWorld& world);

}  // namespace TSNarrowing
}  // namespace tolvan
