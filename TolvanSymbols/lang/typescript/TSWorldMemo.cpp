/*
 * Answers the resolvers' questions about a world from maps that fill as questions come in, and
 * passes a question on to the world when no map holds its answer. A caller gets the memo through
 * `of`, which finds it in the tree's own memo or makes a new one when the world or its stamp
 * differs. The queries share one budget, `kept_`: once it is used up, stored answers still serve
 * and new ones go back without being stored. `typesIn` does more than look up, since its filter is
 * a function and cannot be a key; it turns the filter into the set of modules it accepts.
 */
#include "TolvanSymbols/lang/typescript/TSWorldMemo.h"

#include <algorithm>
#include <any>
#include <unordered_set>

#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

constexpr const char* kWorldMemoKey = "ts.world";

// A part of a key with its length ahead, so that no part's text can pass
// for two.
void addPart(std::string& key, std::string_view part) {
    // The parts "a" and "b" give "1:a1:b", while "ab" and an empty part give "2:ab0:".
    key += std::to_string(part.size());
    key += ':';
    key += part;
}

}  // namespace

std::string TSWorldMemo::keyOf(std::string_view asked, const TypeRef& ref) {
    std::string key;
    addPart(key, asked);
    addPart(key, ref.name);
    // The mark tells a missing module from an empty one: '-' against 'm' followed by "0:".
    key += ref.module ? 'm' : '-';
    if (ref.module) addPart(key, *ref.module);
    key += ref.file ? 'f' : '-';
    if (ref.file) addPart(key, *ref.file);
    key += ref.exact ? 'e' : '-';
    key += ref.within ? 'w' : '-';
    key += ref.caseSensitive ? 'c' : '-';
    return key;
}

std::shared_ptr<const TSWorldMemo> TSWorldMemo::of(const SyntaxTree& tree, const SymbolWorld& world) {
    // Unwrapping first keeps a memo from being built over another memo, and makes the address
    // compared below that of the world itself.
    const SymbolWorld& asked = underlying(world);
    const std::optional<std::int64_t> stamp = asked.stamp();
    if (!stamp) return nullptr;
    // The memo belongs to the tree, which one caller uses at a time.
    std::any& entry = const_cast<SyntaxTree&>(tree).memo()[kWorldMemoKey];
    // The pointer form of any_cast gives null for a slot just created, so a first call falls
    // through to making the memo.
    if (const auto* kept = std::any_cast<std::shared_ptr<const TSWorldMemo>>(&entry))
        if (&(*kept)->world_ == &asked && (*kept)->stamp_ == *stamp) return *kept;
    auto made = std::make_shared<const TSWorldMemo>(asked, *stamp);
    // Replacing the entry drops only the tree's share; a caller still holding the old memo keeps
    // it alive.
    entry = made;
    return made;
}

const SymbolWorld& TSWorldMemo::underlying(const SymbolWorld& world) {
    if (const auto* memo = dynamic_cast<const TSWorldMemo*>(&world)) return memo->world_;
    return world;
}

std::vector<DeclaredType> TSWorldMemo::types(std::string_view name) const {
    const std::string key(name);
    if (const auto it = types_.find(key); it != types_.end()) return it->second;
    std::vector<DeclaredType> found = world_.types(name);
    if (full()) return found;
    ++kept_;
    // An empty answer is stored too, so a name without types is asked for once. `found` has been
    // moved from, so the result is copied out of the map.
    return types_.emplace(key, std::move(found)).first->second;
}

std::vector<DeclaredType> TSWorldMemo::typesIn(std::string_view name,
                                               const std::function<bool(std::string_view module)>& keep) const {
    const std::string key(name);
    auto it = typesIn_.find(key);
    if (it == typesIn_.end()) {
        if (full()) return world_.typesIn(name, keep);
        // Which modules declare the name, read once and nothing decoded
        // past them: the world is asked for none of its types.
        ModulesOfName found;
        // The views point into the strings of `found.modules`, which a deque leaves in place as it
        // grows at the end.
        std::unordered_set<std::string_view> seen;
        world_.typesIn(name, [&found, &seen](std::string_view module) {
            if (!seen.contains(module)) {
                found.modules.emplace_back(module);
                seen.insert(found.modules.back());
            }
            return false;
        });
        ++kept_;
        it = typesIn_.emplace(key, std::move(found)).first;
    }
    ModulesOfName& named = it->second;
    // `keep` takes a module by its text alone, so the modules it takes
    // among those that declare the name choose the world's answer.
    std::vector<std::string_view> taken;
    // `keep` runs once for each distinct module, not for each type.
    for (const std::string& module : named.modules)
        if (keep(module)) taken.push_back(module);
    if (taken.empty()) return {};
    std::vector<DeclaredType> found;
    const auto add = [&](const std::vector<DeclaredType>& from) {
        std::sort(taken.begin(), taken.end());
        for (const DeclaredType& d : from)
            if (std::binary_search(taken.begin(), taken.end(), std::string_view(d.facts.module))) found.push_back(d);
    };
    if (named.all) {
        add(*named.all);
        return found;
    }
    std::string set;
    // `taken` still follows the fixed order of `named.modules` here, so equal sets spell equal
    // keys; sorting comes only afterwards.
    for (const std::string_view module : taken) addPart(set, module);
    if (const auto kept = named.byKept.find(set); kept != named.byKept.end()) return kept->second;
    // With 40 modules, the first new set is asked for alone and the second makes `misses` 2, which
    // loads all types; with 16 or fewer, the first set does so.
    if (!full() && (++named.misses >= kMissesBeforeAll || named.modules.size() <= kFewModules)) {
        // The world's order, filtered, is the order it gives the few.
        ++kept_;
        named.all = world_.types(name);
        // Once `all` is set, the branch above returns before `byKept` is looked at, so its entries
        // would never be read again.
        named.byKept.clear();
        add(*named.all);
        return found;
    }
    // The binary search in the filter needs sorted input.
    std::sort(taken.begin(), taken.end());
    found = world_.typesIn(
        name, [&taken](std::string_view module) { return std::binary_search(taken.begin(), taken.end(), module); });
    if (full()) return found;
    ++kept_;
    return named.byKept.emplace(set, std::move(found)).first->second;
}

std::vector<std::string> TSWorldMemo::pathsMatching(const TypeRef& ref) const {
    if (const auto it = pathsMatching_.find(ref); it != pathsMatching_.end()) return it->second;
    std::vector<std::string> found = world_.pathsMatching(ref);
    if (full()) return found;
    ++kept_;
    return pathsMatching_.emplace(ref, std::move(found)).first->second;
}

std::vector<std::string> TSWorldMemo::pathsNamed(std::string_view fileName) const {
    const std::string key(fileName);
    if (const auto it = pathsNamed_.find(key); it != pathsNamed_.end()) return it->second;
    std::vector<std::string> found = world_.pathsNamed(fileName);
    if (full()) return found;
    ++kept_;
    return pathsNamed_.emplace(key, std::move(found)).first->second;
}

std::vector<std::pair<std::string, Registration>> TSWorldMemo::registrations(RegistrationKind kind,
                                                                             std::string_view name) const {
    auto key = std::pair{kind, std::string(name)};
    if (const auto it = registrations_.find(key); it != registrations_.end()) return it->second;
    std::vector<std::pair<std::string, Registration>> found = world_.registrations(kind, name);
    if (full()) return found;
    ++kept_;
    return registrations_.emplace(std::move(key), std::move(found)).first->second;
}

std::vector<std::pair<std::string, MemberFacts>> TSWorldMemo::functions(std::string_view name) const {
    const std::string key(name);
    if (const auto it = functions_.find(key); it != functions_.end()) return it->second;
    std::vector<std::pair<std::string, MemberFacts>> found = world_.functions(name);
    if (full()) return found;
    ++kept_;
    return functions_.emplace(key, std::move(found)).first->second;
}

}  // namespace tolvan
