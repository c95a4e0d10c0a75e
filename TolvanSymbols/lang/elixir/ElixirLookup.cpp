/*
 * Finds which declaration a called name refers to by querying the per-module, per-arity and
 * per-quote records in the index. Local lookup tries its sources in a fixed order and hands the
 * module and its imports to remote lookup, which calls itself to follow delegates.
 */
#include "TolvanSymbols/lang/elixir/ElixirLookup.h"

#include <algorithm>

#include "TolvanSymbols/lang/elixir/ElixirSyntax.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"

namespace tolvan::ElixirLookup {

std::vector<MemberFacts> members(std::string_view name, const TypeRef& ref, const std::set<SymbolKind>& kinds,
                                 const ElixirScope& scope) {
    std::vector<MemberFacts> kept;
    if (scope.world == nullptr) return kept;
    for (const DeclaredType& d : DefinitionEngine::declarations(ref, *scope.world))
        for (const MemberFacts& m : d.facts.members)
            if (m.name == name && kinds.contains(m.kind)) kept.push_back(m);
    return kept;
}

// Must build the name addFunction gives its arity types: App and 2 give App/2.
TypeRef arityRef(const std::string& module, std::int64_t arity) {
    return ElixirFileNames::moduleRef(module + "/" + std::to_string(arity));
}

std::optional<Resolution> resolveRemote(const std::string& name, const std::string& module,
                                        std::optional<std::int64_t> arity, const std::set<SymbolKind>& kinds, int depth,
                                        const ElixirScope& scope) {
    TypeRef ref = ElixirFileNames::moduleRef(module);
    std::vector<MemberFacts> matches;
    if (arity) {
        TypeRef byArity = arityRef(module, *arity);
        matches = members(name, byArity, kinds, scope);
        if (!matches.empty()) ref = std::move(byArity);
    }
    // A count that no definition accepts falls back to the whole module by name. ref names
    // whichever record matched, because the result points into it.
    if (matches.empty()) matches = members(name, ref, kinds, scope);
    if (matches.empty()) return std::nullopt;
    const bool allDelegates = std::all_of(matches.begin(), matches.end(),
                                          [](const MemberFacts& m) { return m.kind == SymbolKind::Constant; });
    // Follows only when all matches are delegates. Steps happen at depths 0 to 3, so delegates
    // that point at each other still end. If the target is not found, the delegate itself is the
    // answer.
    if (depth <= kMaxDelegations && allDelegates && !matches.front().type.empty() &&
        matches.front().type.front().module) {
        const TypeRef& target = matches.front().type.front();
        if (auto followed =
                resolveRemote(target.name, *target.module, arity, ElixirSyntax::callableKinds(), depth + 1, scope))
            return followed;
    }
    return Resolution{Resolution::Member{{ref}, name, kinds}};
}

std::optional<Resolution> resolveLocal(const std::string& name, std::optional<std::int64_t> arity,
                                       const ElixirScope& scope) {
    if (scope.module)
        if (auto r = resolveRemote(name, *scope.module, arity, ElixirSyntax::callableKinds(), 0, scope)) return r;
    // Quote records have no per-arity types, so only the name is compared.
    for (const TypeRef& q : scope.quotes)
        if (!members(name, q, {SymbolKind::Function}, scope).empty())
            return Resolution{Resolution::Member{{q}, name, {SymbolKind::Function}}};
    for (const ElixirImport& i : scope.imports) {
        if (i.only && !i.only->contains(name)) continue;
        if (i.except.contains(name)) continue;
        // Leaving out Method keeps an imported module's private functions from matching directly.
        if (auto r = resolveRemote(name, i.module, arity, {SymbolKind::Function, SymbolKind::Constant}, 0, scope))
            return r;
    }
    return std::nullopt;
}

}  // namespace tolvan::ElixirLookup
