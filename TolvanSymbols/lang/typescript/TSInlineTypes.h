#pragma once
// Types a TypeScript file writes out in place rather than by name: an
// object type in an annotation, a cast or a function's return type, the
// element of an array that a for-of loop walks, and the object literal a
// value is made from. No index holds their members,
// so a member read on such a value is found in the file itself. Pure
// functions of the tree; the typing stops at depth 7, which also ends cycles.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan::TSInlineTypes {

// The type the file writes for the value of `expression`: a local's or
// parameter's annotation, a cast's type, a called function's or own
// method's return type, the element type of the array a for-of variable or
// an array method's callback walks, a destructured property's type, or a
// property's type where its object type is written out.
std::optional<SyntaxNode> writtenType(const SyntaxNode& expression, int depth);
// The name of the property or method `name` of an object type written in
// `type` (through parentheses, unions, intersections and the file's own
// interfaces and aliases; the first that has it).
std::optional<SyntaxNode> member(const std::optional<SyntaxNode>& type, std::string_view name);
// The key `name` of the object literal `expression` holds: a literal, a
// local initialised with one, or a call of a function of the file without
// a declared return type that returns one.
std::optional<SyntaxNode> literalMember(const SyntaxNode& expression, std::string_view name, int depth);
// The key `name` of an object literal given to the call that a chain of
// member reads on `receiver` starts from (`first.actions.something` where
// `first = createSlice({ reducers: { something() {} } })`), as many objects
// deep as the chain has reads, the chain's own read of `name` included: a
// factory's type parameters are inferred from the literals it is given, and
// the mapped types of what it returns carry their keys. A function value in
// the literal stands for the objects it returns.
std::optional<SyntaxNode> argumentKey(const SyntaxNode& receiver, std::string_view name);
// The object literal a module-level constant the module of `from` exports
// as `name` is written as (plain, `as const` or `satisfies`), where no type
// is declared for it.
std::optional<SyntaxNode> exportedObject(const std::string& name, const SyntaxNode& from);
// Where a parameter destructured in place binds `name` (`({ a, b: c }:
// Props)`, a default allowed, patterns inside patterns too): the
// parameter's type annotation and the keys taken from it, outermost first;
// no keys for a rest element (`...rest`), which holds the others.
struct DestructuredParameter {
    SyntaxNode annotation;
    std::vector<std::string> keys;
};
std::optional<DestructuredParameter> destructuredParameter(const SyntaxNode& name);
// The array a for-of loop's variable, bound at `name` (not inside a
// pattern), walks.
std::optional<SyntaxNode> forOfIterable(const SyntaxNode& name);
// The type the property `name` of `type` is written with (see `member`).
std::optional<SyntaxNode> propertyType(const std::optional<SyntaxNode>& type, std::string_view name);
// Where a destructuring declaration binds `name`: the value destructured and
// the key taken from it (`const { a, b: c } = value`).
std::optional<std::pair<SyntaxNode, std::string>> destructuredFrom(const SyntaxNode& name);
// For the first parameter, bound at `name`, of a callback passed to an
// array's own method (`items.map((item) => ...)`): the array's element type.
std::optional<SyntaxNode> arrayCallbackElement(const SyntaxNode& name, int depth);
// The array whose own method that callback is given to (`items` there).
std::optional<SyntaxNode> arrayCallbackReceiver(const SyntaxNode& name);
// What an array type holds (`T[]`, `readonly T[]`, `Array<T>`); none for
// other types.
std::optional<SyntaxNode> elementType(const std::optional<SyntaxNode>& type);

}  // namespace tolvan::TSInlineTypes
