#include "TolvanSymbols/lang/typescript/TSExports.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/lang/typescript/TSExportFacts.h"
#include "TolvanSymbols/lang/typescript/TSWorldMemo.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"

namespace tolvan::TSExports {
namespace {

TypeRef tsExportsNamed(const TypeRef& ref, std::string name) {
    TypeRef out = ref;
    out.name = std::move(name);
    return out;
}

Resolution tsExportPlace(const std::string& path, const MemberFacts& entry) {
    return Resolution{Resolution::Place{Definition{path, entry.line, entry.name}}};
}

// A module-level function or variable, or a method of the object a module
// exports whole, rather than an export entry: what its type names is what it
// returns, not what it stands for.
bool tsExportIsDeclaration(const MemberFacts& entry) {
    return entry.kind == SymbolKind::Function || entry.kind == SymbolKind::Constant || entry.kind == SymbolKind::Method;
}

// The entries of the module's exports type named `ref.name`, with the files
// that hold them, and the modules it exports whole.
struct TSExportEntries {
    std::vector<std::pair<std::string, MemberFacts>> named;
    std::vector<TypeRef> whole;
};

TSExportEntries readExportEntries(const TypeRef& ref, const SymbolWorld& world) {
    TSExportEntries out;
    const TypeRef holder = tsExportsNamed(ref, TSExportFacts::exportsTypeName(ref.module.value_or("")));
    for (const DeclaredType& d : DefinitionEngine::declarations(holder, world)) {
        for (const MemberFacts& m : d.facts.members)
            if (m.name == ref.name) out.named.emplace_back(d.path, m);
        out.whole.insert(out.whole.end(), d.facts.supers.begin(), d.facts.supers.end());
    }
    return out;
}

// A question's search asks the same modules' entries as the questions
// before it: they are kept with what the world answered.
TSExportEntries tsExportEntries(const TypeRef& ref, const SymbolWorld& world) {
    return TSWorldMemo::remembered<TSExportEntries>(world, TSWorldMemo::keyOf("ts.exports.entries", ref),
                                                    [&] { return readExportEntries(ref, world); });
}

// Whether the module of `ref` declares a type of its name.
bool tsDeclares(const TypeRef& ref, const SymbolWorld& world) {
    return TSWorldMemo::remembered<bool>(world, TSWorldMemo::keyOf("ts.exports.declares", ref),
                                         [&] { return !DefinitionEngine::declarations(ref, world).empty(); });
}

// The reference the first export entry that is no declaration names.
std::optional<TypeRef> tsExportReference(const TSExportEntries& entries) {
    for (const auto& [path, entry] : entries.named)
        if (!tsExportIsDeclaration(entry) && !entry.type.empty()) return entry.type.front();
    return std::nullopt;
}

// A default that names what it stands for and is shown at a line of its
// own (a function merged with the module's other exports): it answers
// there, while its type is still what it names.
bool tsShownApart(const TypeFacts& facts) {
    return facts.kind == SymbolKind::Type && facts.line > 0 && !facts.supers.empty();
}

bool tsIsJavaScript(std::string_view path) {
    return path.ends_with(".js") || path.ends_with(".cjs") || path.ends_with(".mjs") || path.ends_with(".jsx");
}

// One search: each module is asked once per name, so barrels that export
// each other whole cost one lookup per module.
struct TSExportSearch {
    const SymbolWorld& world;
    std::set<std::string> asked;
    bool valuesOnly = false;
    bool readAsValue = false;

    // What requiring or default-importing a module gives: the declaration
    // its default names, else the statement that exports it whole. Only the
    // module's own default counts, never one of a module below it.
    std::optional<Resolution> resolveDefault(const TypeRef& ref, bool exportFirst, int hops) {
        TypeRef own = ref;
        own.within = false;
        for (const DeclaredType& d : DefinitionEngine::declarations(own, world)) {
            if (tsShownApart(d.facts)) return Resolution{Resolution::Type{own}};
            if (!d.facts.supers.empty()) return resolve(d.facts.supers.front(), exportFirst, hops + 1);
            if (d.facts.line > 0) return Resolution{Resolution::Type{own}};
        }
        return std::nullopt;
    }

    std::optional<Resolution> resolve(const TypeRef& ref, bool exportFirst, int hops) {
        if (hops > kMaxHops || !ref.module || !asked.insert(ref.name + "@" + *ref.module).second) return std::nullopt;
        if (ref.name == "(default)") return resolveDefault(ref, exportFirst, hops);
        const TSExportEntries entries = tsExportEntries(ref, world);
        if (valuesOnly) {
            for (const auto& [path, entry] : entries.named)
                if (tsExportIsDeclaration(entry)) return tsExportPlace(path, entry);
            for (const auto& [path, entry] : entries.named)
                if (!tsExportIsDeclaration(entry) && !entry.type.empty())
                    if (auto found = resolve(entry.type.front(), false, hops + 1)) return found;
            for (const TypeRef& module : entries.whole)
                if (auto found = resolve(tsExportsNamed(module, ref.name), false, hops + 1)) return found;
            return std::nullopt;
        }
        if (exportFirst)
            for (const auto& [path, entry] : entries.named)
                if (!tsExportIsDeclaration(entry)) return tsExportPlace(path, entry);
        // A key exporting a required module (`{ parse: parse }` with `parse =
        // require('./parse')`) is, called, what that module exports, not the
        // binding; read as a value it is the key itself.
        for (const auto& [path, entry] : entries.named)
            if (!tsExportIsDeclaration(entry) && !entry.type.empty() && entry.type.front().name == "(default)") {
                if (readAsValue && hops == 0) return tsExportPlace(path, entry);
                if (auto found = resolve(entry.type.front(), false, hops + 1)) return found;
            }
        // A type of that name declared by the module answers. One that only
        // matches below the module's folder (a locale object of the same
        // name in a module it exports whole) loses to what the module itself
        // exports under that name, as an explicit export shadows `export *`.
        const Resolution type{Resolution::Type{ref}};
        const std::vector<Definition> typeRows = DefinitionEngine::definitions(type, world, false);
        const bool ownType = std::any_of(typeRows.begin(), typeRows.end(), [&entries](const Definition& row) {
            return std::any_of(entries.named.begin(), entries.named.end(),
                               [&row](const auto& entry) { return entry.first == row.path; });
        });
        // A property a JavaScript module declares on the object it exports
        // (a key of `module.exports = {...}`, `f.x = ...` on the function it
        // exports) is declared there, whatever its value's name declares.
        for (const auto& [path, entry] : entries.named)
            if (entry.kind == SymbolKind::Constant && tsIsJavaScript(path) &&
                std::none_of(typeRows.begin(), typeRows.end(),
                             [&](const Definition& row) { return row.path == path && row.line == entry.line; }))
                return tsExportPlace(path, entry);
        if (!typeRows.empty() && (ownType || entries.named.empty())) return type;
        for (const auto& [path, entry] : entries.named)
            if (tsExportIsDeclaration(entry)) return tsExportPlace(path, entry);
        for (const auto& [path, entry] : entries.named) {
            if (tsExportIsDeclaration(entry)) continue;
            if (entry.type.empty()) return tsExportPlace(path, entry);
            if (auto found = resolve(entry.type.front(), false, hops + 1)) return found;
        }
        if (!typeRows.empty()) return type;
        for (const TypeRef& module : entries.whole)
            if (auto found = resolve(tsExportsNamed(module, ref.name), false, hops + 1)) return found;
        // The export the name was asked at, of something no declaration is
        // found for, still beats nothing.
        if (hops == 0 && !entries.named.empty())
            return tsExportPlace(entries.named.front().first, entries.named.front().second);
        return std::nullopt;
    }
};

}  // namespace

std::optional<Resolution> resolve(const TypeRef& ref, const SymbolWorld& world, bool exportFirst) {
    return TSWorldMemo::remembered<std::optional<Resolution>>(
        world, TSWorldMemo::keyOf(exportFirst ? "ts.exports.resolve.first" : "ts.exports.resolve", ref), [&] {
            TSExportSearch search{world, {}};
            return search.resolve(ref, exportFirst, 0);
        });
}

std::optional<Resolution> shownDefault(const TypeRef& ref, const SymbolWorld& world) {
    TypeRef own = ref;
    own.within = false;
    for (const DeclaredType& d : DefinitionEngine::declarations(own, world))
        if (tsShownApart(d.facts)) return Resolution{Resolution::Type{own}};
    return std::nullopt;
}

std::optional<Resolution> resolveRead(const TypeRef& ref, const SymbolWorld& world) {
    return TSWorldMemo::remembered<std::optional<Resolution>>(world, TSWorldMemo::keyOf("ts.exports.read", ref), [&] {
        TSExportSearch search{world, {}, false, true};
        return search.resolve(ref, false, 0);
    });
}

std::optional<Resolution> resolveValue(const TypeRef& ref, const SymbolWorld& world) {
    return TSWorldMemo::remembered<std::optional<Resolution>>(world, TSWorldMemo::keyOf("ts.exports.value", ref), [&] {
        TSExportSearch search{world, {}, true};
        return search.resolve(ref, false, 0);
    });
}

namespace {

std::optional<TypeRef> wholeModuleFound(const TypeRef& ref, const SymbolWorld& world) {
    TypeRef current = ref;
    for (int hops = 0; hops <= kMaxHops && current.module; ++hops) {
        if (tsDeclares(current, world)) return std::nullopt;
        const TSExportEntries entries = tsExportEntries(current, world);
        std::optional<TypeRef> next = tsExportReference(entries);
        if (!next)
            for (const TypeRef& module : entries.whole)
                if (!tsExportEntries(tsExportsNamed(module, current.name), world).named.empty()) {
                    next = tsExportsNamed(module, current.name);
                    break;
                }
        if (!next) return std::nullopt;
        if (next->name == TSExportFacts::kNamespaceName) {
            next->name.clear();
            return next;
        }
        current = *next;
    }
    return std::nullopt;
}

TypeRef typeTargetFound(const TypeRef& ref, const SymbolWorld& world) {
    TypeRef current = ref;
    for (int hops = 0; hops <= kMaxHops && current.module; ++hops) {
        if (tsDeclares(current, world)) return current;
        const TSExportEntries entries = tsExportEntries(current, world);
        const std::optional<TypeRef> next = tsExportReference(entries);
        if (!next)
            for (const TypeRef& module : entries.whole) {
                const TypeRef candidate = tsExportsNamed(module, current.name);
                if (tsDeclares(candidate, world)) return candidate;
            }
        if (!next) return ref;
        current = *next;
    }
    return ref;
}

TypeRef functionTargetFound(const TypeRef& ref, const SymbolWorld& world) {
    const auto declares = [&](const TypeRef& candidate) {
        const TypeRef module = tsExportsNamed(candidate, "(module)");
        return !DefinitionEngine::members(candidate.name, {module}, world, {SymbolKind::Function}, false, false)
                    .empty();
    };
    TypeRef current = ref;
    for (int hops = 0; hops <= kMaxHops && current.module; ++hops) {
        if (declares(current)) return current;
        const TSExportEntries entries = tsExportEntries(current, world);
        std::optional<TypeRef> next = tsExportReference(entries);
        // A module exported whole may declare the function or export it
        // again under another name.
        for (auto it = entries.whole.begin(); !next && it != entries.whole.end(); ++it) {
            const TypeRef candidate = tsExportsNamed(*it, current.name);
            if (declares(candidate)) return candidate;
            if (!tsExportEntries(candidate, world).named.empty()) next = candidate;
        }
        if (!next) return ref;
        current = *next;
    }
    return ref;
}

enum class TSReach { Found, Outside, Nowhere };

// Where a name the module neither declares nor exports by name may come
// from through what it exports whole (`export * from '@testing-library/react'`):
// found in a module of the root, possibly from a module the root holds no
// file of, or nowhere.
TSReach tsWholeReach(const TypeRef& ref, const SymbolWorld& world, int hops) {
    if (hops > kMaxHops || !ref.module) return TSReach::Nowhere;
    if (tsDeclares(ref, world)) return TSReach::Found;
    const TSExportEntries entries = tsExportEntries(ref, world);
    if (!entries.named.empty()) return TSReach::Found;
    TSReach reach = TSReach::Nowhere;
    for (const TypeRef& module : entries.whole) {
        TypeRef files = module;
        files.name.clear();
        if (world.pathsMatching(files).empty()) {
            reach = TSReach::Outside;
            continue;
        }
        const TSReach below = tsWholeReach(tsExportsNamed(module, ref.name), world, hops + 1);
        if (below == TSReach::Found) return below;
        if (below == TSReach::Outside) reach = below;
    }
    return reach;
}

bool leadsOutsideFound(const TypeRef& ref, const SymbolWorld& world) {
    TypeRef current = ref;
    for (int hops = 0; hops <= kMaxHops && current.module; ++hops) {
        if (tsDeclares(current, world)) return false;
        const TSExportEntries entries = tsExportEntries(current, world);
        for (const auto& [path, entry] : entries.named)
            if (tsExportIsDeclaration(entry)) return false;
        const std::optional<TypeRef> next = tsExportReference(entries);
        // Exported by no name: it can only come through a module exported
        // whole, and from one outside the root when none inside has it.
        if (entries.named.empty()) return tsWholeReach(current, world, hops) == TSReach::Outside;
        if (!next || !next->module || next->module->empty()) return false;
        TypeRef module = *next;
        module.name.clear();
        if (world.pathsMatching(module).empty()) return true;
        current = *next;
    }
    return false;
}

}  // namespace

std::optional<TypeRef> wholeModule(const TypeRef& ref, const SymbolWorld& world) {
    return TSWorldMemo::remembered<std::optional<TypeRef>>(world, TSWorldMemo::keyOf("ts.exports.whole", ref),
                                                           [&] { return wholeModuleFound(ref, world); });
}

TypeRef typeTarget(const TypeRef& ref, const SymbolWorld& world) {
    return TSWorldMemo::remembered<TypeRef>(world, TSWorldMemo::keyOf("ts.exports.type", ref),
                                            [&] { return typeTargetFound(ref, world); });
}

TypeRef functionTarget(const TypeRef& ref, const SymbolWorld& world) {
    return TSWorldMemo::remembered<TypeRef>(world, TSWorldMemo::keyOf("ts.exports.function", ref),
                                            [&] { return functionTargetFound(ref, world); });
}

bool leadsOutside(const TypeRef& ref, const SymbolWorld& world) {
    return TSWorldMemo::remembered<bool>(world, TSWorldMemo::keyOf("ts.exports.outside", ref),
                                         [&] { return leadsOutsideFound(ref, world); });
}

}  // namespace tolvan::TSExports
