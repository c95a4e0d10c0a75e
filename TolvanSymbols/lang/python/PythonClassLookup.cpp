/*
 * Answers which classes a type reference means, in what order their bases are searched, and where
 * a member name is found. A reference is first resolved to declarations, with aliases followed;
 * each class then gets a linear order of itself and its bases, and a member search walks that
 * order until a class declares the name. Class and order results go into the cache passed to the
 * constructor, which must outlive the lookup. Re-exports and module functions are asked of the
 * symbol world directly, without that cache.
 */
#include "TolvanSymbols/lang/python/PythonClassLookup.h"

#include <algorithm>
#include <optional>

#include "TolvanSymbols/lang/python/PythonNames.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"

namespace tolvan {

// The line separates two classes of the same name in one file, for example `app/models.py#12` and
// `app/models.py#40`.
std::string PythonClassLookup::key(const DeclaredType& type) {
    return type.path + "#" + std::to_string(type.facts.line);
}

const std::vector<DeclaredType>& PythonClassLookup::classes(const TypeRef& ref) { return classesAt(ref, 0); }

const std::vector<DeclaredType>& PythonClassLookup::classesAt(const TypeRef& ref, int depth) {
    if (const auto it = cache_.classes.find(ref); it != cache_.classes.end()) return it->second;
    // The result is computed before anything is stored, since following an alias comes back here
    // and inserts entries of its own. No iterator into the map is held across the call.
    std::vector<DeclaredType> found = computeClasses(ref, depth);
    return cache_.classes.insert_or_assign(ref, std::move(found)).first->second;
}

std::vector<DeclaredType> PythonClassLookup::computeClasses(const TypeRef& ref, int depth) {
    std::vector<DeclaredType> named;
    // Declarations under another name are dropped, so what remains is declared as exactly
    // `ref.name`.
    for (DeclaredType& d : DefinitionEngine::declarations(ref, world_))
        if (d.facts.name == ref.name) named.push_back(std::move(d));
    std::vector<DeclaredType> real;
    for (const DeclaredType& d : named)
        if (d.facts.kind != SymbolKind::Type) real.push_back(d);
    // A real class hides aliases of the same name. The depth limit also ends a ring of aliases
    // such as `A = B`, `B = A`, which then stands for no class.
    if (!real.empty() || depth >= kMaxAliasDepth) return real;

    // Only aliases: they stand for the classes they name.
    std::vector<DeclaredType> aliased;
    std::set<std::pair<std::string, std::int64_t>> seen;
    for (const DeclaredType& alias : named) {
        for (const TypeRef& super : alias.facts.supers) {
            // Copied, because the next lookup may write to the cache. Two aliases leading to one
            // class add it once, by path and line.
            const std::vector<DeclaredType> through = classesAt(super, depth + 1);
            for (const DeclaredType& d : through)
                if (seen.insert({d.path, d.facts.line}).second) aliased.push_back(d);
        }
    }
    return aliased;
}

std::vector<DeclaredType> PythonClassLookup::resolutionOrder(const DeclaredType& type, int depth,
                                                             const std::set<std::string>& visiting) {
    const std::string k = key(type);
    // A class already being ordered further up, or one too deep, stands for itself alone. This
    // stops the recursion on cyclic bases, and the shortened answer is not cached under its key.
    if (depth >= kMaxOrderDepth || visiting.contains(k)) return {type};
    if (const auto it = cache_.orders.find(k); it != cache_.orders.end()) return it->second;
    std::vector<DeclaredType> order = linearize(type, k, depth, visiting);
    cache_.orders[k] = order;
    return order;
}

// Computes the order of one class from the orders of its bases, without looking in the cache for
// the class itself. `k` must be the key of `type`, since it marks the class as placed and as being
// visited.
std::vector<DeclaredType> PythonClassLookup::linearize(const DeclaredType& type, const std::string& k, int depth,
                                                       const std::set<std::string>& visiting) {
    std::vector<DeclaredType> bases;
    for (const TypeRef& super : type.facts.supers) {
        // A super that resolves to no class is left out, and one that resolves to several
        // contributes the first.
        const std::vector<DeclaredType>& found = classes(super);
        if (!found.empty()) bases.push_back(found.front());
    }
    if (bases.empty()) return {type};

    std::set<std::string> inside = visiting;
    inside.insert(k);
    std::vector<std::vector<DeclaredType>> lists;
    for (const DeclaredType& base : bases) lists.push_back(resolutionOrder(base, depth + 1, inside));
    const std::vector<std::vector<DeclaredType>> baseOrders = lists;
    // The list of direct bases joins the merge to keep them in their written order. The copy above
    // is taken before it, because the fallback needs the bases' orders alone.
    lists.push_back(bases);

    // C3 merge. A class already in the result (reached again through a
    // cycle of bases) is dropped from the heads rather than listed twice.
    std::vector<DeclaredType> result{type};
    std::set<std::string> placed{k};
    // Heads are positions, so taking a class advances an index and the lists stay unchanged.
    std::vector<std::size_t> heads(lists.size(), 0);
    const auto dropPlacedHeads = [&] {
        for (std::size_t i = 0; i < lists.size(); ++i)
            while (heads[i] < lists[i].size() && placed.contains(key(lists[i][heads[i]]))) ++heads[i];
    };
    // For D(B, C) with B(A) and C(A), the lists are [B, A], [C, A] and [B, C]. B is taken first; A
    // must then wait because it is still behind C in the second list, so C follows and then A: D,
    // B, C, A.
    for (;;) {
        dropPlacedHeads();
        bool anyLeft = false;
        std::optional<std::string> chosen;
        for (std::size_t i = 0; i < lists.size() && !chosen; ++i) {
            if (heads[i] >= lists[i].size()) continue;
            anyLeft = true;
            const std::string candidate = key(lists[i][heads[i]]);
            bool inTail = false;
            for (std::size_t j = 0; j < lists.size() && !inTail; ++j)
                for (std::size_t at = heads[j] + 1; at < lists[j].size() && !inTail; ++at)
                    inTail = key(lists[j][at]) == candidate;
            // A class may be taken only when no list still has it behind its head, or it would
            // come before a class that must precede it.
            if (!inTail) {
                chosen = candidate;
                result.push_back(lists[i][heads[i]]);
            }
        }
        if (!anyLeft) return result;
        // Classes are left but each head is behind another in some list, as for Z(X, Y) with X(A,
        // B) and Y(B, A). The partial result is dropped and the fallback gives Z, X, A, B, Y.
        if (!chosen) break;
        placed.insert(*chosen);
    }

    // No consistent order: the bases' orders one after another.
    std::vector<DeclaredType> fallback{type};
    std::set<std::string> present{k};
    for (const std::vector<DeclaredType>& order : baseOrders)
        for (const DeclaredType& d : order)
            if (present.insert(key(d)).second) fallback.push_back(d);
    return fallback;
}

std::vector<PythonClassLookup::MemberHit> PythonClassLookup::members(std::string_view name,
                                                                     const std::vector<TypeRef>& types,
                                                                     bool skippingOwn, bool includeUnlined) {
    std::vector<MemberHit> hits;
    std::set<std::pair<std::string, std::int64_t>> seen;
    for (const TypeRef& ref : types) {
        const std::vector<DeclaredType> declared = classes(ref);  // a copy: the cache grows below
        for (const DeclaredType& c : declared) {
            const std::string k = key(c);
            std::vector<DeclaredType> order;
            if (const auto it = cache_.orders.find(k); it != cache_.orders.end()) {
                order = it->second;
            } else {
                order = linearize(c, k, 0, {});
                cache_.orders[k] = order;
            }
            // The class itself is the first entry of its order, so starting at 1 searches its
            // bases only.
            for (std::size_t at = skippingOwn && !order.empty() ? 1 : 0; at < order.size(); ++at) {
                const DeclaredType& entry = order[at];
                bool matched = false;
                // The scan goes through all members of the class, so a getter and its setter are
                // both hits. Afterwards the search ends for this order, and same-named members of
                // later classes stay hidden.
                for (const MemberFacts& m : entry.facts.members) {
                    // A lineless member that is not wanted does not count as a match either, so
                    // the search goes on to the next class.
                    if (m.name != name || (!includeUnlined && m.line <= 0)) continue;
                    matched = true;
                    if (seen.insert({entry.path, m.line}).second) hits.emplace_back(entry, m);
                }
                if (matched) break;
            }
        }
    }
    return hits;
}

TypeRef PythonClassLookup::throughReexports(TypeRef ref) const {
    for (int step = 0; step < kMaxAliasDepth; ++step) {
        const std::vector<DeclaredType> found = DefinitionEngine::declarations(ref, world_);
        // With no declaration, or more than one, there is no single name to follow, and the
        // reference is returned as it stands.
        if (found.size() != 1) return ref;
        const TypeFacts& facts = found.front().facts;
        // A class with members, a type with several supers, or one whose super is not marked
        // `within` ends the chain. The step limit ends a chain that runs in a circle.
        if (facts.kind != SymbolKind::Type || !facts.members.empty() || facts.supers.size() != 1 ||
            !facts.supers.front().within)
            return ref;
        ref = facts.supers.front();
    }
    return ref;
}

std::vector<std::pair<std::string, MemberFacts>> PythonClassLookup::moduleFunctions(const TypeRef& ref) const {
    std::vector<std::pair<std::string, MemberFacts>> out;
    if (!ref.module) return out;
    // Rebuilt from the name, module and `exact` flag, with `within` cleared, so that the file
    // recorded in `ref` plays no part in the match.
    const TypeRef own{.name = ref.name, .module = ref.module, .exact = ref.exact, .within = false};
    for (auto& [path, member] : world_.functions(ref.name)) {
        std::string module = PythonNames::stem(path);
        // A package's file stands for the package: the stem `pkg/text/__init__` becomes `pkg/text`
        // by cutting the nine characters of `/__init__`. An `__init__` at the root becomes the
        // empty module name.
        if (module.ends_with("/__init__")) module.resize(module.size() - 9);
        else if (module == "__init__") module.clear();
        if (DefinitionEngine::matchesModule(own, module)) out.emplace_back(std::move(path), std::move(member));
    }
    return out;
}

std::vector<TypeRef> PythonClassLookup::functionReturns(const TypeRef& ref) const {
    // Variables of the same name are passed over. The first function decides, even if it declares
    // no return type; moving from the entry is allowed because the list is a temporary.
    for (auto& [path, member] : moduleFunctions(throughReexports(ref)))
        if (member.kind == SymbolKind::Function) return std::move(member.type);
    return {};
}

}  // namespace tolvan
