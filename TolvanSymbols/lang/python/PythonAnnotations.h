#pragma once
// Turns the types Python source names (bare and dotted names, annotation
// nodes, string annotations, the class of a super call) into type
// references, and holds the fixed name tables the Python resolver shares.
// Pure functions; the tables are built once per process.

#include <functional>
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

// Each level of a text annotation rescans its inner text; real annotations
// nest a few levels, so deeper wrappers are left unread rather than letting a
// pathological text cost quadratic time.
constexpr int kMaxTextWrapperLevels = 32;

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

// The text without its leading and trailing spaces and tabs.
std::string_view trimmedBlanks(std::string_view text);
// A bare or dotted name ("Item", "models.Item") as a text annotation writes it.
bool isTypeName(std::string_view piece);
// The last non-empty part of a dotted head: "typing.Optional" -> "Optional".
std::string_view lastDottedPart(std::string_view head);

// A generic annotation (`list[Item]`, `t.Dict[K, V]`): its head and its
// arguments in order; none for any other node.
struct Generic {
    SyntaxNode head;
    std::vector<SyntaxNode> arguments;
};
std::optional<Generic> generic(const SyntaxNode& node);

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

// Calls `visit` with the values of each return statement of the function
// `definition` itself, not of the functions and classes nested in it, until
// it answers false.
void eachReturn(const SyntaxNode& definition, const std::function<bool(const std::vector<SyntaxNode>&)>& visit);

// What a function without a return annotation evidently returns: the
// classes its own return statements call (`return Impl()`, `return
// models.Impl(x)`), or that its body assigns to the name it returns
// (`obj = Impl()` then `return obj`), named in CapWords as classes are; a
// checker infers as much. Empty when it returns no such call.
std::vector<TypeRef> returnedInstances(const SyntaxNode& definition, const PythonNames& names);

// Pieces of `text` between separators outside "[...]" and "(...)"; always at
// least one piece.
std::vector<std::string> splitTopLevel(std::string_view text, char separator);

}  // namespace PythonAnnotations
}  // namespace tolvan
