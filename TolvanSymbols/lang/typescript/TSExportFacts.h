#pragma once
// What a TypeScript or JavaScript file exports beyond its declarations: an
// exports type whose members are the names of export lists and CommonJS
// export assignments (kind property, or method for a method of an exported
// object; each with the reference it stands for when it names one), then the
// module-level functions and variables (kind function or constant, as in
// "(module)"), and whose supers are
// the exports types of the modules it re-exports whole; and, for a
// module-level constant holding an object literal, a type of the constant's
// name with the literal's keys as members. The exports type's name carries
// the module's last path component, so that finding one module's exports
// does not read every module's.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

struct TSNames;

namespace TSExportFacts {

inline constexpr std::string_view kExportsPrefix = "(exports) ";
// The name a module's default export has in the facts.
inline constexpr const char* kDefaultName = "(default)";
// The member name of a reference to a whole module, exported under one name.
inline constexpr const char* kNamespaceName = "(namespace)";

// The name of the type of the elements of an exported array of object
// literals named `name`.
std::string elementTypeName(std::string_view name);

// The name of the exports type of `module` (a module path, "/index" or not).
std::string exportsTypeName(std::string_view module);

// A namespace (`namespace X { ... }`) as a type of its name whose members
// are the functions, classes and variables it exports.
TypeFacts namespaceType(const SyntaxNode& space, const SyntaxNode& name, const TSNames& names);

// The keys of the object literal `object` as a type named `path`, with the
// literals its keys hold as types of their own a few objects deep, added to
// `types`; none where the literal has no key.
std::optional<TypeRef> literalType(const SyntaxNode& object, const std::string& path, const TSNames& names,
                                   std::vector<TypeFacts>& types);

// Reads one statement directly in the program into `exports`, `types` and
// the module members.
void collect(const SyntaxNode& statement, const TSNames& names, TypeFacts& exports, std::vector<TypeFacts>& types,
             std::vector<MemberFacts>& module);

}  // namespace TSExportFacts
}  // namespace tolvan
