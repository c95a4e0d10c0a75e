/*
 * Turns the items of a Rust file into type and function facts, with type names resolved through
 * the file's `RustNames`. `facts` walks the items and sends each by its kind to `typeFacts`, to
 * `implFacts` or to the short cases for aliases and free functions. An impl block becomes an entry
 * of its own, tied to its type by name and module key and not merged here. Resolved targets become
 * references in two ways: `memberRef` for the types of members, and `superRef` for supertypes,
 * traits and alias targets.
 */
#include "TolvanSymbols/lang/rust/RustFacts.h"

#include <algorithm>
#include <utility>

#include "TolvanSymbols/lang/rust/RustTypeExpressions.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan::RustFacts {
namespace {

namespace RT = RustTypeExpressions;

// The type parameters are read from `around`, the item that declares the member, so that a generic
// name in its signature can be told from a real type.
std::vector<TypeRef> rustMemberRefs(const std::optional<SyntaxNode>& type, const RustNames& names,
                                    const std::string& module, const std::optional<RustTarget>& self,
                                    const SyntaxNode& around) {
    std::vector<TypeRef> out;
    for (const RustTarget& t : RT::typeTargets(type, names, module, self, RT::typeParameters(around)))
        out.push_back(memberRef(t));
    return out;
}

std::vector<TypeRef> rustSuperRefs(const std::optional<SyntaxNode>& type, const RustNames& names,
                                   const std::string& module, const std::optional<RustTarget>& self,
                                   const RT::Parameters& parameters) {
    std::vector<TypeRef> out;
    for (const RustTarget& t : RT::typeTargets(type, names, module, self, parameters)) out.push_back(superRef(t));
    return out;
}

TypeRef rustRef(const std::string& name, std::optional<std::string> module, bool exact, bool within) {
    return TypeRef{.name = name, .module = std::move(module), .exact = exact, .within = within, .caseSensitive = false};
}

}  // namespace

// Doubles as the test for which items `typeFacts` accepts, and `facts` routes by it. Impl blocks
// and aliases are absent because they take other paths there.
const std::map<std::string, SymbolKind, std::less<>>& itemKinds() {
    static const std::map<std::string, SymbolKind, std::less<>> kinds = {{"struct_item", SymbolKind::Class},
                                                                         {"enum_item", SymbolKind::Enum},
                                                                         {"union_item", SymbolKind::Class},
                                                                         {"trait_item", SymbolKind::Interface}};
    return kinds;
}

// Keeps what is known about the container. A module is written as its path with `within` set, any
// other container as its code, and a target without a container is left with its name alone.
TypeRef memberRef(const RustTarget& target) {
    if (!target.container) return rustRef(target.name, std::nullopt, true, false);
    if (target.container->kind == RustContainer::Kind::Module)
        return rustRef(target.name, target.container->first, true, true);
    return rustRef(target.name, target.container->code(), true, false);
}

TypeRef superRef(const RustTarget& target) {
    if (!target.container) return rustRef(target.name, std::nullopt, true, false);
    const RustContainer& c = *target.container;
    switch (c.kind) {
        case RustContainer::Kind::Module: return rustRef(target.name, c.first, true, true);
        // With the path `net` and the name `Client`, the reference is `Client` in `net` with
        // `exact` off. An empty path has nothing to match on, so only the name is left.
        case RustContainer::Kind::Ancestors:
            // Below some crate root whose place the file does not reveal:
            // any module ending in the path will do.
            return c.path.empty() ? rustRef(target.name, std::nullopt, true, false)
                                  : rustRef(target.name, c.path, false, false);
        // The crate container is dropped and the name stands alone, whereas `memberRef` keeps it
        // as a code.
        case RustContainer::Kind::Crate: return rustRef(target.name, std::nullopt, true, false);
        case RustContainer::Kind::Std: return rustRef(target.name, c.code(), true, false);
    }
    return rustRef(target.name, std::nullopt, true, false);
}

// A function counts as static when it has no `self` parameter: `fn new() -> Self` is static and
// `fn len(&self)` is not.
bool isStatic(const SyntaxNode& function) {
    const std::optional<SyntaxNode> parameters = function.child("parameters");
    if (!parameters) return true;
    const std::vector<SyntaxNode> children = parameters->namedChildren();
    return std::none_of(children.begin(), children.end(),
                        [](const SyntaxNode& c) { return c.type() == "self_parameter"; });
}

// Serves both trait and impl bodies, hence the two function kinds: a trait's method without a body
// is a signature item. Other named items, such as associated types, are passed over. `self` is
// what `Self` stands for in the member types, so `fn new() -> Self` in an impl of `Foo` returns
// `Foo`; it is empty for traits.
std::vector<MemberFacts> bodyMembers(const std::optional<SyntaxNode>& body, const RustNames& names,
                                     const std::string& module, const std::optional<RustTarget>& self) {
    std::vector<MemberFacts> out;
    if (!body) return out;
    for (const SyntaxNode& c : body->namedChildren()) {
        const std::string& type = c.type();
        const std::optional<SyntaxNode> name = c.child("name");
        if (!name) continue;
        if (type == "function_item" || type == "function_signature_item") {
            out.push_back(MemberFacts{name->text(), SymbolKind::Method, name->line(), isStatic(c),
                                      rustMemberRefs(c.child("return_type"), names, module, self, c)});
        } else if (type == "const_item") {
            out.push_back(MemberFacts{name->text(), SymbolKind::Constant, name->line(), true,
                                      rustMemberRefs(c.child("type"), names, module, self, c)});
        }
    }
    return out;
}

std::optional<TypeFacts> typeFacts(const SyntaxNode& item, const RustNames& names, const std::string& module) {
    const std::optional<SyntaxNode> name = item.child("name");
    const auto kind = itemKinds().find(item.type());
    if (!name || kind == itemKinds().end()) return std::nullopt;
    TypeFacts facts{.name = name->text(), .module = module, .kind = kind->second, .line = name->line()};
    // Built from the item's own module and name, so that a field or variant can refer back to the
    // type that is being declared.
    const std::optional<RustTarget> self = RustTarget{RustContainer::module(module), facts.name};
    const RT::Parameters parameters = RT::typeParameters(item);
    const std::optional<SyntaxNode> body = item.child("body");
    const std::string& type = item.type();
    if (type == "struct_item" || type == "union_item") {
        // Tuple structs hold no named fields and get no members.
        for (const SyntaxNode& field : body ? body->namedChildren() : std::vector<SyntaxNode>{}) {
            const std::optional<SyntaxNode> fieldName = field.child("name");
            if (field.type() != "field_declaration" || !fieldName) continue;
            std::vector<TypeRef> refs;
            // `rustMemberRefs` would read the type parameters from the field, but they are
            // declared on the struct. The set taken from the item is passed instead, so `T` in
            // `struct Slot<T> { value: T }` is known as a parameter.
            for (const RustTarget& t : RT::typeTargets(field.child("type"), names, module, self, parameters))
                refs.push_back(memberRef(t));
            facts.members.push_back(
                MemberFacts{fieldName->text(), SymbolKind::Property, fieldName->line(), false, refs});
        }
    } else if (type == "enum_item") {
        for (const SyntaxNode& variant : body ? body->namedChildren() : std::vector<SyntaxNode>{}) {
            const std::optional<SyntaxNode> variantName = variant.child("name");
            if (variant.type() != "enum_variant" || !variantName) continue;
            // Each variant is a constant whose type is the enum itself: `Red` of `enum Color`
            // refers to `Color`. Data carried by a variant is not recorded.
            facts.members.push_back(
                MemberFacts{variantName->text(), SymbolKind::Constant, variantName->line(), true, {memberRef(*self)}});
        }
    } else if (type == "trait_item") {
        // Supertraits are recorded as supers, so `trait A: B + C` gets the references for `B` and
        // then those for `C`.
        if (const std::optional<SyntaxNode> bounds = item.child("bounds"))
            for (const SyntaxNode& b : bounds->namedChildren()) {
                const std::vector<TypeRef> refs = rustSuperRefs(b, names, module, std::nullopt, parameters);
                facts.supers.insert(facts.supers.end(), refs.begin(), refs.end());
            }
        // A trait has no type of its own for Self to stand for.
        facts.members = bodyMembers(body, names, module, std::nullopt);
    }
    return facts;
}

// Describes one impl block as a partial type: the name and key say which type it belongs to, and
// the members, traits and supers are what the block adds. The result is empty when the block names
// no type that could be joined to.
std::optional<TypeFacts> implFacts(const SyntaxNode& impl, const RustNames& names, const std::string& module) {
    const auto path = RT::typePath(impl.child("type"));
    if (!path) return std::nullopt;
    const auto& [segments, typeNode] = *path;
    if (segments.empty() || segments.back() == "Self") return std::nullopt;
    const RT::Parameters parameters = RT::typeParameters(impl);
    // impl<T> Trait for T names no type of the root.
    if (segments.size() == 1 && parameters.contains(segments.front())) return std::nullopt;
    const std::optional<RustTarget> x = names.target(segments, module);

    // The key says where the implemented type lives, in three grades: `@any` when its container is
    // unknown, the plain module path when this file declares the type in that module, and the
    // container's code otherwise. This order matters, as the second test reads `x` and its
    // container, which the first has shown to exist.
    std::string key;
    if (!x || !x->container) {
        key = "@any";
    } else if (const auto declared = names.decls.find(x->name);
               x->container->kind == RustContainer::Kind::Module && declared != names.decls.end() &&
               std::find(declared->second.begin(), declared->second.end(), x->container->first) !=
                   declared->second.end()) {
        key = x->container->first;  // the file declares the type there: the impl joins it by its module path
    } else {
        key = x->container->code();
    }
    RustTarget self{std::nullopt, x ? x->name : segments.back()};
    // The container for `Self` is read back from the key, so both name the same place. A key that
    // does not decode is a plain module path, and `@any` leaves the container empty.
    if (std::optional<RustContainer> decoded = RustContainer::decode(key)) self.container = std::move(decoded);
    else if (key != "@any") self.container = RustContainer::module(key);

    // The kind `Type` sets an impl entry apart from declarations, whose kinds come from
    // `itemKinds`. The line is that of the type's name in the impl header.
    TypeFacts facts{.name = self.name, .module = key, .kind = SymbolKind::Type, .line = typeNode.line()};
    const std::optional<SyntaxNode> trait = impl.child("trait");
    if (trait) facts.interfaces = rustSuperRefs(trait, names, module, std::nullopt, parameters);
    const std::optional<SyntaxNode> body = impl.child("body");
    facts.members = bodyMembers(body, names, module, self);
    // A Deref impl lends the target's members to the type, as a supertype.
    if (trait && body) {
        const std::vector<std::string> traitPath = RustNames::segments(*trait);
        // Only the last segment is compared, so `Deref` and `std::ops::Deref` both match. For
        // `impl Deref for Guard { type Target = Inner; }` the entry for `Guard` gets `Inner` as a
        // super, and `Inner`'s members can be found on it.
        if (!traitPath.empty() && traitPath.back() == "Deref")
            for (const SyntaxNode& c : body->namedChildren()) {
                const std::optional<SyntaxNode> aliasName = c.child("name");
                if (c.type() == "type_item" && aliasName && aliasName->text() == "Target")
                    facts.supers = rustSuperRefs(c.child("type"), names, module, self, parameters);
            }
    }
    return facts;
}

FileFacts facts(const SyntaxTree& tree, std::string_view path) {
    // The names are memoized for the tree, and the shared pointer keeps them alive during the
    // walk.
    const std::shared_ptr<const RustNames> names = RustNames::memoized(tree, path);
    FileFacts out;
    // Inline modules nest without limit; the walk keeps source order without recursion.
    RustNames::forEachItem(tree.root(), names->module, [&out, &names](const SyntaxNode& c, const std::string& module) {
        const std::string& type = c.type();
        if (itemKinds().contains(type)) {
            if (std::optional<TypeFacts> t = typeFacts(c, *names, module)) out.types.push_back(std::move(*t));
        } else if (type == "impl_item") {
            if (std::optional<TypeFacts> t = implFacts(c, *names, module)) out.types.push_back(std::move(*t));
        } else if (type == "type_item") {
            const std::optional<SyntaxNode> name = c.child("name");
            // Leaves only this item out; the walk goes on with the next one.
            if (!name) return;
            // An alias is recorded as a class with its target as supertype, so that members are
            // found through it: `type Conn = Client;` gives a class `Conn` with the super
            // `Client`.
            out.types.push_back(TypeFacts{
                .name = name->text(),
                .module = module,
                .kind = SymbolKind::Class,
                .line = name->line(),
                .supers = rustSuperRefs(c.child("type"), *names, module, std::nullopt, RT::typeParameters(c))});
        } else if (type == "function_item") {
            const std::optional<SyntaxNode> name = c.child("name");
            if (!name) return;
            // A free function has no type around it, so no target is passed for `Self`, and its
            // declared return type is stored in the same way as a method's.
            out.functions.push_back(
                MemberFacts{name->text(), SymbolKind::Function, name->line(), false,
                            rustMemberRefs(c.child("return_type"), *names, module, std::nullopt, c)});
        }
    });
    return out;
}

}  // namespace tolvan::RustFacts
