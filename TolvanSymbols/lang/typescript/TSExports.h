#pragma once
// Following a name through what modules export: a name a module re-exports
// under another name, or whole through `export *`, or lists in a CommonJS
// export, leads to the declaration it stands for. Reads the modules' exports
// types; bounded to a few modules deep, which also ends cycles.

#include <optional>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/facts/Resolution.h"

namespace tolvan {

class SymbolWorld;

namespace TSExports {

inline constexpr int kMaxHops = 4;

// The declaration the name `ref.name` of the module of `ref` stands for: the
// type of that name, the module-level function or variable, or where the
// module exports it; none when no such declaration is found. With
// `exportFirst`, a name the module lists as an export answers that export
// (what a destructuring require of the module names).
std::optional<Resolution> resolve(const TypeRef& ref, const SymbolWorld& world, bool exportFirst = false);

// The default `ref` (a module's "(default)") names when it is shown at a
// line of its own rather than at what it stands for: a function the module
// exports whole, merged with members of `module.exports` it assigns too.
std::optional<Resolution> shownDefault(const TypeRef& ref, const SymbolWorld& world);

// As resolve, for a name read as a value rather than called: a name the
// module exports under a key that stands for a required module is that key.
std::optional<Resolution> resolveRead(const TypeRef& ref, const SymbolWorld& world);

// The module-level function or variable the name `ref.name` of the module
// of `ref` stands for, re-exports followed; none when the module exports no
// value of that name (only a type, or nothing).
std::optional<Resolution> resolveValue(const TypeRef& ref, const SymbolWorld& world);

// The module the name `ref.name` of the module of `ref` exports whole
// (`export * as name`, or a namespace import exported again), re-exports
// followed; none for any other name.
std::optional<TypeRef> wholeModule(const TypeRef& ref, const SymbolWorld& world);

// The type `ref` stands for once re-exports are followed; `ref` itself when it
// is declared or leads nowhere.
TypeRef typeTarget(const TypeRef& ref, const SymbolWorld& world);

// The module-level function `ref` stands for once re-exports are followed
// (`export { make as text }`, with or without `from`): its own name and
// module, so what it returns is read from its declaration; `ref` itself when
// its module declares it or it leads nowhere.
TypeRef functionTarget(const TypeRef& ref, const SymbolWorld& world);

// Whether the name `ref.name` of the module of `ref` is an export of a
// name from a module the root holds no file of (`export { produce as
// createNextState } from 'immer'`), re-exports followed: the language finds
// no declaration at the end, and leaves a name imported that way at its
// own import.
bool leadsOutside(const TypeRef& ref, const SymbolWorld& world);

}  // namespace TSExports
}  // namespace tolvan
