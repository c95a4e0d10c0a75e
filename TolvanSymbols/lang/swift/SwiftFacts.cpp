/*
 * Walks a Swift syntax tree and collects its types, their members and its top-level functions as
 * FileFacts. `SwiftFacts::of` drives the walk: at a type declaration it calls `recordType`, which
 * reads the members through `membersOf` and `visitMember`, and then queues the same body again to
 * find nested types. A `SwiftDeclScope` travels down with the walk, so a nested type knows the
 * names and generic parameters around it. Names are not resolved here, and an empty type list
 * stands for a type that could not be read.
 */
#include "TolvanSymbols/lang/swift/SwiftFacts.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TolvanSymbols/lang/swift/SwiftSyntax.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

namespace SS = SwiftSyntax;

// What a declaration walk knows about the types around it.
struct SwiftDeclScope {
    // Outermost first. A dotted declaration such as `extension A.B` adds two entries, so the size
    // counts names and not declarations.
    std::vector<std::string> enclosing;
    std::vector<std::string> generics;
};

bool containsName(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TypeRef swiftRef(std::string name, std::optional<std::string> module) {
    return TypeRef{
        .name = std::move(name), .module = std::move(module), .exact = true, .within = false, .caseSensitive = false};
}

// What one type declaration's members are read against.
struct SwiftMemberContext {
    TypeRef self;
    std::vector<std::string> generics;
    std::string qualified;
};

// An empty answer means no usable type. Generic parameters are dropped because `T` would otherwise
// be looked up like a declared type of that name; `ownGenerics` adds those of the member itself.
// In a member of `A.B`, a written `Foo` becomes the name `Foo` with module `?A.B`.
std::vector<TypeRef> writtenType(const std::optional<std::string>& name, const SwiftMemberContext& context,
                                 const std::vector<std::string>& ownGenerics) {
    if (!name) return {};
    if (*name == "Self") return {context.self};
    if (containsName(context.generics, *name) || containsName(ownGenerics, *name)) return {};
    return {swiftRef(*name, "?" + context.qualified)};
}

std::vector<TypeRef> valueTypes(const std::optional<SyntaxNode>& value, const SwiftMemberContext& context) {
    if (!value || value->type() != "call_expression") return {};
    const std::vector<SyntaxNode> named = value->namedChildren();
    if (named.empty()) return {};
    SyntaxNode callee = named.front();
    // With a trailing closure, `Foo(1) { }` can arrive as a call whose callee is the call
    // `Foo(1)`, so one level is peeled off to reach `Foo`.
    if (callee.type() == "call_expression" && SS::hasOnlyTrailingClosures(*value)) {
        const std::vector<SyntaxNode> inner = callee.namedChildren();
        if (!inner.empty()) callee = inner.front();
    }
    // `Foo.init()` creates a `Foo` too, so the target before the dot becomes the callee; other
    // members leave the navigation whole.
    if (callee.type() == "navigation_expression") {
        const std::optional<SyntaxNode> suffix = callee.child("suffix");
        const std::optional<SyntaxNode> member = suffix ? suffix->child("suffix") : std::nullopt;
        if (member && member->text() == "init")
            if (const auto target = callee.child("target")) callee = *target;
    }
    const std::optional<std::string> name = SS::typeNameOfExpression(callee);
    if (!name || containsName(context.generics, *name)) return {};
    return {swiftRef(*name, "?" + context.qualified)};
}

// Tries three sources for the type in turn: the annotation, the initial value, then an attribute.
// A pattern without a bound identifier of its own records no property.
void appendProperty(const SyntaxNode& node, const SwiftMemberContext& context, std::vector<MemberFacts>& members) {
    const std::optional<SyntaxNode> pattern = node.child("name");
    const std::optional<SyntaxNode> bound = pattern ? pattern->child("bound_identifier") : std::nullopt;
    if (!bound) return;
    std::vector<TypeRef> type;
    if (const auto annotation = node.firstChild("type_annotation"))
        type = writtenType(SS::typeName(annotation), context, {});
    // Also reached when the annotation names a generic parameter, because `writtenType` then
    // answers nothing.
    if (type.empty()) type = valueTypes(node.child("value"), context);
    if (type.empty())
        if (const auto modifiers = node.firstChild("modifiers"))
            for (const SyntaxNode& m : modifiers->namedChildren())
                if (const auto environment = SS::environmentType(m)) {
                    type = {swiftRef(*environment, "?" + context.qualified)};
                    break;
                }
    members.push_back(
        MemberFacts{bound->text(), SymbolKind::Property, bound->line(), SS::isStatic(node), std::move(type)});
}

// Whether the member walk enters the node's children.
bool visitMember(const SyntaxNode& node, const SwiftMemberContext& context, std::vector<MemberFacts>& members) {
    const std::string& type = node.type();
    // A nested type's members must not be credited to the type around it; the file walk in
    // `SwiftFacts::of` records that type separately.
    if (SS::typeDeclarationNodes().contains(type)) return false;
    if (type == "function_declaration" || type == "protocol_function_declaration") {
        if (const auto name = node.child("name"))
            members.push_back(
                MemberFacts{name->text(), SymbolKind::Method, name->line(), SS::isStatic(node),
                            writtenType(SS::typeName(SS::returnType(node)), context, SS::genericNames(node))});
        return false;
    }
    // `init` is a keyword token and not a named node, so all children are searched for it to get
    // the line. The result type is the declaring type.
    if (type == "init_declaration") {
        for (const SyntaxNode& c : node.children())
            if (!c.isNamed() && c.type() == "init") {
                members.push_back(MemberFacts{"init", SymbolKind::Method, c.line(), false, {context.self}});
                break;
            }
        return false;
    }
    if (type == "property_declaration" || type == "protocol_property_declaration") {
        appendProperty(node, context, members);
        return false;
    }
    if (type == "enum_entry") {
        for (const SS::FieldChild& c : SS::childrenWithFields(node))
            if (c.field == "name" && c.node.type() == "simple_identifier")
                members.push_back(
                    MemberFacts{c.node.text(), SymbolKind::Constant, c.node.line(), true, {context.self}});
        return false;
    }
    return !SS::localScopeNodes().contains(type);
}

std::vector<MemberFacts> membersOf(const SyntaxNode& body, const SwiftMemberContext& context) {
    std::vector<MemberFacts> members;
    std::vector<SyntaxNode> stack{body};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        if (!visitMember(node, context, members)) continue;
        const std::vector<SyntaxNode> children = node.namedChildren();
        // The last node pushed is visited first, so pushing in reverse keeps the members in source
        // order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return members;
}

// Records one type declaration; answers the scope its body is read in, or
// nothing when the declaration has no readable name.
std::optional<SwiftDeclScope> recordType(const SyntaxNode& node, const std::string& key, const SwiftDeclScope& around,
                                         FileFacts& facts) {
    const std::optional<SS::DeclaredName> declared = SS::declaredName(node);
    if (!declared) return std::nullopt;
    const std::string keyword = SS::declarationKind(node);
    // An extension gets a record of its own under the extended type's name, marked by the kind
    // Trait. Structs and actors fall through to Class.
    const SymbolKind kind = keyword == "protocol"    ? SymbolKind::Interface
                            : keyword == "enum"      ? SymbolKind::Enum
                            : keyword == "extension" ? SymbolKind::Trait
                                                     : SymbolKind::Class;
    SwiftDeclScope inner{around.enclosing, around.generics};
    for (std::string& g : SS::genericNames(node)) inner.generics.push_back(std::move(g));

    std::vector<TypeRef> inherited;
    for (const SyntaxNode& c : node.namedChildren()) {
        if (c.type() != "inheritance_specifier") continue;
        std::optional<SyntaxNode> entry = c.child("inherits_from");
        if (!entry) {
            const std::vector<SyntaxNode> named = c.namedChildren();
            if (!named.empty()) entry = named.front();
        }
        const std::optional<std::string> name = SS::typeName(entry);
        if (!name) continue;
        // Only the last part is kept, so `Module.Base` is recorded as `Base`. The generic check
        // needs the declaration's own parameters, which is why they are gathered before this loop.
        const std::vector<std::string> parts = SS::splitDots(*name);
        if (parts.empty() || containsName(inner.generics, parts.back())) continue;
        inherited.push_back(swiftRef(parts.back(), std::nullopt));
    }
    TypeFacts type{.name = declared->components.back(), .kind = kind, .line = declared->node.line()};
    // Syntax alone does not tell a superclass from a protocol, but Swift wants the superclass
    // first, so in `class A: B, C` B goes to supers and C to interfaces. The first entry may still
    // be a protocol.
    if (keyword == "class") {
        if (!inherited.empty()) {
            type.supers.push_back(inherited.front());
            type.interfaces.assign(inherited.begin() + 1, inherited.end());
        }
    } else if (keyword == "protocol") {
        type.supers = std::move(inherited);
    } else {
        type.interfaces = std::move(inherited);
    }
    // For `extension A.B` at the top level the name is `B` and the module is the file key followed
    // by `#A`, the same as for a `B` nested in the body of `A`. This relies on the declared name
    // having at least one component.
    std::vector<std::string> outer = around.enclosing;
    outer.insert(outer.end(), declared->components.begin(), declared->components.end() - 1);
    type.module = outer.empty() ? key : key + "#" + SS::joined(outer, ".");
    for (const std::string& c : declared->components) inner.enclosing.push_back(c);
    const std::string qualified = SS::joined(inner.enclosing, ".");
    // The type refers to itself by its full path from the top level, hence the bare `?`, while its
    // members' types carry that path as their scope.
    const SwiftMemberContext context{swiftRef(qualified, "?"), inner.generics, qualified};
    if (const auto body = node.child("body")) type.members = membersOf(*body, context);
    facts.types.push_back(std::move(type));
    return inner;
}

void recordFunction(const SyntaxNode& node, const std::vector<std::string>& generics, FileFacts& facts) {
    const std::optional<SyntaxNode> name = node.child("name");
    if (!name) return;
    std::vector<TypeRef> type;
    const std::optional<std::string> result = SS::typeName(SS::returnType(node));
    if (result && !containsName(generics, *result) && !containsName(SS::genericNames(node), *result))
        type.push_back(swiftRef(*result, "?"));
    facts.functions.push_back(MemberFacts{name->text(), SymbolKind::Function, name->line(), false, std::move(type)});
}

}  // namespace

FileFacts SwiftFacts::of(const SyntaxTree& tree, std::string_view path) {
    const std::string key = SS::moduleKey(path);
    FileFacts facts;
    // One explicit stack for the whole file, nested type bodies included, so
    // the walk's depth never becomes the call stack's.
    struct Entry {
        SyntaxNode node;
        std::shared_ptr<const SwiftDeclScope> scope;
        // Set for the root and for a type's body: only the children are queued, and the node
        // itself is not tested as a type or local scope.
        bool isStart;
    };
    std::vector<Entry> stack{{tree.root(), std::make_shared<const SwiftDeclScope>(), true}};
    while (!stack.empty()) {
        // Moved out before the pop because `pushChildren` can reallocate the stack, and a
        // reference into it would then dangle.
        Entry entry = std::move(stack.back());
        stack.pop_back();
        const SyntaxNode& node = entry.node;
        const auto pushChildren = [&](const SyntaxNode& of, const std::shared_ptr<const SwiftDeclScope>& scope) {
            const std::vector<SyntaxNode> children = of.namedChildren();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, scope, false});
        };
        if (entry.isStart) {
            pushChildren(node, entry.scope);
            continue;
        }
        const std::string& type = node.type();
        if (SS::typeDeclarationNodes().contains(type)) {
            // The whole subtree is dropped. With 63 enclosing names a type is still recorded; with
            // 64 it is not.
            if (entry.scope->enclosing.size() >= kMaxTypeNesting) continue;
            std::optional<SwiftDeclScope> inner = recordType(node, key, *entry.scope, facts);
            if (!inner) continue;
            if (const auto body = node.child("body"))
                stack.push_back({*body, std::make_shared<const SwiftDeclScope>(std::move(*inner)), true});
            continue;
        }
        // A function inside a type has already been recorded as a Method by `recordType`, so it
        // must not appear here again.
        if (entry.scope->enclosing.empty() && type == "function_declaration")
            recordFunction(node, entry.scope->generics, facts);
        if (!SS::localScopeNodes().contains(type)) pushChildren(node, entry.scope);
    }
    return facts;
}

}  // namespace tolvan
