#pragma once
// Readings of the Swift grammar's syntax that the Swift facts, resolver and
// typer share: module keys of paths, written type names, declared names,
// generic parameters, and the small tests (callee, binding) the typer asks.
// Pure functions over the tree; every walk over user-controlled nesting is
// iterative.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "TolvanSymbols/lang/walks/DottedNames.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan::SwiftSyntax {

// "class_declaration" (classes, structs, enums, actors, extensions) and
// "protocol_declaration".
const std::unordered_set<std::string>& typeDeclarationNodes();
// Bodies of functions, closures, accessors and observers: nothing declared
// inside them is a member or a recorded type.
const std::unordered_set<std::string>& localScopeNodes();

// The folder that groups a file with the rest of its module: the folder right
// after the rightmost "Sources" or "Tests", else the first one or two parts.
std::string moduleKey(std::string_view path);

// The plain name a type node spells (optionals, opaque and parenthesized
// types unwrapped, generic arguments dropped), dotted when written dotted.
std::optional<std::string> typeName(const std::optional<SyntaxNode>& node);

struct DeclaredName {
    std::vector<std::string> components;  // at least one
    SyntaxNode node;                      // carries the recorded line
};
std::optional<DeclaredName> declaredName(const SyntaxNode& declaration);
// "protocol", or the declaration_kind keyword ("class" when it is missing).
std::string declarationKind(const SyntaxNode& declaration);
std::vector<std::string> genericNames(const SyntaxNode& declaration);
// The first named child after the "->" token.
std::optional<SyntaxNode> returnType(const SyntaxNode& declaration);
bool isStatic(const SyntaxNode& declaration);
// The dotted type name an identifier or member access spells (capitalised
// parts only), or none.
std::optional<std::string> typeNameOfExpression(const SyntaxNode& expression);
bool hasOnlyTrailingClosures(const SyntaxNode& call);
// The type an @Environment(Type.self) attribute reads, or none.
std::optional<std::string> environmentType(const SyntaxNode& modifier);
bool isCallee(const SyntaxNode& node);
// Whether the subtree binds `name` as a pattern variable.
bool binds(const SyntaxNode& subtree, std::string_view name);
// "A.B.C" -> "A.B.C", "A.B", "A"; "" -> nothing.
std::vector<std::string> scopePrefixes(std::string_view scope);

// Support shared by the Swift files.
using DottedNames::joined;
using DottedNames::splitDots;
using DottedNames::startsUpper;
using SyntaxWalk::childrenWithFields;
using SyntaxWalk::FieldChild;

}  // namespace tolvan::SwiftSyntax
