#pragma once
// Readings of the Scala grammar's syntax and the text codes Scala facts
// write: module keys ("pkg#Outer.Inner$"), nested keys, deferred type
// references ("?path#owners"), written type names and dotted names. Pure
// functions; nothing here recurses over user-controlled nesting.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/lang/walks/DottedNames.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan::ScalaNames {

// "class_definition", "object_definition", "trait_definition", "enum_definition".
const std::unordered_set<std::string>& containerTypes();

// The name of the type a type node denotes (List[Int] -> List, A with B -> A,
// Outer#Inner -> Outer.Inner, a . b . C -> a.b.C).
std::optional<std::string> typeName(const std::optional<SyntaxNode>& node);
// a.b.c of an identifier or selection chain; none through this or super.
std::optional<std::string> dottedName(const SyntaxNode& node);
// The type an expression plainly makes: new Foo(...), or a call of a
// capitalised name (Foo(1), a.b.Foo[Int](x)).
std::optional<std::string> expressionTypeName(const SyntaxNode& node);

// package + "#" + owners + "$" for an object.
std::string moduleKey(std::string_view package, const std::vector<std::string>& owners, bool isObject);
// The key of a type named `name` inside the type of key `key`.
std::string nestedKey(std::string_view key, std::string_view name);
// One reference to a written type name, looked up later from `path` and the
// owner chain; none for a type parameter or no name.
std::vector<TypeRef> deferredRefs(const std::optional<std::string>& name, const std::vector<std::string>& owners,
                                  const std::unordered_set<std::string>& typeParams, std::string_view path);

std::vector<std::string> typeParameters(const SyntaxNode& node);
// The "name" child's text without white space ("" without one).
std::string nameText(const SyntaxNode& node);
bool hasModifier(const SyntaxNode& node, std::string_view word);
// The names a val or var binds (a single name or a list of names).
std::vector<SyntaxNode> boundNames(const SyntaxNode& node);
// Whether a definition whose parent is `container` lies at package level.
bool isPackageLevel(const SyntaxNode& container);
// Whether the identifier is the name its parent declares.
bool isDeclarationName(const SyntaxNode& node, const SyntaxNode& parent);

using DottedNames::joined;
using DottedNames::splitDots;
using DottedNames::startsUpper;
// Split of a module at its first "|": (build part, key part).
std::pair<std::string, std::string> splitModule(std::string_view module);

}  // namespace tolvan::ScalaNames
