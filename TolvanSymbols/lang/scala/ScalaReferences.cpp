/*
 * Answers what the Scala identifier at an offset refers to, and gathers a file's facts. resolve
 * narrows the offset to the innermost named node, builds a ScalaTyper over the tree and branches
 * on the node kind: type names go through type paths, other names through imports, selections,
 * members in scope and types. The facts call leaves the file scope in the tree's memo, where a
 * ScalaTyper built later on the same tree picks it up. Declared names, local values and names
 * without a match give an empty optional.
 */
#include "TolvanSymbols/lang/scala/ScalaReferences.h"

#include <algorithm>
#include <cctype>

#include "TolvanSymbols/lang/scala/ScalaBuildFolders.h"
#include "TolvanSymbols/lang/scala/ScalaExpressions.h"
#include "TolvanSymbols/lang/scala/ScalaFacts.h"
#include "TolvanSymbols/lang/scala/ScalaLocals.h"
#include "TolvanSymbols/lang/scala/ScalaNames.h"
#include "TolvanSymbols/lang/scala/ScalaScope.h"
#include "TolvanSymbols/lang/scala/ScalaTyper.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

namespace SN = ScalaNames;

// The lists arrive in order of preference, so the front entry is the answer and the rest are
// dropped.
std::optional<Resolution> firstType(const std::vector<TypeRef>& candidates) {
    if (candidates.empty()) return std::nullopt;
    return Resolution{Resolution::Type{candidates.front()}};
}

// Types the receiver first. The written text is read as a package path just when the receiver has
// no type and its first segment is not visible as a value or type.
std::optional<Resolution> resolveSelection(const SyntaxNode& node, const SyntaxNode& selection,
                                           const SyntaxNode& receiver, ScalaTyper& typer) {
    const std::string name = node.text();
    // The search starts in the supertypes of the innermost enclosing type, so an override declared
    // in that type itself does not answer for super.name.
    if (receiver.type() == "identifier" && receiver.text() == "super") {
        const std::vector<SyntaxNode> enclosing = ScalaScope::enclosingTypes(node);
        if (enclosing.empty()) return std::nullopt;
        const std::vector<TypeRef> self = typer.selfType(enclosing.front());
        if (self.empty()) return std::nullopt;
        return typer.resolveMember(name, self, true);
    }
    ScalaExpressions expressions(typer);
    const std::vector<TypeRef> receivers = expressions.typeOf(receiver, 0);
    if (!receivers.empty()) {
        if (auto member = typer.resolveMember(name, receivers, false)) return member;
        // Not a member: a type or object nested in the receiver's type.
        for (const TypeRef& r : receivers) {
            const auto [build, key] = SN::splitModule(r.module.value_or(""));
            if (auto found = firstType(typer.variants(name, SN::nestedKey(key, r.name), build, false))) return found;
        }
        // A typed receiver settles the matter. Falling through would let a package path that is
        // spelled alike answer for a missing member.
        return std::nullopt;
    }
    const std::optional<std::string> dotted = SN::dottedName(selection);
    if (!dotted) return std::nullopt;
    const std::vector<std::string> parts = SN::splitDots(*dotted);
    const std::string& first = parts.front();
    // In a.b.C, a local, member or type named a shadows a package a, so the path must not be read
    // as a qualified name.
    if (ScalaLocals::local(first, node) || typer.resolveBareName(first, node) ||
        !typer.types(first, node, true).empty())
        return std::nullopt;
    return firstType(typer.qualifiedTypes(parts, typer.scope().build, false));
}

}  // namespace

FileFacts ScalaReferences::facts(const SyntaxTree& tree, std::string_view path) const {
    const std::string build = ScalaBuildFolders::shared().buildFolder(path, tree.projectRoot);
    // The memo key and the stored type must match what the ScalaTyper constructor looks up;
    // otherwise it would build the scope a second time.
    ScalaScope scope = ScalaScope::of(tree, path, build);
    // Facts always rebuild the scope; later resolves on this tree reuse it.
    const_cast<SyntaxTree&>(tree).memo()["scala.scope"] = scope;
    return ScalaFacts::of(tree, path, scope);
}

std::optional<Resolution> ScalaReferences::resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                                   const SymbolWorld& world) const {
    const auto at = static_cast<std::int64_t>(offset);
    std::optional<SyntaxNode> node = tree.node(at);
    if (!node) return std::nullopt;
    node = SyntaxWalk::innermostNamed(*node, at);
    const std::optional<SyntaxNode> parent = node->parent();
    if (!parent) return std::nullopt;
    ScalaTyper typer(tree, std::string(path), world);
    if (node->type() == "type_identifier") return resolveTypeIdentifier(*node, *parent, typer);
    if (node->type() == "identifier") return resolveIdentifier(*node, *parent, typer);
    return std::nullopt;
}

std::optional<Resolution> ScalaReferences::resolveTypeIdentifier(const SyntaxNode& node, const SyntaxNode& parent,
                                                                 ScalaTyper& typer) {
    if (parent.type() == "type_definition" && node.fieldName() == "name") return std::nullopt;
    const ScalaContext context = ScalaScope::enclosing(node, typer.tree());
    const std::string text = node.text();
    // A type parameter hides outer types of the same name and has no declaration of its own to
    // point to.
    if (context.typeParams.contains(text)) return std::nullopt;
    std::string name = text;
    if (parent.type() == "stable_type_identifier") {
        // Any segment of a path such as a.b.C is looked up by the whole path, since the segment
        // alone would be searched for in the wrong place.
        const std::optional<std::string> whole = SN::typeName(parent);
        if (!whole) return std::nullopt;
        name = *whole;
    } else if (parent.type() == "projected_type" && node.fieldName() == "selector") {
        // Outer#Inner is looked up by its whole name; the selector's own text serves when that
        // name cannot be read.
        name = SN::typeName(parent).value_or(text);
    }
    return firstType(typer.resolveTypePath(name, context.owners, typer.scopeFor(context), false));
}

std::optional<Resolution> ScalaReferences::resolveIdentifier(const SyntaxNode& node, const SyntaxNode& parent,
                                                             ScalaTyper& typer) {
    const std::string name = node.text();
    if (name == "this" || name == "super") return std::nullopt;
    const std::string& parentType = parent.type();
    if (parentType == "import_declaration" || parentType == "namespace_selectors" ||
        parentType == "arrow_renamed_identifier" || parentType == "as_renamed_identifier")
        return typer.resolveImport(node, parent);
    if (SN::isDeclarationName(node, parent)) return std::nullopt;
    if (parentType == "stable_identifier") {
        // A path may be written with blanks or line breaks around its dots. Left in, they would
        // become part of the segments and match no declaration.
        std::string text = parent.text();
        text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
                   text.end());
        return firstType(typer.qualifiedTypes(SN::splitDots(text), typer.scope().build, true));
    }
    if (parentType == "field_expression" && node.fieldName() == "field")
        if (const auto receiver = parent.child("value")) return resolveSelection(node, parent, *receiver, typer);
    if (parentType == "named_tuple_type" || parentType == "named_type_argument") return std::nullopt;
    const std::optional<ScalaLocal> bound = ScalaLocals::local(name, node);
    if (!bound) {
        if (auto bare = typer.resolveBareName(name, node)) return std::move(bare->resolution);
        return firstType(typer.types(name, node, false));
    }
    // A local type still goes through the type lookup. A local value answers nothing, which keeps
    // an outer member or type of the same name from being picked.
    if (bound->isType) return firstType(typer.types(name, node, false));
    return std::nullopt;
}

}  // namespace tolvan
