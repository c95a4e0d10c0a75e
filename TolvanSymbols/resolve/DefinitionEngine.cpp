#include "TolvanSymbols/resolve/DefinitionEngine.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolRanker.h"
#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"

namespace tolvan::DefinitionEngine {
namespace {

// The index-file forms a module path may take inside its folder.
constexpr std::string_view kIndexForms[] = {"", "/index", "/__init__", "/mod"};

std::string visitKey(const DeclaredType& type) { return type.path + "#" + std::to_string(type.facts.line); }

// Only a language whose row says so folds the case of class and function names;
// elsewhere `request` and `Request` are two names, whatever the reference says.
bool sameName(const TypeRef& ref, const DeclaredType& declared) {
    const std::string& name = declared.facts.name;
    if (ref.caseSensitive) return name == ref.name;
    return SymbolRanker::nameMatches(ref.name,
                                     SymbolHit{.path = declared.path, .name = name, .kind = declared.facts.kind});
}

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// One member search of one receiver: the declared types seen and collected.
struct MemberWalk {
    const SymbolWorld& world;
    std::string_view name;
    const std::set<SymbolKind>& kinds;
    bool ignoresCase;
    std::unordered_set<std::string> visited;
    std::vector<DeclaredType> collected;

    // The types not visited yet, in order; each is marked visited as it is taken.
    std::vector<DeclaredType> takeFresh(const std::vector<DeclaredType>& types) {
        std::vector<DeclaredType> fresh;
        for (const DeclaredType& t : types)
            if (visited.insert(visitKey(t)).second) fresh.push_back(t);
        return fresh;
    }

    std::vector<MemberHit> matchingMembers(const std::vector<DeclaredType>& types) const {
        std::vector<MemberHit> found;
        const std::string lowerName = ignoresCase ? lowercased(name) : std::string();
        for (const DeclaredType& t : types) {
            for (const MemberFacts& m : t.facts.members) {
                if (!kinds.empty() && !kinds.contains(m.kind)) continue;
                const bool match =
                    m.name == name || (ignoresCase && m.kind == SymbolKind::Method && lowercased(m.name) == lowerName);
                if (match) found.emplace_back(t, m);
            }
        }
        return found;
    }

    // Depth first over the supers: the first branch that has the member wins,
    // and within a branch the nearest level.
    std::vector<MemberHit> searchSupers(const std::vector<DeclaredType>& types, int depth, bool searchMembers) {
        std::vector<DeclaredType> fresh = takeFresh(types);
        if (fresh.empty() || depth >= kMaxDepth) return {};
        collected.insert(collected.end(), fresh.begin(), fresh.end());
        if (searchMembers) {
            std::vector<MemberHit> found = matchingMembers(fresh);
            if (!found.empty()) return found;
        }
        for (const DeclaredType& t : fresh) {
            for (const TypeRef& super : t.facts.supers) {
                std::vector<MemberHit> found = searchSupers(declarations(super, world), depth + 1, true);
                if (!found.empty()) return found;
            }
        }
        return {};
    }

    // Breadth first over the interfaces of everything the supers walk collected.
    std::vector<MemberHit> searchInterfaces() {
        std::vector<DeclaredType> level;
        for (const DeclaredType& t : collected)
            for (const TypeRef& i : t.facts.interfaces) {
                std::vector<DeclaredType> d = declarations(i, world);
                level.insert(level.end(), d.begin(), d.end());
            }
        for (int index = 0; index < kMaxDepth; ++index) {
            std::vector<DeclaredType> fresh = takeFresh(level);
            if (fresh.empty()) return {};
            std::vector<MemberHit> found = matchingMembers(fresh);
            if (!found.empty()) return found;
            std::vector<DeclaredType> next;
            for (const DeclaredType& t : fresh) {
                for (const TypeRef& s : t.facts.supers) {
                    std::vector<DeclaredType> d = declarations(s, world);
                    next.insert(next.end(), d.begin(), d.end());
                }
                for (const TypeRef& i : t.facts.interfaces) {
                    std::vector<DeclaredType> d = declarations(i, world);
                    next.insert(next.end(), d.begin(), d.end());
                }
            }
            level = std::move(next);
        }
        return {};
    }
};

}  // namespace

std::string_view fileStem(std::string_view path) {
    if (path.ends_with(".d.ts")) return path.substr(0, path.size() - 5);
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

namespace {

// The one file of the module that the importer's resolution names, where the
// world holds it: a module path whose files are both a declaration file and
// the code it describes (x.d.ts beside x.js) is the file the language reads.
std::optional<std::string> namedFile(const TypeRef& ref, const SymbolWorld& world) {
    if (!ref.file || !ref.module) return std::nullopt;
    const std::vector<std::string> paths = world.pathsMatching(ref);
    if (std::find(paths.begin(), paths.end(), *ref.file) == paths.end()) return std::nullopt;
    return ref.file;
}

bool isDeclarationFile(std::string_view path) {
    return path.ends_with(".d.ts") || path.ends_with(".d.mts") || path.ends_with(".d.cts");
}

}  // namespace

bool matchesModule(const TypeRef& ref, std::string_view module) { return ModuleMatcher(ref)(module); }

ModuleMatcher::ModuleMatcher(const TypeRef& ref)
    : known_(ref.module.has_value()), exact_(ref.exact), wanted_(ref.module ? lowercased(*ref.module) : "") {}

namespace {

bool asciiOnly(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

bool ModuleMatcher::operator()(std::string_view module) const {
    if (!known_) return false;
    if (!asciiOnly(module)) {
        // Lower-casing may change the length: compared as the whole lower-cased text.
        const std::string lower = lowercased(module);
        for (std::string_view form : kIndexForms)
            if (lower == wanted_ + std::string(form)) return true;
        if (exact_) return false;
        if (wanted_.empty()) return true;
        for (std::string_view form : kIndexForms)
            if (endsWith(lower, "/" + wanted_ + std::string(form))) return true;
        return false;
    }
    // ASCII: the module as `wanted` then one of the index forms, whole or
    // after a "/".
    for (std::string_view form : kIndexForms) {
        if (module.size() < wanted_.size() + form.size()) continue;
        const std::string_view tail = module.substr(module.size() - form.size());
        if (!lowercasesTo(tail, form)) continue;
        const std::string_view head = module.substr(0, module.size() - form.size());
        if (head.size() == wanted_.size() && lowercasesTo(head, wanted_)) return true;
        if (exact_) continue;
        if (head.size() > wanted_.size() && head[head.size() - wanted_.size() - 1] == '/' &&
            lowercasesTo(head.substr(head.size() - wanted_.size()), wanted_))
            return true;
    }
    return !exact_ && wanted_.empty();
}

std::vector<DeclaredType> declarations(const TypeRef& ref, const SymbolWorld& world) {
    const ModuleMatcher inModule(ref);
    const std::string wanted = ref.module ? lowercased(*ref.module) : std::string();
    // A module below the wanted one, for a reference that may name a folder.
    const auto isBelow = [&](std::string_view module) {
        const std::string declared = lowercased(module);
        return declared.starts_with(wanted + "/") ||
               (!ref.exact && declared.find("/" + wanted + "/") != std::string::npos);
    };
    // With a module, only the types of that module (or, for a folder, below
    // it) can be answers: a name every module declares ("(module)") is read
    // in those alone.
    const std::function<bool(std::string_view)> wantedModule = [&](std::string_view module) {
        return inModule(module) || (ref.within && isBelow(module));
    };
    std::vector<DeclaredType> candidates = ref.module ? world.typesIn(ref.name, wantedModule) : world.types(ref.name);
    std::vector<DeclaredType> kept;
    // Moved: the candidates are read again below only when none is kept.
    for (DeclaredType& d : candidates)
        if (sameName(ref, d) && (!ref.module || inModule(d.facts.module))) kept.push_back(std::move(d));

    if (kept.empty() && ref.within) {
        if (!ref.module) return {};
        std::vector<DeclaredType> below;
        for (const DeclaredType& d : candidates) {
            if (!sameName(ref, d)) continue;
            if (isBelow(d.facts.module)) below.push_back(d);
        }
        return below;
    }

    if (ref.file && kept.size() > 1) {
        std::vector<DeclaredType> inFile;
        for (const DeclaredType& d : kept)
            if (d.path == *ref.file) inFile.push_back(d);
        if (!inFile.empty()) return inFile;
    }
    // A declaration file the importer's resolution names types its module
    // alone: what it does not declare, the code it describes beside it does
    // not declare to the language either.
    if (ref.file && isDeclarationFile(*ref.file) && !kept.empty())
        if (const std::optional<std::string> only = namedFile(ref, world))
            std::erase_if(kept, [&only](const DeclaredType& d) { return d.path != *only; });
    return kept;
}

std::vector<MemberHit> members(std::string_view name, const std::vector<TypeRef>& receivers, const SymbolWorld& world,
                               const std::set<SymbolKind>& kinds, bool inherited, bool ignoresCase) {
    std::vector<MemberHit> result;
    std::unordered_set<Definition> seen;
    std::unordered_set<TypeRef> searched;
    for (const TypeRef& receiver : receivers) {
        if (!searched.insert(receiver).second) continue;
        MemberWalk walk{world, name, kinds, ignoresCase, {}, {}};
        std::vector<MemberHit> found = walk.searchSupers(declarations(receiver, world), 0, !inherited);
        if (found.empty()) found = walk.searchInterfaces();
        for (MemberHit& hit : found) {
            if (seen.insert(Definition{hit.first.path, hit.second.line, hit.second.name}).second)
                result.push_back(std::move(hit));
        }
    }
    return result;
}

std::vector<Definition> definitions(const Resolution& resolution, const SymbolWorld& world, bool ignoresCase) {
    std::vector<Definition> rows;
    const auto memberRows = [&rows](const std::vector<MemberHit>& hits) {
        for (const MemberHit& hit : hits) rows.push_back({hit.first.path, hit.second.line, hit.second.name});
    };
    if (const auto* member = std::get_if<Resolution::Member>(&resolution.value)) {
        memberRows(members(member->name, member->of, world, member->kinds, false, ignoresCase));
    } else if (const auto* inherited = std::get_if<Resolution::Inherited>(&resolution.value)) {
        memberRows(members(inherited->name, inherited->from, world, inherited->kinds, true, ignoresCase));
    } else if (const auto* type = std::get_if<Resolution::Type>(&resolution.value)) {
        for (const DeclaredType& d : declarations(type->ref, world))
            rows.push_back({d.path, d.facts.line, d.facts.name});
        // A module's member that no type declares may be one of its free
        // functions: that is the answer, before any method of the same name.
        // Where the importer's resolution names one file of the module that
        // the world holds (a declaration file beside the code it describes),
        // only that file's functions are the module's.
        if (rows.empty() && type->ref.module) {
            const std::optional<std::string> only = namedFile(type->ref, world);
            for (const auto& [path, function] : world.functions(type->ref.name))
                if (matchesModule(type->ref, fileStem(path)) && (!only || path == *only))
                    rows.push_back({path, function.line, function.name});
        }
    } else if (const auto* file = std::get_if<Resolution::File>(&resolution.value)) {
        const std::optional<std::string> only = namedFile(file->ref, world);
        for (std::string& path : world.pathsMatching(file->ref))
            if (!only || path == *only) rows.push_back({std::move(path), 1, std::string()});
    } else if (const auto* place = std::get_if<Resolution::Place>(&resolution.value)) {
        rows.push_back(place->at);
    }
    return rows;
}

}  // namespace tolvan::DefinitionEngine
