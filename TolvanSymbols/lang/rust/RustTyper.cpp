/*
 * Works out which declared types a Rust expression can have, as a list of type references in which
 * empty means unknown. typeOf branches on the node kind and recurses into receivers, initializers
 * and inner expressions, with calls and struct literals handled by their own methods. Names
 * written in the source become a RustTarget through names_, declarations finds the matching types
 * in world_, and typeRefs turns those into references that also cover separate impl blocks.
 * memberTypes closes the circle by turning the recorded type of a field or method back into such
 * references, which then serve as owners for the next step of a chain like `a.b().c`.
 */
#include "TolvanSymbols/lang/rust/RustTyper.h"

#include <algorithm>
#include <cctype>

#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/lang/rust/RustBindings.h"
#include "TolvanSymbols/lang/rust/RustTypeExpressions.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"

namespace tolvan {
namespace {

namespace RT = RustTypeExpressions;

// References are built in one place with the same flags, so that two for the same name and module
// compare equal when typeRefs looks for duplicates.
TypeRef rustTyperRef(const std::string& name, const std::string& module) {
    return TypeRef{.name = name, .module = module, .exact = true, .within = false, .caseSensitive = false};
}

// Keeps the order of first sight, which matters because undeclaredSelfMethod answers with the
// first owner.
void rustAddUnique(std::vector<TypeRef>& out, const std::vector<TypeRef>& more) {
    for (const TypeRef& r : more)
        if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
}

// The cast is needed because std::isupper is undefined for negative char values, which bytes of
// non-ASCII names can be.
bool rustUpperInitial(const std::string& text) {
    return !text.empty() && std::isupper(static_cast<unsigned char>(text.front())) != 0;
}

std::string rustLastComponent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<SyntaxNode> rustFirstNamed(const SyntaxNode& node) {
    const std::vector<SyntaxNode> children = node.namedChildren();
    return children.empty() ? std::nullopt : std::optional<SyntaxNode>(children.front());
}

}  // namespace

// Methods taken to give back the type of their receiver. This works because typeTargets has
// already looked through wrappers: a value declared as `Option<Foo>` is typed as Foo, so `unwrap`
// on it gives Foo again. callTypes uses the list only when the receiver's types declare no method
// of that name.
const std::set<std::string, std::less<>>& RustTyper::passThroughMethods() {
    static const std::set<std::string, std::less<>> names = {"unwrap",
                                                             "expect",
                                                             "unwrap_or",
                                                             "unwrap_or_else",
                                                             "unwrap_or_default",
                                                             "unwrap_unchecked",
                                                             "as_ref",
                                                             "as_mut",
                                                             "as_deref",
                                                             "as_deref_mut",
                                                             "clone",
                                                             "to_owned",
                                                             "borrow",
                                                             "borrow_mut",
                                                             "lock",
                                                             "read",
                                                             "write",
                                                             "get_mut",
                                                             "deref",
                                                             "deref_mut",
                                                             "by_ref"};
    return names;
}

// Methods that a derive can supply without any declaration in the source, and whose result is the
// type itself, as in `Foo::default()`.
const std::set<std::string, std::less<>>& RustTyper::selfTypeMethods() {
    static const std::set<std::string, std::less<>> names = {"default", "clone"};
    return names;
}

// Compares the name again so that only the exact spelling counts. Entries of kind Type are left
// out here; typeRefs searches them separately for impl blocks.
std::vector<DeclaredType> RustTyper::declaredTypes(const std::string& name) const {
    std::vector<DeclaredType> out;
    for (DeclaredType& t : world_.types(name))
        if (t.facts.name == name && t.facts.kind != SymbolKind::Type) out.push_back(std::move(t));
    return out;
}

// Narrows the candidates in three steps, each tried only if the one before found nothing: types
// directly in one of the modules, types below a module, and types anywhere in the fallback. For
// the module `a/b`, a type in `a/b` wins over one in `a/b/c`, and `a/bc` never matches because the
// prefix is tested with its slash.
std::vector<DeclaredType> RustTyper::select(const std::vector<DeclaredType>& declared,
                                            const std::vector<std::string>& modules,
                                            const std::optional<std::string>& fallback) {
    std::vector<DeclaredType> out;
    for (const DeclaredType& t : declared)
        if (std::find(modules.begin(), modules.end(), t.facts.module) != modules.end()) out.push_back(t);
    if (!out.empty()) return out;
    // The order of the modules counts here: the first one with a type below it ends the search,
    // while the exact step above gathers matches from all modules.
    for (const std::string& k : modules) {
        if (k.empty()) continue;
        for (const DeclaredType& t : declared)
            if (t.facts.module.starts_with(k + "/")) out.push_back(t);
        if (!out.empty()) return out;
    }
    if (fallback)
        for (const DeclaredType& t : declared)
            if (t.facts.module == *fallback || t.facts.module.starts_with(*fallback + "/")) out.push_back(t);
    return out;
}

// Finds the crate by its directory name, since the source gives just the name used in paths. Only
// crates holding one of the candidate declarations are considered, and several can match at once.
std::vector<DeclaredType> RustTyper::crateDeclarations(const std::vector<DeclaredType>& declared, std::string crate,
                                                       std::string path) const {
    // A crate unknown by that name is tried again one path step lower, so
    // the loop ends when the path runs out.
    while (true) {
        std::set<std::string> roots;
        for (const DeclaredType& t : declared) {
            const std::optional<std::string> root = RustNames::crateRoot(t.path);
            if (!root) continue;
            // The directory above the crate root is put in the form a crate name has in code, so
            // `Acme-Util` becomes `acme_util`.
            std::string dirName = lowercased(std::string_view(rustLastComponent(RustNames::parentOf(*root))));
            std::replace(dirName.begin(), dirName.end(), '-', '_');
            if (dirName.empty()) continue;
            // A directory may leave out a common prefix: the crate `acme_util` matches a directory
            // `util` as well as `acme-util`. The underscore keeps `myutil` from matching `util`.
            if (crate == dirName || crate.ends_with("_" + dirName)) roots.insert(*root);
        }
        std::vector<DeclaredType> out;
        for (const std::string& root : roots) {
            // The root is also the fallback, so a type re-exported under a shorter path is still
            // found elsewhere in its crate.
            const std::vector<DeclaredType> kept = select(declared, {RustNames::join(root, path)}, root);
            out.insert(out.end(), kept.begin(), kept.end());
        }
        if (!out.empty() || path.empty()) return out;
        // Crate `a` with path `b/c` is followed by crate `b` with path `c`, then crate `c` with an
        // empty path, which is the last try.
        const std::size_t slash = path.find('/');
        crate = path.substr(0, slash);
        path = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    }
}

// Finds the types a target can mean. Without a container the name alone decides, and types from
// the whole world are returned; with one, its kind sets which modules are searched.
std::vector<DeclaredType> RustTyper::declarations(const RustTarget& target) const {
    std::vector<DeclaredType> declared = declaredTypes(target.name);
    if (declared.empty() || !target.container) return declared;
    const RustContainer& c = *target.container;
    switch (c.kind) {
        // crateRoot is given a file path elsewhere, so a made-up file name is added to the module.
        // If the module has no such type, the rest of its crate is searched.
        case RustContainer::Kind::Module: return select(declared, {c.first}, RustNames::crateRoot(c.first + "/x.rs"));
        // Tries the path against the starting module and each module above it. From `a/b` with the
        // path `m` the candidates are `a/b/m`, `a/m` and `m`, nearest first.
        case RustContainer::Kind::Ancestors: {
            std::vector<std::string> candidates;
            std::string t = c.first;
            while (true) {
                candidates.push_back(t.empty() ? c.path : c.path.empty() ? t : t + "/" + c.path);
                if (t.empty()) break;
                t = RustNames::parentOf(t);
            }
            // With an empty path the last candidate is the empty module, which is dropped. This
            // leaves no candidates at all if the start was empty too.
            if (c.path.empty()) candidates.pop_back();
            return select(declared, candidates, std::nullopt);
        }
        case RustContainer::Kind::Crate: return crateDeclarations(declared, c.first, c.path);
        // A standard library path must not lead to a type of the same name in the user's own code.
        case RustContainer::Kind::Std: return {};
    }
    return {};
}

// Gives one reference for each distinct name and module, followed by references for the impl
// blocks that belong to the declaration. Without the second part, methods written in another
// module's impl would not be among the members.
std::vector<TypeRef> RustTyper::typeRefs(const std::vector<DeclaredType>& declared) const {
    std::vector<TypeRef> out;
    for (const DeclaredType& t : declared) {
        rustAddUnique(out, {rustTyperRef(t.facts.name, t.facts.module)});
        // Impl blocks written elsewhere join the type when their self type
        // leads back to this very declaration.
        for (const DeclaredType& e : world_.types(t.facts.name)) {
            if (e.facts.kind != SymbolKind::Type || !e.facts.module.starts_with('@')) continue;
            const TypeRef x = rustTyperRef(e.facts.name, e.facts.module);
            // Tested first, as the check that follows has to resolve the self type again.
            if (std::find(out.begin(), out.end(), x) != out.end()) continue;
            RustTarget target{std::nullopt, e.facts.name};
            // The module of such an entry holds the encoded container of its self type. `@any` has
            // none and is matched by name alone; a value that is neither is skipped.
            if (std::optional<RustContainer> c = RustContainer::decode(e.facts.module)) target.container = std::move(c);
            else if (e.facts.module != "@any") continue;
            const std::vector<DeclaredType> back = declarations(target);
            // Path and line identify the declaration, since types of the same name can exist in
            // several files or twice in one.
            if (std::any_of(back.begin(), back.end(),
                            [&](const DeclaredType& d) { return d.path == t.path && d.facts.line == t.facts.line; }))
                out.push_back(x);
        }
    }
    return out;
}

// Several declarations within one module, such as variants under different cfg attributes, still
// count as one place.
std::optional<Resolution> RustTyper::typeResolution(const std::optional<RustTarget>& target) const {
    if (!target) return std::nullopt;
    const std::vector<DeclaredType> declared = declarations(*target);
    if (declared.empty()) return std::nullopt;
    const std::string& module = declared.front().facts.module;
    if (std::any_of(declared.begin(), declared.end(), [&](const DeclaredType& d) { return d.facts.module != module; }))
        return std::nullopt;  // several modules declare it: no one place to go
    return Resolution{Resolution::Type{rustTyperRef(declared.front().facts.name, module)}};
}

// The depth grows with each step into a receiver, an initializer or an inner expression. The limit
// ends very long chains and bindings that lead back to themselves, and such expressions count as
// unknown.
std::vector<TypeRef> RustTyper::typeOf(const SyntaxNode& expression, int depth) const {
    if (depth > kMaxDepth) return {};
    const std::string& type = expression.type();
    if (type == "self") return selfTypes(expression);
    if (type == "identifier") {
        const std::optional<RustBindings::Local> local = RustBindings::local(expression.text(), expression);
        if (!local || !local->node) return {};
        // A binding with a written type holds a type node, read as seen from the place of use. In
        // the other case the node is an expression, which is typed in turn.
        if (local->kind == RustBindings::Local::Kind::Typed) return typeOfTypeNode(*local->node, expression);
        return typeOf(*local->node, depth + 1);
    }
    if (type == "field_expression") {
        const std::optional<SyntaxNode> value = expression.child("value");
        const std::optional<SyntaxNode> field = expression.child("field");
        if (!value || !field || field->type() != "field_identifier") return {};  // a tuple index gives nothing
        const std::vector<TypeRef> owners = typeOf(*value, depth + 1);
        if (owners.empty()) return {};
        // Restricted to fields, so a method of the same name can't supply the type: `x.len` and
        // `x.len()` are different members.
        return memberTypes(field->text(), owners, {SymbolKind::Property});
    }
    if (type == "call_expression") return callTypes(expression, depth);
    if (type == "struct_expression") return structTypes(expression);
    // These forms keep the type of their operand. References and wrappers like Option and Result
    // are not part of the tracked type, so `x?`, `&x` and `*x` all give what x gives.
    if (type == "try_expression" || type == "parenthesized_expression" || type == "reference_expression" ||
        type == "await_expression" || type == "unary_expression") {
        const std::optional<SyntaxNode> inner = rustFirstNamed(expression);
        return inner ? typeOf(*inner, depth + 1) : std::vector<TypeRef>{};
    }
    if (type == "scoped_identifier") {
        const std::optional<SyntaxNode> path = expression.child("path");
        const std::optional<SyntaxNode> name = expression.child("name");
        if (!path || !name) return {};
        const std::vector<TypeRef> owners = pathTypes(*path, names_.moduleAt(expression));
        if (owners.empty()) return {};
        // Variants are recorded as constants too, so they are tested before associated constants.
        // `Shape::Empty` has the type Shape, while `Foo::MAX` has the type its declaration states.
        if (namesVariant(name->text(), owners)) return owners;
        return memberTypes(name->text(), owners, {SymbolKind::Constant});
    }
    if (type == "type_cast_expression") {
        // The written type decides, and the operand of the cast is not looked at.
        const std::optional<SyntaxNode> cast = expression.child("type");
        return cast ? typeOfTypeNode(*cast, expression) : std::vector<TypeRef>{};
    }
    return {};
}

// A hit pairs the declaration with its member. A constant counts as a variant only if the
// declaration holding it is an enum, which sets it apart from an associated constant in a struct
// or trait.
bool RustTyper::namesVariant(const std::string& name, const std::vector<TypeRef>& owners) const {
    const auto hits = DefinitionEngine::members(name, owners, world_, {}, false, false);
    return std::any_of(hits.begin(), hits.end(), [](const DefinitionEngine::MemberHit& h) {
        return h.second.kind == SymbolKind::Constant && h.first.facts.kind == SymbolKind::Enum;
    });
}

// Types method calls and calls through a path. A call of a bare name, such as `make()`, gives
// nothing.
std::vector<TypeRef> RustTyper::callTypes(const SyntaxNode& call, int depth) const {
    std::optional<SyntaxNode> function = call.child("function");
    if (!function) return {};
    // In `x.get::<T>()` the type arguments wrap the function, so the inner node is taken to see
    // which form the call has.
    if (function->type() == "generic_function")
        if (const std::optional<SyntaxNode> inner = function->child("function")) function = inner;
    if (function->type() == "field_expression") {
        const std::optional<SyntaxNode> value = function->child("value");
        const std::optional<SyntaxNode> field = function->child("field");
        if (!value || !field) return {};
        const std::vector<TypeRef> owners = typeOf(*value, depth + 1);
        if (owners.empty()) return {};
        const std::string method = field->text();
        std::vector<TypeRef> result = memberTypes(method, owners, {SymbolKind::Method});
        if (!result.empty()) return result;
        // A declared method without a usable result type must end as unknown. The receiver's type
        // is assumed only if no such method is declared, as with `unwrap` on a value whose wrapper
        // was dropped.
        if (passThroughMethods().contains(method) &&
            DefinitionEngine::members(method, owners, world_, {SymbolKind::Method}, false, false).empty())
            return owners;
        return {};
    }
    if (function->type() == "scoped_identifier") {
        const std::optional<SyntaxNode> path = function->child("path");
        const std::optional<SyntaxNode> name = function->child("name");
        if (!path || !name) return {};
        const std::vector<TypeRef> owners = pathTypes(*path, names_.moduleAt(*function));
        if (owners.empty()) return {};
        const std::string member = name->text();
        // No kind is asked for, so a member of any kind can answer here; what it has no type for
        // is left to the checks below.
        std::vector<TypeRef> result = memberTypes(member, owners, {});
        if (!result.empty()) return result;
        const auto hits = DefinitionEngine::members(member, owners, world_, {}, false, false);
        // A tuple variant used as a constructor builds its enum.
        if (std::any_of(hits.begin(), hits.end(), [](const DefinitionEngine::MemberHit& h) {
                return h.second.kind == SymbolKind::Constant && h.first.facts.kind == SymbolKind::Enum;
            }))
            return owners;
        // With no member of that name, `Foo::default()` is taken as derived and gives Foo.
        if (hits.empty() && selfTypeMethods().contains(member)) return owners;
        return {};
    }
    return {};
}

// The node `at` sets the module and the generic parameters in scope, which matters when the type
// is read for an expression elsewhere. A type with several targets, such as `dyn A + B`, gives the
// references of them all without duplicates.
std::vector<TypeRef> RustTyper::typeOfTypeNode(const SyntaxNode& type, const SyntaxNode& at) const {
    const std::string module = names_.moduleAt(at);
    std::vector<TypeRef> out;
    for (const RustTarget& t : RT::typeTargets(type, names_, module, std::nullopt, RT::typeParameters(at)))
        rustAddUnique(out, typeRefs(declarations(t)));
    // typeTargets got no self type, so a plain or borrowed `Self` comes out empty and is resolved
    // here from the surrounding impl or trait.
    if (out.empty()) {
        const std::string text = type.text();
        if (text == "Self" || text.starts_with("&Self") || text.starts_with("&mut Self")) return selfTypes(at);
    }
    return out;
}

// The nearest impl or trait around the node decides; outside of both there is no self type.
std::vector<TypeRef> RustTyper::selfTypes(const SyntaxNode& at) const {
    const std::vector<SyntaxNode> chain = SyntaxWalk::ancestors(at);
    const auto owner = std::find_if(chain.begin(), chain.end(), [](const SyntaxNode& n) {
        return n.type() == "impl_item" || n.type() == "trait_item";
    });
    if (owner == chain.end()) return {};
    const std::string module = names_.moduleAt(*owner);
    if (owner->type() == "trait_item") {
        const std::optional<SyntaxNode> name = owner->child("name");
        if (!name) return {};
        // Inside a trait the implementing type is unknown, so the trait stands for it and its own
        // methods can be found.
        return typeRefs(declarations(RustTarget{RustContainer::module(module), name->text()}));
    }
    const auto path = RT::typePath(owner->child("type"));
    if (!path || path->first.empty()) return {};
    const std::vector<std::string>& segments = path->first;
    // In `impl<T> Show for T` the self type is a parameter, and a real type that happens to be
    // called T must not be picked instead.
    if (segments.size() == 1 && RT::typeParameters(*owner).contains(segments.front())) return {};
    const std::optional<RustTarget> target = names_.target(segments, module);
    return target ? typeRefs(declarations(*target)) : std::vector<TypeRef>{};
}

// Gives the type that a struct literal builds. `Self { .. }` is handled before any name lookup,
// since it depends on the impl around it.
std::vector<TypeRef> RustTyper::structTypes(const SyntaxNode& expression) const {
    std::optional<SyntaxNode> name = expression.child("name");
    if (!name) return {};
    const std::string module = names_.moduleAt(expression);
    if (name->type() == "generic_type_with_turbofish")
        if (const std::optional<SyntaxNode> inner = name->child("type")) name = inner;
    if (name->text() == "Self") return selfTypes(expression);
    const std::vector<std::string> segments = RustNames::segments(*name);
    // The part before the last segment is tried as a type first. For `shapes::Circle { r }` it
    // starts in lower case and gives nothing, so the full path is looked up below.
    if (segments.size() >= 2)
        if (const std::optional<SyntaxNode> path = name->child("path")) {
            // A struct-like variant (Shape::Circle { r }) names its enum.
            std::vector<TypeRef> owners = pathTypes(*path, module);
            if (!owners.empty()) return owners;
        }
    const std::optional<RustTarget> target = names_.target(segments, module);
    return target ? typeRefs(declarations(*target)) : std::vector<TypeRef>{};
}

// Reads a path prefix, such as `Foo` in `Foo::new`, as a type. Callers treat an empty result as a
// prefix that names no known type.
std::vector<TypeRef> RustTyper::pathTypes(const SyntaxNode& path, const std::string& module) const {
    const std::vector<std::string> segments = RustNames::segments(path);
    if (segments.empty()) return {};
    if (segments.size() == 1 && segments.front() == "Self") return selfTypes(path);
    if (segments.size() == 1) {
        // A single segment can also be a module declared here or a generic parameter. Both are
        // ruled out before the lookup, which could otherwise find an unrelated type of the same
        // name.
        const auto declared = names_.mods.find(module);
        if ((declared != names_.mods.end() && declared->second.contains(segments.front())) ||
            RT::typeParameters(path).contains(segments.front()))
            return {};
    }
    // A lower-case last segment names a module or a function, not a type.
    if (!rustUpperInitial(segments.back())) return {};
    const std::optional<RustTarget> target = names_.target(segments, module);
    return target ? typeRefs(declarations(*target)) : std::vector<TypeRef>{};
}

// Gives the types of a field, constant or method result by name; an empty set of kinds accepts any
// member. The types recorded with the member are looked up again, so the result can be used as
// owners for another call.
std::vector<TypeRef> RustTyper::memberTypes(const std::string& name, const std::vector<TypeRef>& owners,
                                            const std::set<SymbolKind>& kinds) const {
    std::vector<TypeRef> out;
    const std::vector<TypeRef> narrowed = narrowOwners(owners, name, kinds);
    for (const auto& [declaring, member] : DefinitionEngine::members(name, narrowed, world_, kinds, false, false)) {
        for (const TypeRef& y : member.type) {
            std::vector<TypeRef> refs;
            // A recorded module comes in three forms: an encoded container, resolved like a path
            // in source; a plain module, looked up directly; and none or `@any`, where only the
            // name is left to go by.
            if (y.module && *y.module != "@any") {
                if (std::optional<RustContainer> c = RustContainer::decode(*y.module)) {
                    refs = typeRefs(declarations(RustTarget{std::move(c), y.name}));
                } else {
                    std::vector<DeclaredType> declared = DefinitionEngine::declarations(y, world_);
                    // Entries of kind Type are removed so that an impl block is not taken for a
                    // declaration; typeRefs adds the matching ones back.
                    std::erase_if(declared, [](const DeclaredType& d) { return d.facts.kind == SymbolKind::Type; });
                    refs = typeRefs(declared);
                }
            } else {
                refs = typeRefs(declarations(RustTarget{std::nullopt, y.name}));
            }
            rustAddUnique(out, refs);
        }
    }
    return out;
}

// With several owners, as for a parameter bound by A + B, keeps those that declare the member
// themselves. If only B has `run`, the owners of `x.run()` shrink to B.
std::vector<TypeRef> RustTyper::narrowOwners(const std::vector<TypeRef>& owners, const std::string& member,
                                             const std::set<SymbolKind>& kinds) const {
    if (owners.size() < 2) return owners;
    std::vector<TypeRef> kept;
    for (const TypeRef& owner : owners) {
        const std::vector<DeclaredType> declared = DefinitionEngine::declarations(owner, world_);
        const bool declares = std::any_of(declared.begin(), declared.end(), [&](const DeclaredType& d) {
            return std::any_of(d.facts.members.begin(), d.facts.members.end(), [&](const MemberFacts& m) {
                return m.name == member && (kinds.empty() || kinds.contains(m.kind));
            });
        });
        if (declares) kept.push_back(owner);
    }
    // If none declares it directly, all owners stay, so the wider member lookup can still try
    // them.
    return kept.empty() ? owners : kept;
}

// A `clone` or `default` that no owner declares has no line of its own to go to, so the answer is
// the first owner's type. A declared method gives nothing here.
std::optional<Resolution> RustTyper::undeclaredSelfMethod(const std::string& name,
                                                          const std::vector<TypeRef>& owners) const {
    if (!selfTypeMethods().contains(name) || owners.empty()) return std::nullopt;
    if (!DefinitionEngine::members(name, owners, world_, {SymbolKind::Method}, false, false).empty())
        return std::nullopt;
    return Resolution{Resolution::Type{owners.front()}};
}

}  // namespace tolvan
