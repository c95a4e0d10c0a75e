#pragma once
// Turns the types Python source names (bare and dotted names, annotation
// nodes, string annotations, the class of a super call) into type
// references, and holds the fixed name tables the Python resolver shares.
// Pure functions; the tables are built once per process.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

struct PythonNames;

namespace PythonAnnotations {

using NameSet = std::unordered_set<std::string_view>;

// Names that stand for the types of their arguments ("Optional", "Union" ...).
const NameSet& typingWrappers();
// Containers and built-ins that are never looked up.
const NameSet& builtinTypeNames();
// Code that runs later than the statements around it.
const NameSet& functionTypes();
// Nested scopes a binding scan does not enter.
const NameSet& scopeTypes();
// Nodes whose identifiers declare rather than use a name.
const NameSet& bindingListTypes();

// An imported name or a class of the file.
std::optional<TypeRef> typeRef(std::string_view name, const PythonNames& names);
// The nearest class definition above the node (the node itself not tested).
std::optional<std::pair<SyntaxNode, TypeRef>> enclosingClass(const SyntaxNode& node, const PythonNames& names);
// The classes a `super(...)` call stands for; none when the node is no such call.
std::optional<std::vector<TypeRef>> superTypes(const SyntaxNode& node, const PythonNames& names);

std::vector<TypeRef> nameTypes(std::string_view name, const PythonNames& names, const std::optional<TypeRef>& selfType);
std::vector<TypeRef> dottedTypes(std::string_view text, const PythonNames& names,
                                 const std::optional<TypeRef>& selfType);
// Iterative over the annotation, so a chain of any length of `A | B | ...`
// or nested wrappers costs heap, never stack.
std::vector<TypeRef> annotationTypes(const SyntaxNode& node, const PythonNames& names,
                                     const std::optional<TypeRef>& selfType);
std::vector<TypeRef> annotationTypes(std::string_view text, const PythonNames& names,
                                     const std::optional<TypeRef>& selfType);

// Pieces of `text` between separators outside "[...]" and "(...)"; always at
// least one piece.
std::vector<std::string> splitTopLevel(std::string_view text, char separator);

}  // namespace PythonAnnotations
}  // namespace tolvan
