#pragma once
// The facts of one Go file (its types with fields, methods and embedded
// types, its functions, and the package pseudo-type that carries the
// package-level names and the clause's name), and the rules by which a Go
// type expression becomes type references; go to definition types with the
// same rules. Pure functions over the top level of the tree.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SyntaxTree;
struct GoNames;

namespace GoFacts {

FileFacts facts(const SyntaxTree& tree, std::string_view path);

// Empty or one reference: a named type of the file's package or of an
// imported package of the module; slices, maps, predeclared names and the
// like give none (valueRefs gives their elements).
std::vector<TypeRef> typeRefs(const std::optional<SyntaxNode>& type, const GoNames& names);
std::optional<TypeRef> localTypeRef(const std::string& name, const GoNames& names);
// What indexing, receiving from or ranging over a value gives, for a value of
// a slice, array, map or channel type: the element's (a map's value's) named
// type, its name led by one kElementMark per level (`[][]*Node` gives
// "[][]Node"). No identifier holds the mark, so such a reference names no
// declaration and has no members until `elementsOf` takes a level off.
inline constexpr std::string_view kElementMark = "[]";
std::vector<TypeRef> valueRefs(const std::optional<SyntaxNode>& type, const GoNames& names);
// The references of one level below: those of `refs` that bear the mark,
// with one mark taken off.
std::vector<TypeRef> elementsOf(const std::vector<TypeRef>& refs);
// The first result of a function, method or method element.
std::vector<TypeRef> resultTypes(const SyntaxNode& declaration, const GoNames& names);
// The type an initial value evidently has (literals, &literals, new(T)), or
// the container make(T, ...) makes.
std::vector<TypeRef> valueTypes(const SyntaxNode& expression, const GoNames& names);
// The receiver's base type name: *T, (T), T[K] all give T.
std::optional<std::string> receiverTypeName(const SyntaxNode& method);
std::optional<TypeFacts> typeFacts(const SyntaxNode& spec, const GoNames& names);
// The name node of an embedded field's type.
std::optional<SyntaxNode> embeddedName(const std::optional<SyntaxNode>& type);

}  // namespace GoFacts
}  // namespace tolvan
