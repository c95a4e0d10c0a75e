/*
 * Reads a file's packages and imports from its syntax tree into a ScalaScope, turns that scope
 * into a record and back, and works out the packages, owners and type parameters around a node.
 * The scope carries just the file-level package prefixes; prefixes from package clauses with
 * bodies depend on the position and are joined on by enclosing. The record and its reader share
 * one encoding: member names tell the kind of entry and the member's type list carries the values.
 * Both have to change together.
 */
#include "TolvanSymbols/lang/scala/ScalaScope.h"

#include <any>
#include <optional>

#include "TolvanSymbols/lang/scala/ScalaNames.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

namespace SN = ScalaNames;

constexpr const char* kScalaPackagesMemo = "scala.packages";

// The ref is just a carrier for a string such as a package or build name, and it has no module. It
// is not meant to be looked up as a type.
TypeRef scopeRef(std::string name) {
    return TypeRef{.name = std::move(name), .exact = true, .within = false, .caseSensitive = false};
}

MemberFacts scopeMember(std::string name, std::vector<TypeRef> type) {
    return MemberFacts{std::move(name), SymbolKind::Type, 0, false, std::move(type)};
}

std::optional<std::pair<SyntaxNode, SyntaxNode>> renaming(const SyntaxNode& node) {
    const std::optional<SyntaxNode> name = node.child("name");
    const std::optional<SyntaxNode> alias = node.child("alias");
    if (!name || !alias) return std::nullopt;
    return std::make_pair(*name, *alias);
}

// Takes the path by value, so the caller's path stays unchanged and can be extended again for the
// next selector.
std::vector<std::string> withSegment(std::vector<std::string> path, std::string segment) {
    path.push_back(std::move(segment));
    return path;
}

// Prefix entries joined onto a package list: "b" onto [a.x, a] gives [a.x.b, a.x, a].
void joinPackage(std::vector<std::string>& packages, const std::string& entry) {
    std::string name = entry;
    // An empty front entry counts as no prefix, so "b" is added as "b" and not as ".b".
    if (!packages.empty() && !packages.front().empty()) name = packages.front() + "." + entry;
    packages.insert(packages.begin(), std::move(name));
}

}  // namespace

// Handles one form of import and returns: braces first, then a wildcard, then a rename, and last
// the plain path. With import a.b.{C, D => E} the scope gets C -> [a, b, C] and E -> [a, b, D].
void ScalaScope::addImport(const SyntaxNode& declaration, ScalaScope& scope) {
    std::vector<std::string> path;
    for (const SyntaxNode& c : SyntaxWalk::fieldChildren(declaration, "path"))
        if (c.isNamed()) path.push_back(c.text());
    // Past this point the path has a last segment, which the plain form below relies on.
    if (path.empty()) return;
    const std::vector<SyntaxNode> named = declaration.namedChildren();
    for (const SyntaxNode& c : named) {
        if (c.type() != "namespace_selectors") continue;
        for (const SyntaxNode& s : c.namedChildren()) {
            const std::string& type = s.type();
            if (type == "identifier" || type == "type_identifier") {
                scope.explicitImports[s.text()] = withSegment(path, s.text());
            } else if (type == "arrow_renamed_identifier" || type == "as_renamed_identifier") {
                const auto pair = renaming(s);
                // Renaming to "_" hides a name in Scala, so it makes no name visible.
                if (pair && pair->second.text() != "_")
                    scope.explicitImports[pair->second.text()] = withSegment(path, pair->first.text());
            } else if (type == "namespace_wildcard") {
                scope.wildcards.push_back(path);
            }
        }
        // Without this return the braces would also be taken as a plain import, and a.b.{C} would
        // make b visible too.
        return;
    }
    for (const SyntaxNode& c : named)
        if (c.type() == "namespace_wildcard") {
            scope.wildcards.push_back(path);
            return;
        }
    for (const SyntaxNode& c : named) {
        if (c.type() != "as_renamed_identifier" && c.type() != "arrow_renamed_identifier") continue;
        if (const auto pair = renaming(c)) {
            scope.explicitImports[pair->second.text()] = withSegment(path, pair->first.text());
            return;
        }
        break;
    }
    // The plain form: import a.b.C makes C visible for [a, b, C].
    scope.explicitImports[path.back()] = path;
}

ScalaScope ScalaScope::of(const SyntaxTree& tree, std::string_view path, std::string_view build) {
    ScalaScope scope{std::string(path), std::string(build), packagePrefixes(tree), {}, {}};
    // Imports at any depth end up in the one file scope, including those inside classes and
    // functions.
    std::vector<SyntaxNode> stack{tree.root()};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        if (node.type() == "import_declaration") {
            addImport(node, scope);
            continue;
        }
        const std::vector<SyntaxNode> children = node.namedChildren();
        // Pushing the children in reverse pops them in source order. addImport lets a later name
        // replace an earlier one, so the order decides which import stays.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return scope;
}

TypeFacts ScalaScope::record() const {
    TypeFacts facts{.name = recordName(path), .module = path, .kind = SymbolKind::Type, .line = 0};
    std::vector<TypeRef> packages;
    for (const std::string& p : pkgs) packages.push_back(scopeRef(p));
    // The package member is written even when the list is empty. Its type list keeps the order,
    // most specific first, that lookups depend on.
    facts.members.push_back(scopeMember("package", std::move(packages)));
    facts.members.push_back(scopeMember("build", {scopeRef(build)}));
    // The "=" in front keeps an imported name that reads "package", "build" or "*" apart from the
    // members with those meanings.
    for (const auto& [name, segments] : explicitImports)  // the map keeps keys ascending
        facts.members.push_back(scopeMember("=" + name, {scopeRef(SN::joined(segments, "."))}));
    for (const std::vector<std::string>& w : wildcards)
        facts.members.push_back(scopeMember("*", {scopeRef(SN::joined(w, "."))}));
    return facts;
}

// Reverses record(). The path comes from the caller, and members with other names are passed over.
ScalaScope ScalaScope::fromRecord(const TypeFacts& record, std::string_view path) {
    ScalaScope scope{std::string(path), "", {}, {}, {}};
    for (const MemberFacts& m : record.members) {
        if (m.name == "package") {
            scope.pkgs.clear();
            for (const TypeRef& r : m.type) scope.pkgs.push_back(r.name);
        } else if (m.name == "build") {
            scope.build = m.type.empty() ? "" : m.type.front().name;
        } else if (m.name == "*") {
            scope.wildcards.push_back(m.type.empty() ? std::vector<std::string>{} : SN::splitDots(m.type.front().name));
        } else if (m.name.starts_with("=") && !m.type.empty()) {
            // Drops the "=" to get the visible name back, then splits the joined path: "=E" with
            // a.b.D becomes E -> [a, b, D].
            scope.explicitImports[m.name.substr(1)] = SN::splitDots(m.type.front().name);
        }
    }
    return scope;
}

std::vector<std::string> ScalaScope::packagePrefixes(const SyntaxTree& tree) {
    // The memo is the tree's own scratch space: one request uses a tree at a
    // time, and the list lives and dies with it.
    auto& memo = const_cast<SyntaxTree&>(tree).memo();
    // The pointer form of any_cast yields null when the entry holds another type; the list is then
    // built again and replaces it.
    if (const auto it = memo.find(kScalaPackagesMemo); it != memo.end())
        if (const auto* kept = std::any_cast<std::vector<std::string>>(&it->second)) return *kept;
    std::vector<std::string> prefixes;
    for (const SyntaxNode& c : tree.root().namedChildren())
        if (c.type() == "package_clause" && !c.child("body")) joinPackage(prefixes, SN::nameText(c));
    memo[kScalaPackagesMemo] = prefixes;
    return prefixes;
}

// Walks outwards from the node, so inserting at the front leaves the owners outermost first.
ScalaContext ScalaScope::enclosing(const SyntaxNode& node, const SyntaxTree& tree) {
    ScalaContext context;
    std::vector<std::string> blocks;  // innermost first
    for (const SyntaxNode& a : SyntaxWalk::ancestors(node)) {
        const std::string& type = a.type();
        if (SN::containerTypes().contains(type)) {
            const std::optional<SyntaxNode> name = a.child("name");
            // A node that is the definition's own name is not inside that definition, so the
            // definition becomes neither its owner nor a source of type parameters.
            if (!name || *name == node) continue;
            context.owners.insert(context.owners.begin(), name->text());
            for (std::string& t : SN::typeParameters(a)) context.typeParams.insert(std::move(t));
        } else if (type == "function_definition") {
            for (std::string& t : SN::typeParameters(a)) context.typeParams.insert(std::move(t));
            const std::optional<SyntaxNode> name = a.child("name");
            // The "()" tells a function owner from a type owner of the same name. The type
            // parameters are taken in either case, even when the node is the function's name.
            if (name && *name != node) context.owners.insert(context.owners.begin(), name->text() + "()");
        } else if (type == "function_declaration" || type == "given_definition" || type == "extension_definition") {
            for (std::string& t : SN::typeParameters(a)) context.typeParams.insert(std::move(t));
        } else if (type == "package_object") {
            if (const auto name = a.child("name")) {
                blocks.push_back(name->text());
                context.owners.clear();
            }
        } else if (type == "package_clause" && a.child("body")) {
            blocks.push_back(SN::nameText(a));
        }
    }
    context.packages = packagePrefixes(tree);
    // The blocks were gathered innermost first, so they are joined in reverse. A file in package a
    // with block b around block c gives [a.b.c, a.b, a].
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) joinPackage(context.packages, *it);
    return context;
}

std::vector<SyntaxNode> ScalaScope::enclosingTypes(const SyntaxNode& node) {
    std::vector<SyntaxNode> types;
    for (const SyntaxNode& a : SyntaxWalk::ancestors(node)) {
        if (a.type() == "extension_definition") {
            types.push_back(a);
        } else if (SN::containerTypes().contains(a.type())) {
            const std::optional<SyntaxNode> name = a.child("name");
            // On the name of a class the class does not enclose the node, so lookups start from
            // what lies around it.
            if (name && *name != node) types.push_back(a);
        }
    }
    return types;
}

}  // namespace tolvan
