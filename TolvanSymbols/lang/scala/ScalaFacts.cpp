/*
 * Collects the facts the index stores for one Scala file: its types with supers and members,
 * aliases, extension methods, and definitions made directly in a package. A single walk with its
 * own stack visits the declarations; collect records each one and tells the walk whether to go on
 * below it. The types of members and supers are kept as deferred references, built from the names
 * as written together with the owners and type parameters in scope. Package-level members are
 * gathered on the side, one record for each package, and appended after the walk.
 */
#include "TolvanSymbols/lang/scala/ScalaFacts.h"

#include <unordered_set>

#include "TolvanSymbols/lang/scala/ScalaNames.h"
#include "TolvanSymbols/lang/scala/ScalaScope.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

namespace SN = ScalaNames;

// The set is taken by value: the node's own type parameters are added to a copy, so the caller's
// set does not pass them on to sibling declarations.
std::unordered_set<std::string> withOwn(std::unordered_set<std::string> params, const SyntaxNode& node) {
    for (std::string& t : SN::typeParameters(node)) params.insert(std::move(t));
    return params;
}

std::optional<std::string> valueTypeName(const SyntaxNode& node, const char* field) {
    const std::optional<SyntaxNode> value = node.child(field);
    return value ? SN::expressionTypeName(*value) : std::nullopt;
}

TypeFacts extensionRecord(const TypeRef& extended, std::string_view path, std::vector<MemberFacts> members) {
    const std::vector<std::string> pieces = SN::splitDots(extended.name);
    return TypeFacts{.name = pieces.empty() ? "" : pieces.back(),
                     .module = ScalaFacts::kExtensionPrefix + std::string(path),
                     .kind = SymbolKind::Trait,
                     .line = 0,
                     .interfaces = {extended},
                     .members = std::move(members)};
}

}  // namespace

// Gives the members one declaration adds to its owner. Any other kind of node gives none, which
// lets callers pass every child of a body without sorting them first. Nested classes get their
// facts from the walk in `of` instead.
std::vector<MemberFacts> ScalaFacts::memberFacts(const SyntaxNode& node, const std::vector<std::string>& owners,
                                                 const std::unordered_set<std::string>& typeParams,
                                                 std::string_view path) {
    const std::string& type = node.type();
    if (type == "function_definition" || type == "function_declaration") {
        const std::optional<SyntaxNode> name = node.child("name");
        if (!name) return {};
        const std::unordered_set<std::string> params = withOwn(typeParams, node);
        std::vector<TypeRef> result = SN::deferredRefs(SN::typeName(node.child("return_type")), owners, params, path);
        // The written result type comes first. The body is consulted only when that gave no
        // reference, and then just for the type name its expression shows.
        if (result.empty() && node.child("body"))
            result = SN::deferredRefs(valueTypeName(node, "body"), owners, params, path);
        return {MemberFacts{name->text(), SymbolKind::Method, name->line(), false, std::move(result)}};
    }
    if (type == "val_definition" || type == "var_definition" || type == "val_declaration" ||
        type == "var_declaration") {
        std::vector<TypeRef> result = SN::deferredRefs(SN::typeName(node.child("type")), owners, typeParams, path);
        if (result.empty() && node.child("value"))
            result = SN::deferredRefs(valueTypeName(node, "value"), owners, typeParams, path);
        std::vector<MemberFacts> members;
        // A definition that binds several names becomes one member for each, all with the same
        // types, so the result is copied and not moved.
        for (const SyntaxNode& name : SN::boundNames(node))
            members.push_back(MemberFacts{name.text(), SymbolKind::Property, name.line(), false, result});
        return members;
    }
    if (type == "given_definition") {
        const std::optional<SyntaxNode> name = node.child("name");
        // A given without a name cannot be selected by name, so it adds no member. Unlike methods
        // and values, a named one takes its type only from what is written.
        if (!name) return {};
        return {MemberFacts{
            name->text(), SymbolKind::Property, name->line(), false,
            SN::deferredRefs(SN::typeName(node.child("return_type")), owners, withOwn(typeParams, node), path)}};
    }
    return {};
}

// Records one class, trait, object or enum. The supers are resolved in the scope around the
// declaration, the constructor parameters also see its own type parameters, and the body's members
// additionally have the type itself as innermost owner. An enum or an implicit class adds a second
// record.
void ScalaFacts::typeFacts(const SyntaxNode& node, const SyntaxTree& tree, std::string_view path,
                           std::string_view build, std::vector<TypeFacts>& types) {
    const std::optional<SyntaxNode> name = node.child("name");
    if (!name) return;
    const ScalaContext context = ScalaScope::enclosing(node, tree);
    const std::unordered_set<std::string> extended = withOwn(context.typeParams, node);
    std::vector<std::string> inner = context.owners;
    inner.push_back(name->text());

    std::vector<TypeRef> supers;
    for (const SyntaxNode& clause : node.namedChildren()) {
        if (clause.type() != "extends_clause") continue;
        for (const SyntaxNode& t : clause.namedChildren()) {
            if (t.fieldName() != "type") continue;
            // Each reference goes to the front, so with one for each type `extends A with B with
            // C` is stored as C, B, A. This matches Scala's linearization, where members of later
            // traits override those of earlier ones.
            for (TypeRef& ref : SN::deferredRefs(SN::typeName(t), context.owners, context.typeParams, path))
                supers.insert(supers.begin(), std::move(ref));
        }
    }
    std::vector<MemberFacts> members;
    for (const SyntaxNode& list : node.namedChildren()) {
        // A class may have several parameter lists, and all of them count. Parameters without
        // `val` are recorded too, since the class body can use them like fields.
        if (list.type() != "class_parameters") continue;
        for (const SyntaxNode& p : list.namedChildren()) {
            if (p.type() != "class_parameter") continue;
            const std::optional<SyntaxNode> pname = p.child("name");
            if (!pname) continue;
            members.push_back(
                MemberFacts{pname->text(), SymbolKind::Property, pname->line(), false,
                            SN::deferredRefs(SN::typeName(p.child("type")), context.owners, extended, path)});
        }
    }
    const std::string package = context.package();
    // The type every enum case has. Its key is that of the class side, not the object side, so a
    // selection on a case finds the methods declared in the enum.
    const TypeRef self{.name = name->text(),
                       .module = std::string(build) + "|" + SN::moduleKey(package, context.owners, false),
                       .exact = true,
                       .within = false,
                       .caseSensitive = true};
    std::vector<MemberFacts> cases;
    if (const auto body = node.child("body")) {
        // Last pushed is taken first, so members come from the last
        // declaration to the first, as the index has always stored them.
        std::vector<SyntaxNode> stack{*body};
        bool isBody = true;
        while (!stack.empty()) {
            const SyntaxNode n = stack.back();
            stack.pop_back();
            // Only the body itself and groups of enum cases are opened. Anything else is handed
            // over whole, so members of a nested class are not mistaken for members of this one.
            // The flag is needed because the body is the first node popped, whatever its type.
            if (isBody || n.type() == "enum_case_definitions") {
                isBody = false;
                n.pushNamedChildren(stack);
            } else if (n.type() == "simple_enum_case" || n.type() == "full_enum_case") {
                // Cases are kept apart from the members because they belong to the object side:
                // `Color.Red` is selected on the enum's name, not on one of its values.
                if (const auto cname = n.child("name"))
                    cases.push_back(MemberFacts{cname->text(), SymbolKind::Constant, cname->line(), true, {self}});
            } else {
                for (MemberFacts& m : memberFacts(n, inner, extended, path)) members.push_back(std::move(m));
            }
        }
    }
    const std::string& type = node.type();
    const bool isObject = type == "object_definition";
    const SymbolKind kind = type == "trait_definition"  ? SymbolKind::Interface
                            : type == "enum_definition" ? SymbolKind::Enum
                                                        : SymbolKind::Class;
    // The members are copied here, while the supers are moved, because the implicit class branch
    // below still reads the members.
    types.push_back(TypeFacts{.name = name->text(),
                              .module = std::string(build) + "|" + SN::moduleKey(package, context.owners, isObject),
                              .kind = kind,
                              .line = name->line(),
                              .supers = std::move(supers),
                              .members = members});
    // The object side of the enum: same name and line, but the object's key, and only the cases as
    // members.
    if (type == "enum_definition")
        types.push_back(TypeFacts{.name = name->text(),
                                  .module = std::string(build) + "|" + SN::moduleKey(package, context.owners, true),
                                  .kind = SymbolKind::Enum,
                                  .line = name->line(),
                                  .members = std::move(cases)});
    // An implicit class such as `implicit class Ops(f: Foo)` makes its methods callable on a Foo,
    // so they are recorded a second time as extensions of the type of its first parameter.
    // Properties, among them the wrapped parameter, are left out.
    if (type == "class_definition" && SN::hasModifier(node, "implicit")) {
        const std::optional<SyntaxNode> list = node.firstChild("class_parameters");
        const std::optional<SyntaxNode> first = list ? list->firstChild("class_parameter") : std::nullopt;
        if (!first) return;
        const std::vector<TypeRef> refs =
            SN::deferredRefs(SN::typeName(first->child("type")), context.owners, context.typeParams, path);
        if (refs.empty()) return;
        std::vector<MemberFacts> methods;
        for (const MemberFacts& m : members)
            if (m.kind == SymbolKind::Method) methods.push_back(m);
        types.push_back(extensionRecord(refs.front(), path, std::move(methods)));
    }
}

// For `extension (f: Foo) def go: Bar` this records `go` as an extension of Foo. Without a
// parameter, or with one whose type gives no reference, there is nothing to file the methods under
// and no record is made.
void ScalaFacts::extensionFacts(const SyntaxNode& node, const SyntaxTree& tree, std::string_view path,
                                std::vector<TypeFacts>& types) {
    const ScalaContext context = ScalaScope::enclosing(node, tree);
    const std::unordered_set<std::string> params = withOwn(context.typeParams, node);
    const std::optional<SyntaxNode> list = node.firstChild("parameters");
    const std::optional<SyntaxNode> parameter = list ? list->firstChild("parameter") : std::nullopt;
    if (!parameter) return;
    const std::vector<TypeRef> refs =
        SN::deferredRefs(SN::typeName(parameter->child("type")), context.owners, params, path);
    if (refs.empty()) return;
    std::vector<MemberFacts> members;
    if (const auto body = node.child("body")) {
        // An extension with a single method may have that method directly as its body; otherwise
        // the methods are the body's children.
        if (body->type() == "function_definition" || body->type() == "function_declaration")
            members = memberFacts(*body, context.owners, params, path);
        for (const SyntaxNode& c : body->namedChildren())
            for (MemberFacts& m : memberFacts(c, context.owners, params, path)) members.push_back(std::move(m));
    }
    types.push_back(extensionRecord(refs.front(), path, std::move(members)));
}

// The first member of a package creates its record and later ones join it. The keys are also
// listed in order of first sight, so the output order does not depend on the map.
void ScalaFacts::addPackageMember(MemberFacts member, const std::vector<std::string>& packages,
                                  PackageTypes& packageTypes, std::string_view build) {
    const std::string key = packages.empty() ? "" : packages.front();
    auto it = packageTypes.byPackage.find(key);
    if (it == packageTypes.byPackage.end()) {
        packageTypes.order.push_back(key);
        it = packageTypes.byPackage
                 .emplace(key, TypeFacts{.name = kPackagePrefix + key,
                                         .module = std::string(build) + "|" + key,
                                         .kind = SymbolKind::Type,
                                         .line = 0})
                 .first;
    }
    it->second.members.push_back(std::move(member));
}

// Records what the node declares and returns whether its children should be walked. Classes
// declared inside a method body are therefore still found, while nothing below a value, an
// extension or a lambda is visited.
bool ScalaFacts::collect(const SyntaxNode& node, bool packageLevel, const SyntaxTree& tree, std::string_view path,
                         std::string_view build, std::vector<TypeFacts>& types, PackageTypes& packageTypes) {
    const std::string& type = node.type();
    if (SN::containerTypes().contains(type)) {
        typeFacts(node, tree, path, build, types);
        return true;
    }
    if (type == "extension_definition") {
        extensionFacts(node, tree, path, types);
        return false;
    }
    if (type == "type_definition") {
        const std::optional<SyntaxNode> name = node.child("name");
        if (!name) return false;
        const ScalaContext context = ScalaScope::enclosing(node, tree);
        std::string module = std::string(build) + "|" + context.package();
        // An alias nested in types carries their names after `#`: build `b`, package `p` and
        // owners `A` and `B` give `b|p#A.B`. The aliased type is stored as the super, which links
        // the alias to its target.
        if (!context.owners.empty()) module += "#" + SN::joined(context.owners, ".");
        types.push_back(TypeFacts{.name = name->text(),
                                  .module = std::move(module),
                                  .kind = SymbolKind::Type,
                                  .line = name->line(),
                                  .supers = SN::deferredRefs(SN::typeName(node.child("type")), context.owners,
                                                             withOwn(context.typeParams, node), path)});
        return false;
    }
    if (type == "function_definition" || type == "function_declaration" || type == "val_definition" ||
        type == "var_definition" || type == "val_declaration" || type == "var_declaration" ||
        type == "given_definition") {
        // Members of classes and objects were already recorded with their type by typeFacts, so
        // only definitions at package level are added here.
        if (packageLevel) {
            const ScalaContext context = ScalaScope::enclosing(node, tree);
            for (MemberFacts& m : memberFacts(node, context.owners, context.typeParams, path))
                addPackageMember(std::move(m), context.packages, packageTypes, build);
        }
        return type == "function_definition";
    }
    return type != "lambda_expression";
}

// Builds the facts of a whole file, starting with the scope's own record. The stack is last in,
// first out, so later siblings are recorded before earlier ones.
FileFacts ScalaFacts::of(const SyntaxTree& tree, std::string_view path, const ScalaScope& scope) {
    FileFacts facts;
    facts.types.push_back(scope.record());
    PackageTypes packageTypes;
    // Each entry knows its parent's type and its depth, so no node asks the
    // tree for its ancestors (each such question costs the node's depth).
    struct Entry {
        SyntaxNode node;
        std::string parentType;
        bool packageLevel;
        int depth;
    };
    std::vector<Entry> stack{{tree.root(), "", false, 0}};
    while (!stack.empty()) {
        // The entry is moved out before its children are pushed, as growing the vector would
        // invalidate a reference into it.
        const Entry entry = std::move(stack.back());
        stack.pop_back();
        const std::string& type = entry.node.type();
        // Nodes beyond the limit are dropped with everything below them, which bounds the walk on
        // very deeply nested sources.
        if (entry.depth > kMaxDeclarationDepth) continue;
        if (!collect(entry.node, entry.packageLevel, tree, path, scope.build, facts.types, packageTypes)) continue;
        // Whether this node's children count as package level. In `package object p { def f }` the
        // definition sits in the body node, so the test looks at the body's parent; at the top of
        // the file the definitions are children of the compilation unit itself.
        const bool holdsPackageLevel =
            type == "compilation_unit" || entry.parentType == "package_object" || entry.parentType == "package_clause";
        for (const SyntaxNode& c : entry.node.namedChildren())
            stack.push_back({c, type, holdsPackageLevel, entry.depth + 1});
    }
    // Package records can only be added now, because members of one package may turn up anywhere
    // in the walk.
    for (const std::string& key : packageTypes.order) facts.types.push_back(std::move(packageTypes.byPackage[key]));
    return facts;
}

}  // namespace tolvan
