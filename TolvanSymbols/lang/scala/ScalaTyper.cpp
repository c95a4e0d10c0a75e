/*
 * Resolves Scala names to types and members against the declarations of a SymbolWorld, seen from
 * one file's scope. Type lookups turn a name into module keys, written as build, "|" and a key,
 * and all of them end in candidates, which matches those keys against declared types. Member
 * lookups start from refs, walk the supertypes through searchMembers and fall back to extension
 * records. Refs whose module starts with "?" are still unresolved; expand resolves them with the
 * scope of the file that wrote them. The constructor takes the scope from the tree's memo or
 * builds it, and the other methods rely on it.
 */
#include "TolvanSymbols/lang/scala/ScalaTyper.h"

#include <algorithm>
#include <any>

#include "TolvanSymbols/lang/scala/ScalaBuildFolders.h"
#include "TolvanSymbols/lang/scala/ScalaFacts.h"
#include "TolvanSymbols/lang/scala/ScalaNames.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

namespace SN = ScalaNames;

constexpr const char* kScalaScopeMemo = "scala.scope";

// Keeps the order of first appearance, which matters because callers take the front ref as the
// answer.
void appendNew(std::vector<TypeRef>& into, const std::vector<TypeRef>& refs) {
    for (const TypeRef& r : refs)
        if (std::find(into.begin(), into.end(), r) == into.end()) into.push_back(r);
}

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char holding a non-ASCII byte can have.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A module ending in "$" marks an object. Refs to classes and refs without a module are dropped.
std::vector<TypeRef> objectsAmong(const std::vector<TypeRef>& refs) {
    std::vector<TypeRef> out;
    for (const TypeRef& r : refs)
        if (r.module && r.module->ends_with('$')) out.push_back(r);
    return out;
}

}  // namespace

// A scope found in the memo is copied as it is, without comparing its path or build with the
// arguments. The tree and the path must therefore belong together.
ScalaTyper::ScalaTyper(const SyntaxTree& tree, std::string path, const SymbolWorld& world)
    : tree_(tree), path_(std::move(path)), world_(world) {
    // The memo is the tree's own scratch space: one request uses a tree at a
    // time, and the scope lives and dies with it.
    auto& memo = const_cast<SyntaxTree&>(tree).memo();
    if (const auto it = memo.find(kScalaScopeMemo); it != memo.end())
        if (const auto* kept = std::any_cast<ScalaScope>(&it->second)) {
            scope_ = *kept;
            return;
        }
    const std::string build = ScalaBuildFolders::shared().buildFolder(path_, tree.projectRoot);
    scope_ = ScalaScope::of(tree, path_, build);
    memo[kScalaScopeMemo] = scope_;
}

// Finds the builds that declare the name under exactly this key. If the given build is among them
// it alone is returned; otherwise there is one ref for each build found, in the order the world
// lists them.
std::vector<TypeRef> ScalaTyper::candidates(const std::string& name, const std::string& key,
                                            const std::string& build) const {
    std::vector<std::string> builds;
    for (const DeclaredType& d : world_.types(name)) {
        // Names are compared again so that just an exact match counts. Extension records carry the
        // name of the type they extend and would pass for a declaration of it.
        if (d.facts.name != name || d.facts.module.starts_with(ScalaFacts::kExtensionPrefix)) continue;
        auto [buildPart, keyPart] = SN::splitModule(d.facts.module);
        if (keyPart != key) continue;
        // Several declarations under one key in one build lead to a single ref.
        if (std::find(builds.begin(), builds.end(), buildPart) == builds.end()) builds.push_back(std::move(buildPart));
    }
    const auto ref = [&](const std::string& b) {
        return TypeRef{.name = name, .module = b + "|" + key, .exact = true, .within = false, .caseSensitive = true};
    };
    if (std::find(builds.begin(), builds.end(), build) != builds.end()) return {ref(build)};
    std::vector<TypeRef> out;
    for (const std::string& b : builds) out.push_back(ref(b));
    return out;
}

// Tries the object and the class form of a key in the wanted order. For key "a" with objectFirst
// that is "a$" and then "a"; the second form is tried just when the first finds nothing.
std::vector<TypeRef> ScalaTyper::variants(const std::string& name, const std::string& key, const std::string& build,
                                          bool objectFirst) const {
    std::vector<TypeRef> found = candidates(name, objectFirst ? key + "$" : key, build);
    if (found.empty()) found = candidates(name, objectFirst ? key : key + "$", build);
    return found;
}

// Tries the splits between package and nesting, longest package first. For [a, b, C, D] the keys
// looked up for D are "a.b.C", "a.b#C", "a#b.C" and "#a.b.C", and the first one with a match wins.
std::vector<TypeRef> ScalaTyper::qualifiedTypes(const std::vector<std::string>& segments, const std::string& build,
                                                bool isObject) const {
    if (segments.empty()) return {};
    const std::size_t n = segments.size();
    // The decrement inside the test makes the first pass run with b = n - 1 and the last with b =
    // 0, without the unsigned counter being used after it wraps.
    for (std::size_t b = n; b-- > 0;) {
        std::string key = SN::joined(segments, ".", 0, b);
        const std::string middle = SN::joined(segments, ".", b, n - 1);
        if (!middle.empty()) key += "#" + middle;
        std::vector<TypeRef> found = variants(segments.back(), key, build, isObject);
        if (!found.empty()) return found;
    }
    return {};
}

// Looks up the first segment from the nearest place outwards: enclosing owners, explicit imports,
// the packages around the file, the empty package, then wildcards. Each step runs just while
// nothing is found, so the order decides which declaration shadows another. The remaining segments
// are then followed as nested types.
std::vector<TypeRef> ScalaTyper::resolveTypePath(const std::string& name, const std::vector<std::string>& owners,
                                                 const ScalaScope& scope, bool isObject) const {
    const std::vector<std::string> parts = SN::splitDots(name);
    if (parts.empty()) return {};
    const std::string& first = parts.front();
    // In a longer path the first segment is a qualifier, so its object form is preferred even when
    // the caller wants a type at the end.
    const bool wide = isObject || parts.size() > 1;
    const std::string filePackage = scope.pkgs.empty() ? "" : scope.pkgs.front();
    std::vector<TypeRef> found;
    // With owners [A, B] in package p this tries "p#A.B" and then "p#A", so the innermost owner
    // wins. The loop stops at 1 because an empty owner chain is covered by the package step.
    for (std::size_t i = owners.size(); i >= 1 && found.empty(); --i)
        found = variants(first, filePackage + "#" + SN::joined(owners, ".", 0, i), scope.build, wide);
    if (found.empty())
        if (const auto it = scope.explicitImports.find(first); it != scope.explicitImports.end()) {
            // The import path is read as absolute first and then as relative to each package
            // prefix: in package a, an import of b.C can mean a.b.C.
            found = qualifiedTypes(it->second, scope.build, wide);
            for (std::size_t p = 0; p < scope.pkgs.size() && found.empty(); ++p)
                found = qualifiedTypes(concat(SN::splitDots(scope.pkgs[p]), it->second), scope.build, wide);
        }
    for (std::size_t p = 0; p < scope.pkgs.size() && found.empty(); ++p)
        found = variants(first, scope.pkgs[p], scope.build, wide);
    // A file without a package clause sees the types of the empty package.
    if (found.empty() && scope.pkgs.empty()) found = variants(first, "", scope.build, wide);
    // Wildcards come last, in the order they were recorded. A relative wildcard is tried against
    // the most specific package and not against the outer ones.
    for (std::size_t w = 0; w < scope.wildcards.size() && found.empty(); ++w) {
        found = qualifiedTypes(concat(scope.wildcards[w], {first}), scope.build, wide);
        if (found.empty() && !scope.pkgs.empty())
            found = qualifiedTypes(concat(concat(SN::splitDots(scope.pkgs.front()), scope.wildcards[w]), {first}),
                                   scope.build, wide);
    }
    if (parts.size() == 1) return found;
    // No type matches the first segment, so it may be a package: a.b.C is then looked up as a
    // fully qualified name.
    if (found.empty()) return qualifiedTypes(parts, scope.build, isObject);
    // Follows the path one segment at a time from every candidate found so far, staying in that
    // candidate's build. Segments before the last prefer objects, since they act as qualifiers.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const bool objectFirst = i + 1 < parts.size() || isObject;
        std::vector<TypeRef> next;
        for (const TypeRef& previous : found) {
            const auto [buildPart, keyPart] = SN::splitModule(previous.module.value_or(""));
            appendNew(next, variants(parts[i], SN::nestedKey(keyPart, previous.name), buildPart, objectFirst));
        }
        // Once the first segment is known, a missing nested type ends the search; the path is not
        // tried again as a package name.
        if (next.empty()) return {};
        found = std::move(next);
    }
    return found;
}

std::vector<TypeRef> ScalaTyper::types(const std::string& name, const SyntaxNode& at, bool isObject) const {
    const ScalaContext context = ScalaScope::enclosing(at, tree_);
    const std::vector<std::string> parts = SN::splitDots(name);
    // A type parameter in scope shadows real types, so a path that starts with one resolves to
    // nothing.
    if (!parts.empty() && context.typeParams.contains(parts.front())) return {};
    return resolveTypePath(name, context.owners, scopeFor(context), isObject);
}

// Inside a package clause with a body more packages are visible than at file level. The copy
// changes just the prefixes and leaves the file's scope as it was.
ScalaScope ScalaTyper::scopeFor(const ScalaContext& context) const {
    if (context.packages == scope_.pkgs) return scope_;
    ScalaScope inBlock = scope_;
    inBlock.pkgs = context.packages;
    return inBlock;
}

// Reads another file's scope from its published record and keeps it for later calls. The result is
// null when there is no record, so callers have to test it.
const ScalaScope* ScalaTyper::scopeOfFile(const std::string& path) {
    if (path == path_) return &scope_;
    if (const auto it = scopes_.find(path); it != scopes_.end()) return &it->second;
    // record() stores the path as the module, so comparing it confirms that the record belongs to
    // this very file.
    for (const DeclaredType& d : world_.types(ScalaScope::recordName(path)))
        if (d.facts.module == path) return &scopes_.emplace(path, ScalaScope::fromRecord(d.facts, path)).first->second;
    return nullptr;
}

// Splits an unresolved module of the form "?path#owners". A ref to Foo with module
// "?src/A.scala#Outer.Inner" is looked up as Foo with owners [Outer, Inner] in the scope of
// src/A.scala. Other refs come back unchanged, and an unreadable module or a missing scope gives
// an empty list.
std::vector<TypeRef> ScalaTyper::expand(const TypeRef& ref) {
    if (!ref.module || !ref.module->starts_with('?')) return {ref};
    const std::string rest = ref.module->substr(1);
    // Searching from the end leaves a "#" inside the file path intact.
    const std::size_t hash = rest.rfind('#');
    if (hash == std::string::npos) return {};
    const ScalaScope* scope = scopeOfFile(rest.substr(0, hash));
    if (scope == nullptr) return {};
    return resolveTypePath(ref.name, SN::splitDots(rest.substr(hash + 1)), *scope, false);
}

// Gives the type that this stands for inside a definition. In an extension that is the type of the
// first parameter; elsewhere it is a ref to the definition itself, with its module built from the
// packages and owners around it.
std::vector<TypeRef> ScalaTyper::selfType(const SyntaxNode& definition) {
    if (definition.type() == "extension_definition") {
        const std::optional<SyntaxNode> list = definition.firstChild("parameters");
        const std::optional<SyntaxNode> parameter = list ? list->firstChild("parameter") : std::nullopt;
        const std::optional<std::string> written = parameter ? SN::typeName(parameter->child("type")) : std::nullopt;
        if (!written) return {};
        return resolveTypePath(*written, ScalaScope::enclosing(definition, tree_).owners, scope_, false);
    }
    const std::optional<SyntaxNode> name = definition.child("name");
    if (!name) return {};
    const ScalaContext context = ScalaScope::enclosing(definition, tree_);
    return {
        TypeRef{.name = name->text(),
                .module = scope_.build + "|" +
                          SN::moduleKey(context.package(), context.owners, definition.type() == "object_definition"),
                .exact = true,
                .within = false,
                .file = path_,
                .caseSensitive = true}};
}

// Searches depth first and returns at the first level that has the name, so a member hides
// inherited ones. The caller owns visited and seen, and the whole recursion shares them: visited
// stops cycles and repeated supertypes, and seen collects the types passed, which extensionMembers
// needs later.
std::vector<DefinitionEngine::MemberHit> ScalaTyper::searchMembers(const std::vector<DeclaredType>& declarations,
                                                                   int depth, bool includeOwn,
                                                                   std::unordered_set<std::string>& visited,
                                                                   std::vector<DeclaredType>& seen,
                                                                   const std::string& name) {
    std::vector<DeclaredType> fresh;
    for (const DeclaredType& d : declarations)
        if (visited.insert(d.path + "#" + d.facts.module + "#" + std::to_string(d.facts.line)).second)
            fresh.push_back(d);
    // kMaxMemberDepth bounds the recursion in long supertype chains. Declarations that were
    // visited earlier add nothing.
    if (fresh.empty() || depth >= kMaxMemberDepth) return {};
    seen.insert(seen.end(), fresh.begin(), fresh.end());
    // Just the starting types can be left out, as a super lookup needs; the recursive call passes
    // true.
    if (includeOwn) {
        std::vector<DefinitionEngine::MemberHit> own;
        for (const DeclaredType& d : fresh)
            for (const MemberFacts& m : d.facts.members)
                if (m.name == name) own.emplace_back(d, m);
        // Matches from all declarations at this level are returned together, so overloads stay
        // side by side.
        if (!own.empty()) return own;
    }
    for (const DeclaredType& d : fresh)
        for (const TypeRef& super : d.facts.supers) {
            std::vector<DeclaredType> targets;
            // Supertypes may be recorded unresolved, so they are expanded before their
            // declarations are fetched. The supers are tried in their recorded order, and the
            // first branch with a hit ends the search.
            for (const TypeRef& r : expand(super))
                for (DeclaredType& t : DefinitionEngine::declarations(r, world_)) targets.push_back(std::move(t));
            std::vector<DefinitionEngine::MemberHit> found =
                searchMembers(targets, depth + 1, true, visited, seen, name);
            if (!found.empty()) return found;
        }
    return {};
}

// Looks for extension records that carry the name of a type passed in the member search. Because
// seen also holds supertypes, an extension written for a base type is found for a derived
// receiver.
std::vector<DefinitionEngine::MemberHit> ScalaTyper::extensionMembers(const std::string& name,
                                                                      const std::vector<DeclaredType>& seen) {
    std::vector<DefinitionEngine::MemberHit> out;
    for (const DeclaredType& t : seen)
        for (const DeclaredType& x : world_.types(t.facts.name)) {
            // The first interface of such a record is the extended type, so a record without
            // interfaces cannot be matched and would break the front() call below.
            if (!x.facts.module.starts_with(ScalaFacts::kExtensionPrefix) || x.facts.name != t.facts.name ||
                x.facts.interfaces.empty())
                continue;
            if (std::none_of(x.facts.members.begin(), x.facts.members.end(),
                             [&](const MemberFacts& m) { return m.name == name; }))
                continue;
            // Equal names are not enough, as two packages can each have a type of that name. The
            // extended type must also resolve to the same module, compared without regard to case.
            const std::vector<TypeRef> extended = expand(x.facts.interfaces.front());
            const std::string module = lowered(t.facts.module);
            if (std::none_of(extended.begin(), extended.end(),
                             [&](const TypeRef& r) { return lowered(r.module.value_or("")) == module; }))
                continue;
            for (const MemberFacts& m : x.facts.members)
                if (m.name == name) out.emplace_back(x, m);
        }
    return out;
}

// Each ref gets its own visited and seen sets, so one type's search does not cut short the next.
// Hits at the same file and line are then merged, which happens when two receivers share a
// supertype.
std::vector<DefinitionEngine::MemberHit> ScalaTyper::members(const std::string& name, const std::vector<TypeRef>& types,
                                                             bool superOnly) {
    std::vector<DefinitionEngine::MemberHit> result;
    std::unordered_set<std::string> added;
    for (const TypeRef& ref : types) {
        std::unordered_set<std::string> visited;
        std::vector<DeclaredType> seen;
        std::vector<DefinitionEngine::MemberHit> found =
            searchMembers(DefinitionEngine::declarations(ref, world_), 0, !superOnly, visited, seen, name);
        // Extensions are asked just when neither the type nor its supertypes have the member, as
        // Scala prefers real members.
        if (found.empty()) found = extensionMembers(name, seen);
        for (auto& hit : found)
            if (added.insert(hit.first.path + ":" + std::to_string(hit.second.line)).second)
                result.push_back(std::move(hit));
    }
    return result;
}

std::optional<Resolution> ScalaTyper::resolveMember(const std::string& name, const std::vector<TypeRef>& types,
                                                    bool superOnly) {
    const std::vector<DefinitionEngine::MemberHit> hits = members(name, types, superOnly);
    if (hits.empty()) return std::nullopt;
    std::vector<TypeRef> owners;
    // The answer names the types that declare the member, not the receivers it was asked for.
    // Overloads in one type lead to a single owner.
    for (const auto& [declared, member] : hits)
        appendNew(owners, {TypeRef{.name = declared.facts.name,
                                   .module = declared.facts.module,
                                   .exact = true,
                                   .within = false,
                                   .file = declared.path,
                                   .caseSensitive = true}});
    return Resolution{Resolution::Member{std::move(owners), name, {}}};
}

// Collects the declared types of the matching members, so that a further selection can be typed
// from them.
std::vector<TypeRef> ScalaTyper::memberTypes(const std::string& name, const std::vector<TypeRef>& types) {
    std::vector<TypeRef> out;
    for (const auto& [declared, member] : members(name, types, false))
        for (const TypeRef& ref : member.type) {
            if (!ref.module || !ref.module->starts_with('?')) {
                appendNew(out, {ref});
                continue;
            }
            const std::string rest = ref.module->substr(1);
            const std::size_t hash = rest.rfind('#');
            // When the declaring file's scope cannot be read, the break drops the rest of this
            // member's types. Types already collected stay, and the next member is still handled.
            if (hash == std::string::npos || scopeOfFile(rest.substr(0, hash)) == nullptr) break;
            appendNew(out, expand(ref));
        }
    return out;
}

// An import path can name an object or a package, so both are offered as receivers. Objects come
// first, and the package is represented by the pseudo-type that holds its top-level definitions.
std::vector<TypeRef> ScalaTyper::memberReceivers(const std::vector<std::string>& path) const {
    // The lookup falls back to classes when there is no object, and a class cannot have its
    // members imported; the filter removes those.
    std::vector<TypeRef> receivers = objectsAmong(qualifiedTypes(path, scope_.build, true));
    const std::string package = SN::joined(path, ".");
    appendNew(receivers, candidates(ScalaFacts::kPackagePrefix + package, package, scope_.build));
    return receivers;
}

// Tries the places a bare name can come from, nearest first: enclosing types, packages, explicit
// imports, wildcards. The receivers are returned with the hit, so a caller can continue from the
// types that were searched.
std::optional<ScalaTyper::BareName> ScalaTyper::resolveBareName(const std::string& name, const SyntaxNode& at) {
    for (const SyntaxNode& type : ScalaScope::enclosingTypes(at)) {
        std::vector<TypeRef> receivers = selfType(type);
        if (auto found = resolveMember(name, receivers, false))
            return BareName{std::move(*found), std::move(receivers)};
    }
    std::vector<std::string> packages = ScalaScope::enclosing(at, tree_).packages;
    // The one empty entry makes the loop below run once, for top-level definitions outside a
    // package.
    if (packages.empty()) packages.emplace_back();  // the empty package of a file without one
    for (const std::string& p : packages) {
        std::vector<TypeRef> receivers = candidates(ScalaFacts::kPackagePrefix + p, p, scope_.build);
        if (auto found = resolveMember(name, receivers, false))
            return BareName{std::move(*found), std::move(receivers)};
    }
    // One segment is left for the member and at least one more is needed for its owner.
    if (const auto it = scope_.explicitImports.find(name);
        it != scope_.explicitImports.end() && it->second.size() >= 2) {
        const std::vector<std::string> prefix(it->second.begin(), it->second.end() - 1);
        std::vector<TypeRef> receivers = memberReceivers(prefix);
        // Uses the imported name instead of the visible one. After import a.B.{c => d}, the bare
        // name d is looked up as c in a.B.
        if (auto found = resolveMember(it->second.back(), receivers, false))
            return BareName{std::move(*found), std::move(receivers)};
    }
    for (const std::vector<std::string>& w : scope_.wildcards) {
        std::vector<TypeRef> receivers = memberReceivers(w);
        if (auto found = resolveMember(name, receivers, false))
            return BareName{std::move(*found), std::move(receivers)};
    }
    return std::nullopt;
}

// Prefers a type at the absolute path, then one relative to a surrounding package, and last a
// member of the object or package named by the leading segments.
std::optional<Resolution> ScalaTyper::resolveImported(const std::vector<std::string>& segments) {
    std::vector<TypeRef> found = qualifiedTypes(segments, scope_.build, false);
    for (std::size_t p = 0; p < scope_.pkgs.size() && found.empty(); ++p)
        found = qualifiedTypes(concat(SN::splitDots(scope_.pkgs[p]), segments), scope_.build, false);
    if (!found.empty()) return Resolution{Resolution::Type{found.front()}};
    if (segments.size() < 2) return std::nullopt;
    return resolveMember(segments.back(), memberReceivers({segments.begin(), segments.end() - 1}), false);
}

// The answer depends on where the identifier stands: a path segment stands for the path up to it,
// while a name in braces is added to the whole path.
std::optional<Resolution> ScalaTyper::resolveImport(const SyntaxNode& identifier, const SyntaxNode& parent) {
    std::optional<SyntaxNode> declaration;
    if (parent.type() == "import_declaration") {
        declaration = parent;
    } else {
        // Names in braces or in a rename sit deeper in the tree, so the import declaration is
        // found among the ancestors.
        for (const SyntaxNode& a : SyntaxWalk::ancestors(parent))
            if (a.type() == "import_declaration") {
                declaration = a;
                break;
            }
    }
    if (!declaration) return std::nullopt;
    std::vector<SyntaxNode> pathNodes;
    for (const SyntaxNode& c : SyntaxWalk::fieldChildren(*declaration, "path"))
        if (c.isNamed()) pathNodes.push_back(c);
    std::vector<std::string> segments;
    for (const SyntaxNode& c : pathNodes) segments.push_back(c.text());
    if (parent == *declaration) {
        const auto at = std::find(pathNodes.begin(), pathNodes.end(), identifier);
        if (at == pathNodes.end()) return std::nullopt;
        const std::size_t count = static_cast<std::size_t>(at - pathNodes.begin()) + 1;
        // Cuts the path after the identifier: on b in import a.b.C the segments become [a, b].
        segments.resize(count);
        // The last segment is what gets imported unless braces or a wildcard follow it; then it is
        // a qualifier like the ones before it.
        const bool importsItself = count == pathNodes.size() && !declaration->firstChild("namespace_selectors") &&
                                   !declaration->firstChild("namespace_wildcard");
        if (importsItself) return resolveImported(segments);
        // A qualifier resolves to an object if there is one. A plain package has no declaration to
        // point to and gives nothing.
        const std::vector<TypeRef> objects = objectsAmong(qualifiedTypes(segments, scope_.build, true));
        if (objects.empty()) return std::nullopt;
        return Resolution{Resolution::Type{objects.front()}};
    }
    // In a rename the name field refers to the imported thing. The alias is a new name and refers
    // to nothing else.
    if ((parent.type() == "arrow_renamed_identifier" || parent.type() == "as_renamed_identifier") &&
        identifier.fieldName() != "name")
        return std::nullopt;
    segments.push_back(identifier.text());
    return resolveImported(segments);
}

}  // namespace tolvan
