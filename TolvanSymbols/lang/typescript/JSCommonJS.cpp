/*
 * Recognises, from the shape of the syntax tree around one name, whether that name takes part in a
 * CommonJS export, a read of the module's own exports or a read from a `require` call. exportSite
 * does most of the work: it finds the exports object the name belongs to, finds the exported
 * member if there is one, and then checks that the whole is the left side of an assignment
 * statement. The other functions each test one smaller shape. They share the helpers below and
 * keep no state between calls.
 */
#include "TolvanSymbols/lang/typescript/JSCommonJS.h"

#include "TolvanSymbols/lang/typescript/TSNames.h"
#include "TolvanSymbols/lang/typescript/TSTyper.h"

namespace tolvan::JSCommonJS {
namespace {

bool jsIsField(const SyntaxNode& node, std::string_view field) {
    const auto name = node.fieldName();
    return name && *name == field;
}

// `exports` or `module.exports`: the object a CommonJS module exports.
bool jsIsExportsObject(const SyntaxNode& node) {
    if (node.type() == "identifier") return node.text() == "exports";
    if (node.type() != "member_expression") return false;
    const auto object = node.child("object");
    const auto property = node.child("property");
    return object && property && object->type() == "identifier" && object->text() == "module" &&
           property->text() == "exports";
}

// Neither `module` nor `exports` is declared by the file itself.
bool jsIsFreeName(const SyntaxNode& node) {
    // Having an answer at all counts as declared, even if the list in it is empty.
    return !TSTyper::declarations(node.text(), node.startByte(), node).has_value();
}

// `{ a, b }`, or `{}`: nothing but names written once.
bool jsHasShorthandsOnly(const SyntaxNode& object) {
    // Comments between the names are allowed, but a `key: value` pair or a spread is not, since
    // such an entry is more than a name.
    for (const SyntaxNode& entry : object.namedChildren())
        if (entry.type() != "shorthand_property_identifier" && entry.type() != "comment") return false;
    return true;
}

}  // namespace

// In `module.exports.x = foo`, each of `module`, `exports` and `x` leads to the same site:
// `assigned` is `foo` and `self` is `x`.
std::optional<ExportSite> exportSite(const SyntaxNode& node) {
    const auto parent = node.parent();
    if (!parent) return std::nullopt;
    // The exports object the name belongs to, or is.
    std::optional<SyntaxNode> object;
    std::optional<SyntaxNode> named;  // the exported member, when one is named
    if (node.type() == "identifier" && node.text() == "exports") {
        object = node;
    } else if (node.type() == "identifier" && node.text() == "module" && parent->type() == "member_expression" &&
               jsIsField(node, "object") && jsIsExportsObject(*parent)) {
        object = parent;
    } else if (node.type() == "property_identifier" && parent->type() == "member_expression" &&
               jsIsField(node, "property")) {
        // The property is either `exports` itself in `module.exports`, or a member such as `x`
        // whose object is the exports object. Only the second case already knows the exported
        // member.
        if (jsIsExportsObject(*parent)) {
            object = parent;
        } else if (const auto holder = parent->child("object"); holder && jsIsExportsObject(*holder)) {
            object = holder;
            named = parent;
        }
    }
    if (!object) return std::nullopt;
    // The inner dereference relies on jsIsExportsObject, which accepts a member expression only if
    // it has an object.
    const SyntaxNode root = object->type() == "identifier" ? *object : *object->child("object");
    if (!jsIsFreeName(root)) return std::nullopt;
    if (!named) {
        // Starting from `exports` or `module`, the member is still unknown, so step outwards once:
        // the `exports` in `exports.x = 1` then stands for `x`.
        const auto up = object->parent();
        if (up && up->type() == "member_expression" && jsIsField(*object, "object")) named = up;
    }
    const SyntaxNode target = named ? *named : *object;
    const auto assignment = target.parent();
    // Rejects reads such as `y = exports.x`, and also `exports.a.b = 1` asked at `a`, where the
    // parent of `exports.a` is another member expression.
    if (!assignment || assignment->type() != "assignment_expression" || !jsIsField(target, "left")) return std::nullopt;
    // Only a statement of its own exports; `a = exports = {}` is a binding.
    const auto statement = assignment->parent();
    if (!statement || statement->type() != "expression_statement") return std::nullopt;
    const auto right = assignment->child("right");
    const SyntaxNode self = named ? *named->child("property") : node;
    if (right && right->type() == "identifier") return ExportSite{right, self};
    // Only `module.exports = { a, b }` counts here. A plain `exports = { a, b }` has an identifier
    // as its object and falls through to an ordinary site.
    if (!named && object->type() == "member_expression" && right && right->type() == "object" &&
        jsHasShorthandsOnly(*right))
        return ExportSite{std::nullopt, self, true};
    return ExportSite{std::nullopt, self};
}

// Tests only the member access, not how it is used, so the `x` of `exports.x = 1` passes as well.
// exportSite is what tells an assignment apart.
bool readsOwnExports(const SyntaxNode& node) {
    const auto parent = node.parent();
    if (node.type() != "property_identifier" || !parent || parent->type() != "member_expression" ||
        !jsIsField(node, "property"))
        return false;
    const auto object = parent->child("object");
    if (!object || !jsIsExportsObject(*object)) return false;
    return jsIsFreeName(object->type() == "identifier" ? *object : *object->child("object"));
}

// The member must be the called function itself; in `f(module.exports)` it is an argument, and the
// answer is false.
bool callsOwnExports(const SyntaxNode& node) {
    const auto member = node.parent();
    if (node.type() != "property_identifier" || node.text() != "exports" || !member ||
        member->type() != "member_expression" || !jsIsField(node, "property"))
        return false;
    const auto object = member->child("object");
    const auto call = member->parent();
    if (!object || object->type() != "identifier" || object->text() != "module" || !call ||
        call->type() != "call_expression")
        return false;
    const auto function = call->child("function");
    return function && *function == *member;
}

// For the `x` of `require('./m').x` this gives `./m`. A read through a variable holding the module
// gives none, because the object must be the call itself.
std::optional<std::string> requiredModuleOf(const SyntaxNode& node) {
    const auto parent = node.parent();
    if (node.type() != "property_identifier" || !parent || parent->type() != "member_expression" ||
        !jsIsField(node, "property"))
        return std::nullopt;
    const auto call = parent->child("object");
    if (!call || !TSTyper::isRequireCall(call)) return std::nullopt;
    const auto arguments = call->child("arguments");
    // Taking the first argument unchecked relies on isRequireCall accepting only calls that have
    // one.
    const std::vector<SyntaxNode> args = arguments->namedChildren();
    return tsQuoteTrimmed(args.front().text());
}

}  // namespace tolvan::JSCommonJS
