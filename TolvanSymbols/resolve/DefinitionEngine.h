#pragma once
// Turns a resolver's Resolution into the places to show, by looking
// declarations up through a SymbolWorld: the declarations a type reference
// designates, and the members of a name in given types with their supers and
// interfaces. Stateless pure functions; the walk is bounded by visit keys and
// a depth of 12.

#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/facts/Resolution.h"

namespace tolvan {

class SymbolWorld;

namespace DefinitionEngine {

inline constexpr int kMaxDepth = 12;

// A member found, with the declared type that holds it.
using MemberHit = std::pair<DeclaredType, MemberFacts>;

std::vector<Definition> definitions(const Resolution& resolution, const SymbolWorld& world, bool ignoresCase);

std::vector<DeclaredType> declarations(const TypeRef& ref, const SymbolWorld& world);

// Members named `name` of the receivers; `inherited` skips the receivers' own
// members. Kinds empty: any kind. With `ignoresCase`, method names compare
// lower-cased (only methods).
std::vector<MemberHit> members(std::string_view name, const std::vector<TypeRef>& receivers, const SymbolWorld& world,
                               const std::set<SymbolKind>& kinds, bool inherited, bool ignoresCase);

// Whether `module` (a declared module or a path without its extension)
// designates the module of `ref`, itself or as its index, __init__ or mod file.
bool matchesModule(const TypeRef& ref, std::string_view module);

// matchesModule for one reference against many modules (every file of a
// root): the reference is read once, and a module of ASCII text is compared
// without a lower-cased copy of its own.
class ModuleMatcher {
public:
    explicit ModuleMatcher(const TypeRef& ref);
    bool operator()(std::string_view module) const;

private:
    bool known_ = false;
    bool exact_ = false;
    std::string wanted_;  // lower-cased
};

// A file's path as a module: without its extension (".d.ts" whole).
std::string_view fileStem(std::string_view path);

}  // namespace DefinitionEngine
}  // namespace tolvan
