/*
 * Finds the line that declares a property of a local value by walking the syntax tree from the
 * property's name; nothing is kept between calls. declarationLine resolves the object's name to
 * its binding, then tries a doc comment, the function whose call initialises it, or the first
 * assignment in its block, and treats a name without a binding as a possible local function.
 * ownThisLine instead climbs to the function that owns a `this` and searches its body. The order
 * of the checks decides which declaration wins, and a tree shape that does not fit gives none.
 */
#include "TolvanSymbols/lang/typescript/JSLocalMembers.h"

#include <string>
#include <utility>
#include <vector>

#include "TolvanSymbols/lang/typescript/JSDocTypes.h"
#include "TolvanSymbols/lang/typescript/TSFacts.h"
#include "TolvanSymbols/lang/typescript/TSNames.h"
#include "TolvanSymbols/lang/typescript/TSTyper.h"

namespace tolvan::JSLocalMembers {
namespace {

// Tells where a search for assignments may start. A `lexical_declaration` is not accepted, so for
// `const o = {}` the climb from the literal passes the declarator and the declaration and stops at
// the block around them.
bool jsLocalIsScope(const std::string& type) {
    return type == "statement_block" || type == "program" || type == "switch_body" || type.ends_with("_statement");
}

// The function declaration named `name` in a block around `node` (seen in
// the whole block), with that block; the file's own level is left to its facts.
std::optional<std::pair<SyntaxNode, SyntaxNode>> jsLocalFunction(const std::string& name, const SyntaxNode& node) {
    // The climb goes outwards, so an inner function hides an outer one of the same name. A
    // `program` node is no `statement_block`, which is what keeps file-level functions out.
    for (std::optional<SyntaxNode> up = node.parent(); up; up = up->parent()) {
        if (up->type() != "statement_block") continue;
        for (const SyntaxNode& statement : up->namedChildren())
            if (statement.type() == "function_declaration")
                if (const auto n = statement.child("name"); n && n->text() == name)
                    return std::make_pair(statement, *up);
    }
    return std::nullopt;
}

// The first `object.member = ...` below `scope` in document order whose
// object is the binding `binding` names (none: a function declaration, so
// no local declaration may shadow the name there).
std::optional<SyntaxNode> jsLocalFirstAssignment(const SyntaxNode& scope, const std::string& object,
                                                 const std::string& member, const std::optional<SyntaxNode>& binding) {
    // Children are pushed so that the first is popped next, which makes this a walk in document
    // order; the first match is therefore the earliest in the text. An explicit stack also keeps
    // deep trees from using up the call stack.
    std::vector<SyntaxNode> stack{scope};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        if (n.type() == "assignment_expression")
            if (const auto left = n.child("left"); left && left->type() == "member_expression") {
                const auto target = left->child("object");
                const auto property = left->child("property");
                if (target && property && target->type() == "identifier" && target->text() == object &&
                    property->text() == member) {
                    // Equal spelling is not enough: the name is resolved again at the place of the
                    // assignment. If a nested function has its own `opts`, then `opts.cache = 1`
                    // in there resolves to another name node and is passed over.
                    const auto declared = TSTyper::declarations(object, target->startByte(), *target);
                    const bool same =
                        binding ? declared && !declared->empty() && declared->front().name == binding : !declared;
                    if (same) return property;
                }
            }
        // Nested functions are searched too, so an assignment made inside a closure can declare
        // the member.
        n.pushNamedChildrenFirstOnTop(stack);
    }
    return std::nullopt;
}

// The function a call names when this file declares it: a function of an
// enclosing block or of the file, or a method of the class whose `this`
// calls it.
std::optional<SyntaxNode> jsLocalCallee(const SyntaxNode& call) {
    const auto callee = call.child("function");
    if (!callee) return std::nullopt;
    if (callee->type() == "identifier") {
        const std::string name = callee->text();
        // A variable or parameter found for this name hides any function declaration further out,
        // so this test comes before both function lookups.
        if (TSTyper::declarations(name, callee->startByte(), *callee)) return std::nullopt;
        // Enclosing blocks are tried before the file level, matching how the language resolves the
        // name.
        if (const auto local = jsLocalFunction(name, *callee)) return local->first;
        std::optional<SyntaxNode> root = call;
        while (root->parent()) root = root->parent();
        for (const SyntaxNode& statement : root->namedChildren())
            if (statement.type() == "function_declaration")
                if (const auto n = statement.child("name"); n && n->text() == name) return statement;
        return std::nullopt;
    }
    if (callee->type() != "member_expression") return std::nullopt;
    const auto object = callee->child("object");
    const auto property = callee->child("property");
    if (!object || !property || object->type() != "this") return std::nullopt;
    // The nearest method decides. If it belongs to an object literal, its parent is no
    // `class_body` and the call stays unresolved.
    std::optional<SyntaxNode> method =
        call.ancestor([](const SyntaxNode& n) { return n.type() == "method_definition"; });
    const auto body = method ? method->parent() : std::nullopt;
    if (!body || body->type() != "class_body") return std::nullopt;
    for (const SyntaxNode& m : body->namedChildren())
        if (m.type() == "method_definition")
            if (const auto n = m.child("name"); n && n->text() == property->text()) return m;
    return std::nullopt;
}

// The key `member` of an object literal a function's own return statements give.
std::optional<SyntaxNode> jsLocalReturnedKey(const SyntaxNode& function, const std::string& member) {
    const auto body = function.child("body");
    if (!body) return std::nullopt;
    // Return values are tried in order, and one that is no object literal or lacks the key is
    // passed over. With `return null` followed by `return { short }`, the key `short` of the
    // second is found.
    for (const SyntaxNode& value : tsOwnReturnValues(*body)) {
        if (value.type() != "object") continue;
        for (const SyntaxNode& entry : value.namedChildren()) {
            // Three spellings of a key count: `{ short }`, `{ short: 1 }` and `{ short() {} }`.
            // Quotes are trimmed in the second, so `{ 'short': 1 }` matches as well.
            if (entry.type() == "shorthand_property_identifier" && entry.text() == member) return entry;
            if (entry.type() == "pair")
                if (const auto key = entry.child("key"); key && tsQuoteTrimmed(key->text()) == member) return key;
            if (entry.type() == "method_definition")
                if (const auto key = entry.child("name"); key && key->text() == member) return key;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> declarationLine(const SyntaxNode& node) {
    const auto parent = node.parent();
    if (!parent || parent->type() != "member_expression") return std::nullopt;
    const auto object = parent->child("object");
    if (!object || object->type() != "identifier") return std::nullopt;
    const std::string name = object->text();
    const std::string member = node.text();
    auto lineOf = [](const std::optional<SyntaxNode>& n) {
        return n ? std::optional<std::int64_t>(n->line()) : std::nullopt;
    };
    // Once a binding is found the answer comes from this branch alone; the local function lookup
    // below is for names without one.
    if (const auto declared = TSTyper::declarations(name, object->startByte(), *object)) {
        // A binding that has a type of its own gives none here, since its members belong to that
        // type.
        if (declared->empty() || !declared->front().name || declared->front().type) return std::nullopt;
        // A doc comment's object type literal declares the keys.
        if (const auto line = JSDocTypes::declaredKeyLine(*declared->front().name, member)) return line;
        const std::optional<SyntaxNode> value = declared->front().value;
        if (!value) return std::nullopt;
        // For `const r = f()` and the use `r.short`, the callee is `f` and the answer is the line
        // of `short` in the object that `f` returns.
        if (value->type() == "call_expression") {
            const auto callee = jsLocalCallee(*value);
            if (!callee) return std::nullopt;
            // What the function's doc comment says it returns comes first.
            if (JSDocTypes::returnTypeText(*callee)) return JSDocTypes::returnedKeyLine(*callee, member);
            return lineOf(jsLocalReturnedKey(*callee, member));
        }
        // Only a fresh object literal or function starts out with members of its own. With `const
        // o = other`, an assignment through `o` would add to a value made elsewhere.
        if (value->type() != "object" && value->type() != "function_expression" && value->type() != "arrow_function")
            return std::nullopt;
        // The statement's own block; the file's level is left to its facts.
        std::optional<SyntaxNode> scope = value->parent();
        while (scope && !jsLocalIsScope(scope->type())) scope = scope->parent();
        if (!scope || scope->type() == "program") return std::nullopt;
        // The binding's name node goes along so that a shadowing variable in an inner scope is not
        // mistaken for this one.
        return lineOf(jsLocalFirstAssignment(*scope, name, member, declared->front().name));
    }
    // The search covers the whole block, not just what follows the function, because a function
    // declaration can be used above its own place in the block.
    if (const auto local = jsLocalFunction(name, *object))
        return lineOf(jsLocalFirstAssignment(local->second, name, member, std::nullopt));
    return std::nullopt;
}

std::optional<std::int64_t> ownThisLine(const SyntaxNode& node) {
    const auto parent = node.parent();
    if (!parent || parent->type() != "member_expression") return std::nullopt;
    const auto object = parent->child("object");
    if (!object || object->type() != "this") return std::nullopt;
    // The function whose `this` it is: arrow functions have none of their own.
    std::optional<SyntaxNode> function = parent->parent();
    // Climbs past arrow functions to the first function with its own `this`. A method or a
    // function declaration also ends the climb and is then turned down by the next check.
    while (function && (!isTSFunctionNode(function->type()) || function->type() == "arrow_function"))
        function = function->parent();
    if (!function || (function->type() != "function_expression" && function->type() != "generator_function"))
        return std::nullopt;
    // Only a function given to an object's property; a prototype's belong to its class.
    const auto assignment = function->parent();
    if (!assignment || assignment->type() != "assignment_expression") return std::nullopt;
    const auto left = assignment->child("left");
    // The function must itself be the assigned value: in `res.send = wrap(function () {})` its
    // parent is the argument list, so no member is found.
    if (!left || left->type() != "member_expression" || !(*assignment->child("right") == *function))
        return std::nullopt;
    const auto owner = left->child("object");
    if (!owner || TSFacts::prototypeOwner(owner)) return std::nullopt;
    const auto body = function->child("body");
    if (!body) return std::nullopt;
    const std::string member = node.text();
    std::vector<SyntaxNode> stack{*body};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        if (n.type() == "assignment_expression")
            if (const auto target = n.child("left"); target && target->type() == "member_expression") {
                const auto self = target->child("object");
                const auto property = target->child("property");
                if (self && property && self->type() == "this" && property->text() == member) return property->line();
            }
        // A nested non-arrow function has another `this`, so its subtree is skipped; arrow
        // functions share the outer `this` and are searched.
        if (isTSFunctionNode(n.type()) && n.type() != "arrow_function" && !(n == *body)) continue;
        n.pushNamedChildrenFirstOnTop(stack);
    }
    return std::nullopt;
}

}  // namespace tolvan::JSLocalMembers
