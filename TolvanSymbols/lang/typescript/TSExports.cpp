#include "TolvanSymbols/lang/typescript/TSExports.h"

#include <set>
#include <string>

#include "TolvanSymbols/lang/typescript/TSExportFacts.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"

namespace tolvan::TSExports {
namespace {

TypeRef tsExportsNamed(const TypeRef& ref, std::string name) {
    TypeRef out = ref;
    out.name = std::move(name);
    return out;
}

Resolution tsExportMemberOf(const TypeRef& ref, const char* holder) {
    return Resolution{Resolution::Member{{tsExportsNamed(ref, holder)}, ref.name, {}}};
}

bool tsExportHasRows(const Resolution& candidate, const SymbolWorld& world) {
    return !DefinitionEngine::definitions(candidate, world, false).empty();
}

// The export entries of the module: what `ref.name` is exported as, and the
// modules exported whole.
struct TSExportEntries {
    std::vector<MemberFacts> named;
    std::vector<TypeRef> whole;
};

TSExportEntries tsExportEntries(const TypeRef& ref, const SymbolWorld& world) {
    TSExportEntries out;
    for (const DeclaredType& d : DefinitionEngine::declarations(tsExportsNamed(ref, TSExportFacts::kExportsType), world)) {
        for (const MemberFacts& m : d.facts.members)
            if (m.name == ref.name) out.named.push_back(m);
        out.whole.insert(out.whole.end(), d.facts.supers.begin(), d.facts.supers.end());
    }
    return out;
}

// One search: each module is asked once per name, so barrels that export
// each other whole cost one lookup per module.
struct TSExportSearch {
    const SymbolWorld& world;
    std::set<std::string> asked;

    std::optional<Resolution> resolve(const TypeRef& ref, bool exportFirst, int hops) {
        if (hops > kMaxHops || !ref.module || !asked.insert(ref.name + "@" + *ref.module).second) return std::nullopt;
        const TSExportEntries entries = tsExportEntries(ref, world);
        if (exportFirst && !entries.named.empty()) return tsExportMemberOf(ref, TSExportFacts::kExportsType);
        const Resolution type{Resolution::Type{ref}};
        if (tsExportHasRows(type, world)) return type;
        const Resolution member = tsExportMemberOf(ref, "(module)");
        if (tsExportHasRows(member, world)) return member;
        for (const MemberFacts& m : entries.named) {
            if (m.type.empty()) return tsExportMemberOf(ref, TSExportFacts::kExportsType);
            if (auto found = resolve(m.type.front(), false, hops + 1)) return found;
        }
        for (const TypeRef& module : entries.whole)
            if (auto found = resolve(tsExportsNamed(module, ref.name), false, hops + 1)) return found;
        // The export the name was asked at, of something no declaration is
        // found for, still beats nothing.
        if (hops == 0 && !entries.named.empty()) return tsExportMemberOf(ref, TSExportFacts::kExportsType);
        return std::nullopt;
    }
};

}  // namespace

std::optional<Resolution> resolve(const TypeRef& ref, const SymbolWorld& world, bool exportFirst) {
    TSExportSearch search{world, {}};
    return search.resolve(ref, exportFirst, 0);
}

TypeRef typeTarget(const TypeRef& ref, const SymbolWorld& world) {
    TypeRef current = ref;
    for (int hops = 0; hops <= kMaxHops && current.module; ++hops) {
        if (!DefinitionEngine::declarations(current, world).empty()) return current;
        const TSExportEntries entries = tsExportEntries(current, world);
        std::optional<TypeRef> next;
        for (const MemberFacts& m : entries.named)
            if (!m.type.empty()) {
                next = m.type.front();
                break;
            }
        if (!next)
            for (const TypeRef& module : entries.whole) {
                const TypeRef candidate = tsExportsNamed(module, current.name);
                if (!DefinitionEngine::declarations(candidate, world).empty()) return candidate;
            }
        if (!next) return ref;
        current = *next;
    }
    return ref;
}

}  // namespace tolvan::TSExports
