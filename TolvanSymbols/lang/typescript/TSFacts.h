#pragma once
// The facts of one TypeScript or JavaScript file (also a Vue or Svelte script
// block): its classes, interfaces, enums and type aliases with their members,
// its free functions, a "(module)" type of its module-level functions and
// variables, a "(default)" type for its default export, and what framework
// conventions add. One iterative walk; a pure function of the tree.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SyntaxTree;
struct TSNames;

namespace TSFacts {

// A method's result recorded as what a chain of calls on its own class
// returns (`return this.check(...)`, `return this.clone().check(...)`): the
// names after this prefix are the chain's methods joined by dots, read when
// a question asks, through the class's bases too.
inline constexpr std::string_view kThisResultPrefix = "(this result) ";

// The module member that holds what the function a module-level constant
// holds returns (`const load = async (): Promise<Owner> => ...`), apart from
// the constant's own type.
std::string constantResultName(std::string_view constant);

FileFacts facts(const SyntaxTree& tree, std::string_view path);

// With `alternatives`, an alias of a union has each alternative written in
// place as a type of its own there, which the alias extends in source order
// (a discriminant's `case` then narrows to one); without, their keys are
// the alias's own.
std::optional<TypeFacts> declaredType(const SyntaxNode& declaration, const TSNames& names,
                                      std::vector<TypeFacts>* alternatives = nullptr);
// The named types an alias's value unites or intersects.
std::vector<TypeRef> aliasSupers(const SyntaxNode& value, const TSNames& names);
// Module level: directly in the program, or in an export there.
bool isTopLevel(const SyntaxNode& node);
// `X.prototype` where X is a plain identifier: the name of X.
std::optional<std::string> prototypeOwner(const std::optional<SyntaxNode>& node);
std::optional<TypeFacts> defaultExport(const SyntaxNode& node, const TSNames& names);
// The object literal `function` returns where it declares no return type,
// as a type named after `name` whose members are the literal's keys (a
// caller in another file reads a member of what it got there); the types
// of keys that hold a local literal of their own are added to `nested`.
std::optional<TypeFacts> returnedLiteral(const SyntaxNode& function, const std::string& name, const TSNames& names,
                                         std::vector<TypeFacts>& nested);

}  // namespace TSFacts
}  // namespace tolvan
