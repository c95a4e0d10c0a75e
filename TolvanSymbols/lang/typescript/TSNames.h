#pragma once
// What each name of one TypeScript or JavaScript file stands for in that
// file: imported members, whole modules, namespaces, default exports, the
// types and top-level values it declares and the components an options
// object registers; and the readers that turn a type expression into type
// references as the file sees them. Built by one iterative walk over the
// tree; an immutable value afterwards, kept in the tree's memo.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/lang/typescript/TSPaths.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SyntaxTree;

struct TSNames {
    using RefMap = std::map<std::string, TypeRef, std::less<>>;

    RefMap imports;                             // local name -> the imported member
    RefMap namespaces;                          // namespace import -> the module
    RefMap defaults;                            // default import or require name -> the module's default export
    RefMap modules;                             // name bound to a whole module -> the module
    RefMap sources;                             // specifier as written -> the module
    std::set<std::string, std::less<>> local;   // types declared in the file
    std::set<std::string, std::less<>> values;  // top-level functions and variables
    // Aliases declared in the file that map the members of one of their
    // parameters (`type Mine<T> = { [K in keyof T]-?: T[K] }`) -> its index.
    std::map<std::string, std::size_t, std::less<>> mappings;
    std::map<std::string, std::string, std::less<>> components;  // folded key -> identifier
    RefMap componentModules;                                     // folded key -> lazily imported module
    std::string module;                                          // the file's own module path
    std::string path;
    std::optional<TSPaths> paths;
    std::optional<std::string> root;  // the project's folder, for packages inside it
    std::string twin;                 // ".ts" or ".js": the file a relative import most likely names

    static TSNames build(const SyntaxTree& tree, std::string_view path);

    // `member` of the module `specifier` names, as seen from this file.
    TypeRef reference(std::string_view member, std::string_view specifier) const;
    // A name declared in this file.
    TypeRef localRef(std::string_view name) const;
    TypeRef typeRef(std::string_view name) const;
    bool isTypeName(std::string_view name) const;
    // The declared types a type expression names; wrappers of arrays, maps
    // and records name none; a promise, and a type that keeps the members of
    // the type it maps (Readonly, Partial, Required, Pick, Omit, NonNullable,
    // one of the file's own mappings), the argument it maps.
    std::vector<TypeRef> typeNames(const std::optional<SyntaxNode>& node) const;
};

// Node type sets shared by the TypeScript readers.
bool isTSTypeDeclarationNode(std::string_view type);
bool isTSFunctionNode(std::string_view type);
// Type nodes that only group others: annotations, parentheses, unions,
// intersections and `readonly`; readers of a type look through them.
bool isTSTypeGroupNode(std::string_view type);
// A `namespace X { ... }` at module level, exported or not.
bool isTSModuleNamespace(const SyntaxNode& node);
// The value of each return statement of the function whose body this is, in
// source order; a nested function's or class's returns are not its own.
std::vector<SyntaxNode> tsOwnReturnValues(const SyntaxNode& body);

// The object literal a value is written as, through parentheses, `as const`
// and `satisfies`; none for any other value.
std::optional<SyntaxNode> tsWrittenObject(const std::optional<SyntaxNode>& value);
// The type a generic of the language's own that keeps its argument's
// members (Readonly, Partial, Required, Pick, Omit, NonNullable) is made
// from: its first argument; none for any other type.
std::optional<SyntaxNode> tsMappedArgument(const SyntaxNode& type);

// Apostrophes, double quotes and backquotes removed from both ends.
std::string tsQuoteTrimmed(std::string_view text);
// The module specifier of an import's or export's "source" child.
std::string tsSourceSpecifier(const SyntaxNode& source);

// The specifier of the one dynamic import call inside `node`; none when
// there are none or several.
std::optional<std::string> tsDynamicImport(const SyntaxNode& node);
// The specifier of `await import('x')`: the module itself, as a static
// import names it.
std::optional<std::string> tsAwaitedImport(const std::optional<SyntaxNode>& node);

// Tag registrations of the property signatures below `node` whose type is
// an import of a quoted path (an interface of global components).
std::vector<Registration> tsImportTypeRegistrations(const SyntaxNode& node, const TSNames& names);

}  // namespace tolvan
