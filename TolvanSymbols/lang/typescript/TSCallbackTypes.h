#pragma once
// The types a callback's parameters take from the function it is passed to
// (`operate((source, subscriber) => ...)`, `new Observable((subscriber) =>
// ...)`): where a function, method or constructor declares a parameter of a
// function type, each parameter of that type with a named type is recorded
// in the declaring type's facts under a name no identifier has, so a
// callback written without annotations elsewhere finds them. Pure functions.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

struct TSNames;

namespace TSCallbackTypes {

// Where a callback parameter stands: the call or `new` it is passed to, as
// which argument, and which parameter of the callback it is.
struct Site {
    SyntaxNode call;  // a call_expression or new_expression
    std::size_t argument = 0;
    std::size_t parameter = 0;
};

// The member name that holds the types of parameter `parameter` of the
// callback passed as argument `argument` of `function`.
std::string memberName(std::string_view function, std::size_t argument, std::size_t parameter);
// What a rest parameter's callbacks are recorded under instead of the
// function's name: `memberName(restName(function), first, parameter)` holds
// the types for every argument from `first` on.
std::string restName(std::string_view function);
// The name an object type's call signatures (`(path: string, ...) => R`
// written in an interface) record their callbacks under.
inline constexpr std::string_view kCallSignature = "(call)";
// The facts of the callback parameters `function` (named `name`) declares,
// as members of the given kind.
void addFacts(const SyntaxNode& function, const std::string& name, SymbolKind kind, const TSNames& names,
              std::vector<MemberFacts>& out);
// The site of a parameter, bound at `name`, of an unannotated function passed
// as an argument; none for any other binding.
std::optional<Site> siteOf(const SyntaxNode& name);

}  // namespace TSCallbackTypes
}  // namespace tolvan
