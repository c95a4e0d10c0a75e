/*
 * Answers what the Swift identifier at a byte offset refers to, as a Resolution holding a type, a
 * member of some owners or an inherited member. `resolve` finds the identifier node, builds a
 * `SwiftTyper` from the file's key, its imports and the world, and hands both to the routine for
 * plain or for type identifiers. Those read the parent node to tell uses from declarations and
 * labels, and ask the typer for owners and type lookups. Labels, local variables and generic
 * parameters get no answer.
 */
#include "TolvanSymbols/lang/swift/SwiftReferences.h"

#include <any>
#include <string>
#include <vector>

#include "TolvanSymbols/lang/swift/SwiftFacts.h"
#include "TolvanSymbols/lang/swift/SwiftLocals.h"
#include "TolvanSymbols/lang/swift/SwiftSyntax.h"
#include "TolvanSymbols/lang/swift/SwiftTyper.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

namespace SS = SwiftSyntax;

constexpr const char* kSwiftImportsMemo = "swift.imports";

std::vector<std::string> importsOf(const SyntaxTree& tree) {
    // The memo is the tree's own scratch space: one request uses a tree at a
    // time, and the list lives and dies with it.
    auto& memo = const_cast<SyntaxTree&>(tree).memo();
    // The pointer form of `any_cast` gives null when the entry holds another type; the list is
    // then built again and replaces it.
    if (const auto it = memo.find(kSwiftImportsMemo); it != memo.end())
        if (const auto* kept = std::any_cast<std::vector<std::string>>(&it->second)) return *kept;
    std::vector<std::string> imports;
    for (const SyntaxNode& c : tree.root().namedChildren()) {
        if (c.type() != "import_declaration") continue;
        const std::optional<SyntaxNode> id = c.firstChild("identifier");
        if (!id) continue;
        const std::vector<SyntaxNode> parts = id->namedChildren();
        // Only the first part is kept, so `import A.B` counts as an import of `A`.
        if (!parts.empty()) imports.push_back(parts.front().text());
    }
    memo[kSwiftImportsMemo] = imports;
    return imports;
}

bool isNonReferenceParent(const std::string& type) {
    // Under these parents an identifier is a label, a declared name or part of an import path. A
    // navigation suffix does refer to something, but `resolveIdentifier` has answered it before
    // this test.
    static const char* const kParents[] = {"value_argument_label", "pattern",    "parameter",        "lambda_parameter",
                                           "enum_entry",           "identifier", "navigation_suffix"};
    for (const char* p : kParents)
        if (type == p) return true;
    return false;
}

// Takes the first candidate, so the order in which the typer lists them decides.
std::optional<Resolution> typeAnswer(const std::vector<TypeRef>& candidates) {
    if (candidates.empty()) return std::nullopt;
    return Resolution{Resolution::Type{candidates.front()}};
}

std::optional<Resolution> memberResolution(const SwiftTyper& typer, const std::string& name,
                                           const std::vector<TypeRef>& owners, const std::set<SymbolKind>& kinds) {
    const std::vector<TypeRef> narrowed = typer.narrowOwners(name, owners, kinds);
    // A type without an initializer of its own is where "init" leads.
    if (name == "init" && !narrowed.empty() &&
        DefinitionEngine::members("init", narrowed, typer.world(), {}, false, false).empty())
        return Resolution{Resolution::Type{narrowed.front()}};
    return Resolution{Resolution::Member{narrowed, name, kinds}};
}

std::optional<Resolution> resolveTypeName(const SwiftTyper& typer, const std::string& name, const SyntaxNode& at) {
    if (name == "Self") return typeAnswer(typer.selfType(at));
    const std::vector<std::string> parts = SS::splitDots(name);
    // A generic parameter has no type declaration to lead to. The first part is enough to test:
    // `T.Element` depends on `T`, and a lookup could only hit an unrelated type of that name.
    if (!parts.empty() && SwiftTyper::isGenericParameter(parts.front(), at)) return std::nullopt;
    return typeAnswer(typer.lookupType(name, SwiftTyper::scopes(at), {typer.base()}));
}

std::optional<Resolution> resolveTypeIdentifier(const SwiftTyper& typer, const SyntaxNode& node,
                                                const SyntaxNode& parent) {
    if (parent.type() != "user_type") {
        if (SS::typeDeclarationNodes().contains(parent.type())) return std::nullopt;
        return resolveTypeName(typer, node.text(), node);
    }
    // Collects the parts up to the one pointed at: in `A.B.C` the middle part asks for `A.B` and
    // the last for the full path.
    std::vector<std::string> prefix;
    bool reached = false;
    for (const SyntaxNode& c : parent.namedChildren()) {
        if (c.type() != "type_identifier") continue;
        prefix.push_back(c.text());
        if (c == node) {
            reached = true;
            break;
        }
    }
    if (!reached) return std::nullopt;
    const std::string dotted = SS::joined(prefix, ".");
    const std::optional<SyntaxNode> holder = parent.parent();
    // In `extension A.B` the dotted name stands for the extended type and is looked up from the
    // file's top level, not from the scopes around the node.
    if (holder && SS::typeDeclarationNodes().contains(holder->type()) && parent.fieldName() == "name")
        return typeAnswer(typer.lookupType(dotted, {""}, {typer.base()}));
    return resolveTypeName(typer, dotted, node);
}

std::optional<Resolution> resolveMemberAfterDot(const SwiftTyper& typer, const SyntaxNode& identifier,
                                                const SyntaxNode& suffix, const std::string& name) {
    if (identifier.fieldName() != "suffix") return std::nullopt;
    const std::optional<SyntaxNode> navigation = suffix.parent();
    if (!navigation || navigation->type() != "navigation_expression") return std::nullopt;
    const std::optional<SyntaxNode> target = navigation->child("target");
    if (!target) return std::nullopt;
    const std::set<SymbolKind> kinds = SS::isCallee(*navigation) ? SwiftTyper::callableKinds() : std::set<SymbolKind>{};
    // `super.x` passes over the type's own `x`, so the enclosing type is handed on as Inherited
    // and not as an ordinary Member.
    if (target->type() == "super_expression") {
        const std::vector<TypeRef> owners = typer.selfType(identifier);
        if (owners.empty()) return std::nullopt;
        return Resolution{Resolution::Inherited{owners, name, kinds}};
    }
    // `Outer.Inner` is tried as a type before the target is typed, unless `Outer` is a local
    // variable. When no such type is found, as with an uppercase static member, the code below
    // looks for a member instead.
    if (SS::startsUpper(name))
        if (const auto dotted = SS::typeNameOfExpression(*navigation))
            if (!SwiftLocals::local(SS::splitDots(*dotted).front(), identifier)) {
                const std::vector<TypeRef> found =
                    typer.lookupType(*dotted, SwiftTyper::scopes(identifier), {typer.base()});
                if (!found.empty()) return Resolution{Resolution::Type{found.front()}};
            }
    const std::vector<TypeRef> owners = typer.type(*target, 0);
    if (owners.empty()) return std::nullopt;
    return memberResolution(typer, name, owners, kinds);
}

std::optional<Resolution> resolveIdentifier(const SwiftTyper& typer, const SyntaxNode& identifier,
                                            const SyntaxNode& parent) {
    const std::string name = identifier.text();
    const std::string& parentType = parent.type();
    if (parentType == "navigation_suffix") return resolveMemberAfterDot(typer, identifier, parent, name);
    const std::optional<std::string> field = identifier.fieldName();
    // In `.red` nothing before the dot names an owner, so it comes from the type the context
    // expects.
    if (parentType == "prefix_expression" && field == "target") {
        const std::vector<TypeRef> owners = typer.contextType(parent);
        if (owners.empty()) return std::nullopt;
        const std::set<SymbolKind> kinds = SS::isCallee(parent) ? SwiftTyper::callableKinds() : std::set<SymbolKind>{};
        return memberResolution(typer, name, owners, kinds);
    }
    if (isNonReferenceParent(parentType) || field == "name" || field == "bound_identifier" || field == "external_name")
        return std::nullopt;
    // Has to come before the type and member lookups, because a local hides a member of the same
    // name.
    if (SwiftLocals::local(name, identifier)) return std::nullopt;
    if (SS::startsUpper(name)) {
        if (name == "Self") return typeAnswer(typer.selfType(identifier));
        if (SwiftTyper::isGenericParameter(name, identifier)) return std::nullopt;
        return typeAnswer(typer.lookupType(name, SwiftTyper::scopes(identifier), {typer.base()}));
    }
    // A bare lowercase name is read as a member of the enclosing type with an implied `self`;
    // without an enclosing type there is no answer.
    const std::vector<TypeRef> owners = typer.selfType(identifier);
    if (owners.empty()) return std::nullopt;
    std::set<SymbolKind> kinds;
    if (parentType == "call_expression") {
        const std::vector<SyntaxNode> named = parent.namedChildren();
        if (!named.empty() && named.front() == identifier) kinds = SwiftTyper::callableKinds();
    }
    // A bare name, unlike `value.name`, may have nothing to do with the type, a global function
    // for instance, so it is answered only when such a member exists.
    if (DefinitionEngine::members(name, owners, typer.world(), kinds, false, false).empty()) return std::nullopt;
    return Resolution{Resolution::Member{typer.narrowOwners(name, owners, kinds), name, kinds}};
}

}  // namespace

FileFacts SwiftReferences::facts(const SyntaxTree& tree, std::string_view path) const {
    return SwiftFacts::of(tree, path);
}

std::optional<Resolution> SwiftReferences::resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                                   const SymbolWorld& world) const {
    const auto at = static_cast<std::int64_t>(offset);
    std::optional<SyntaxNode> node = tree.node(at);
    if (!node) return std::nullopt;
    // At a name's first byte the tree may answer an enclosing node. For `foo` starting at byte 10,
    // byte 11 lies inside the name, and the node found there is taken if it starts at 10. An
    // offset in the middle of a name keeps the first node.
    if (node->startByte() != at || !node->namedChildren().empty()) {
        const std::optional<SyntaxNode> next = tree.node(at + 1);
        if (next && next->startByte() == at) node = next;
    }
    // A one-character name at the start of an expression is found neither
    // at its own start (the empty range there answers the enclosing
    // expression) nor one byte later; the named children that cover the
    // offset lead down to it.
    node = SyntaxWalk::innermostNamed(*node, at);
    const std::optional<SyntaxNode> parent = node->parent();
    if (!parent) return std::nullopt;
    const SwiftTyper typer(SS::moduleKey(path), importsOf(tree), world);
    if (node->type() == "simple_identifier") return resolveIdentifier(typer, *node, *parent);
    if (node->type() == "type_identifier") return resolveTypeIdentifier(typer, *node, *parent);
    return std::nullopt;
}

}  // namespace tolvan
