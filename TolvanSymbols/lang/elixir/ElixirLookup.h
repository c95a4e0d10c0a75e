#pragma once
// Which module's function a name stands for, asked of the symbol index
// through a scope: remote calls (preferring the per-arity facts, following
// defdelegate targets a few steps) and local calls (the scope's module, then
// the quotes its uses inject, then its imports with their only/except).

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/facts/Resolution.h"
#include "TolvanSymbols/lang/elixir/ElixirNames.h"

namespace tolvan::ElixirLookup {

inline constexpr int kMaxDelegations = 3;

std::vector<MemberFacts> members(std::string_view name, const TypeRef& ref, const std::set<SymbolKind>& kinds,
                                 const ElixirScope& scope);
TypeRef arityRef(const std::string& module, std::int64_t arity);
// `arity` none: any arity.
std::optional<Resolution> resolveRemote(const std::string& name, const std::string& module,
                                        std::optional<std::int64_t> arity, const std::set<SymbolKind>& kinds, int depth,
                                        const ElixirScope& scope);
std::optional<Resolution> resolveLocal(const std::string& name, std::optional<std::int64_t> arity,
                                       const ElixirScope& scope);

}  // namespace tolvan::ElixirLookup
