/*
 * Works out which classes a PHP expression can be from the source alone; an empty list of type
 * references means nothing is known. An expression is typed by its node kind, which leads to
 * members, looked up through the definition engine, or to variables, looked up in parameters,
 * docblocks, guards and the assignments before the use. These lookups type the expressions they
 * find in turn, with a growing depth whose limit bounds long chains. A second mode, `elements`,
 * asks for the element types of a list instead, so that a foreach variable gets the class of what
 * it walks.
 */
#include "TolvanSymbols/lang/php/PHPTyper.h"

#include <algorithm>
#include <functional>

#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/lang/php/PHPNames.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"

namespace tolvan {
namespace {

std::string firstNamedText(const SyntaxNode& node) {
    const std::vector<SyntaxNode> children = node.namedChildren();
    return children.empty() ? "" : children.front().text();
}

// `name` is given without the `$`, since it is compared with the first named child of the variable
// node.
bool namesVariable(const std::optional<SyntaxNode>& variable, std::string_view name) {
    if (!variable) return false;
    const std::vector<SyntaxNode> children = variable->namedChildren();
    return !children.empty() && children.front().text() == name;
}

// Whether a statement always leaves the block it stands in.
bool leavesBlock(const SyntaxNode& statement) {
    // Only the last statement of a block is looked at, one level deep: a block that ends in an if
    // counts as not leaving, even if both branches return. That errs towards leaving a variable
    // untyped.
    std::optional<SyntaxNode> last = statement;
    if (statement.type() == "compound_statement") {
        const std::vector<SyntaxNode> inner = statement.namedChildren();
        if (inner.empty()) return false;
        last = inner.back();
    }
    const std::string& type = last->type();
    if (type == "return_statement" || type == "continue_statement" || type == "break_statement") return true;
    if (type != "expression_statement") return false;
    const std::vector<SyntaxNode> inner = last->namedChildren();
    if (inner.empty()) return false;
    const SyntaxNode& expression = inner.front();
    if (expression.type() == "throw_expression" || expression.type() == "exit_statement") return true;
    const auto function = expression.type() == "function_call_expression" ? expression.child("function") : std::nullopt;
    const std::string called = function ? lowercased(function->text()) : "";
    return called == "exit" || called == "die";
}

// Strips nested parentheses, so `((x))` gives x. A pair with anything but one named child gives
// none, as no single expression is left.
std::optional<SyntaxNode> unparenthesized(std::optional<SyntaxNode> node) {
    while (node && node->type() == "parenthesized_expression") {
        const std::vector<SyntaxNode> inner = node->namedChildren();
        if (inner.size() != 1) return std::nullopt;
        node = inner.front();
    }
    return node;
}

// The class `<left> instanceof T` tests where `tests(left)` holds, also as
// one side of an `&&` when `inConjunction`.
std::optional<SyntaxNode> instanceofClass(const std::optional<SyntaxNode>& expression,
                                          const std::function<bool(const SyntaxNode&)>& tests, bool inConjunction) {
    const auto test = unparenthesized(expression);
    if (!test || test->type() != "binary_expression") return std::nullopt;
    const auto left = test->child("left");
    const auto right = test->child("right");
    const auto op = test->child("operator");
    if (!left || !right || !op) return std::nullopt;
    const std::string operation = lowercased(op->text());
    // Both sides of an `&&` hold where the whole does, so either may carry the test, the left one
    // winning. An `||` falls through to the instanceof check and gives none, because neither side
    // is certain.
    if (inConjunction && (operation == "&&" || operation == "and")) {
        if (auto found = instanceofClass(left, tests, true)) return found;
        return instanceofClass(right, tests, true);
    }
    if (operation != "instanceof" || !tests(*left)) return std::nullopt;
    if (right->type() != "name" && right->type() != "qualified_name") return std::nullopt;
    return right;
}

// The class `$name instanceof T` tests, also as one side of an `&&`.
std::optional<SyntaxNode> testedClass(const std::optional<SyntaxNode>& expression, std::string_view name,
                                      bool inConjunction) {
    return instanceofClass(
        expression,
        [name](const SyntaxNode& left) {
            return left.type() == "variable_name" && namesVariable(std::optional<SyntaxNode>(left), name);
        },
        inConjunction);
}

// The class `$this->prop instanceof T` tests (the property read written as
// `access` is), also as one side of an `&&`.
std::optional<SyntaxNode> testedAccessClass(const std::optional<SyntaxNode>& expression, const std::string& access) {
    // The two reads are matched by their text, so the same property spelled with other spacing
    // isn't recognised.
    return instanceofClass(
        expression,
        [&access](const SyntaxNode& left) {
            const std::string& kind = left.type();
            return (kind == "member_access_expression" || kind == "nullsafe_member_access_expression") &&
                   left.text() == access;
        },
        true);
}

// Inside the body of `if ($this->prop instanceof T)` the property read is a
// T, whatever the property is declared as.
std::optional<SyntaxNode> narrowedAccess(const SyntaxNode& access) {
    const std::string text = access.text();
    // Goes from the inside out, so the nearest test that fits wins. It stops at the function that
    // holds the access, since a test around a closure is made before the closure runs.
    for (const SyntaxNode& a : SyntaxWalk::ancestors(access)) {
        if (PHPNaming::isFunctionNode(a.type())) return std::nullopt;
        if (a.type() != "if_statement") continue;
        const auto body = a.child("body");
        // The test holds in the body alone; an access in the condition or the else branch goes on
        // to the next if outwards.
        if (!body || access.startByte() < body->startByte() || access.startByte() >= body->endByte()) continue;
        if (auto tested = testedAccessClass(a.child("condition"), text)) return tested;
    }
    return std::nullopt;
}

// The class an `if (!$name instanceof T) { return; }` (also written
// `!($name instanceof T)`) leaves the variable after it: none when the if
// has another branch or its body can end without leaving.
std::optional<SyntaxNode> negatedInstanceofClass(const SyntaxNode& ifStatement, std::string_view name) {
    // With another branch, the code after the if can be reached by way of it, so the guard proves
    // nothing there.
    if (ifStatement.firstChild("else_clause") || ifStatement.firstChild("else_if_clause")) return std::nullopt;
    const auto body = ifStatement.child("body");
    const auto condition = unparenthesized(ifStatement.child("condition"));
    if (!body || !condition || !leavesBlock(*body)) return std::nullopt;
    // instanceof binds tighter than `!`, so both `!$x instanceof T` and `!($x instanceof T)` are a
    // unary node over the test. The text check drops other unary operators such as `-`.
    if (condition->type() != "unary_op_expression" || condition->text().front() != '!') return std::nullopt;
    const std::vector<SyntaxNode> operand = condition->namedChildren();
    if (operand.size() != 1) return std::nullopt;
    return testedClass(operand.front(), name, false);
}

// Whether the statement right after a comment assigns `$name`: a `/** @var T */`
// that names no variable types the one assigned below it.
bool assignsRightAfter(const SyntaxNode& comment, std::string_view name) {
    const auto next = comment.nextNamedSibling();
    if (!next || next->type() != "expression_statement") return false;
    const std::vector<SyntaxNode> inner = next->namedChildren();
    if (inner.empty() || inner.front().type() != "assignment_expression") return false;
    const auto left = inner.front().child("left");
    return left && left->type() == "variable_name" && namesVariable(left, name);
}

}  // namespace

// Collects the declared types of a member over all receivers, each type once, in the order found.
// For a member kept as Foo and Bar[], a plain request gives Foo and an `elements` request gives
// Bar.
std::vector<TypeRef> PHPTyper::memberTypes(const std::string& name, const std::vector<TypeRef>& receivers,
                                           SymbolKind kind, bool elements) const {
    std::vector<TypeRef> out;
    for (const auto& [declared, member] : DefinitionEngine::members(name, receivers, world_, {kind}, false, true))
        for (const TypeRef& t : member.type) {
            // A list type names no class; only a foreach over it binds its elements.
            const std::optional<TypeRef> element = PHPNaming::elementOf(t);
            if (elements != element.has_value()) continue;
            const TypeRef& kept = element ? *element : t;
            if (std::find(out.begin(), out.end(), kept) == out.end()) out.push_back(kept);
        }
    return out;
}

// Splits `$a->b`, `$a->b()`, `A::b()`, `A::$b` and `A::B` into the receiver's types, the member's
// kind and, through `member`, its name. `member` is set only when there is a result. Other
// expressions and untyped receivers give none.
std::optional<std::pair<std::vector<TypeRef>, SymbolKind>> PHPTyper::accessed(const SyntaxNode& e, std::string& member,
                                                                              int depth) const {
    const std::string& type = e.type();
    if (type == "member_access_expression" || type == "nullsafe_member_access_expression" ||
        type == "member_call_expression" || type == "nullsafe_member_call_expression") {
        const auto object = e.child("object");
        const auto name = e.child("name");
        if (!object || !name || name->type() != "name") return std::nullopt;
        std::vector<TypeRef> receivers = this->type(*object, depth + 1);
        if (receivers.empty()) return std::nullopt;
        member = name->text();
        return std::pair{std::move(receivers),
                         type.find("call") != std::string::npos ? SymbolKind::Method : SymbolKind::Property};
    }
    if (type == "scoped_call_expression" || type == "scoped_property_access_expression" ||
        type == "class_constant_access_expression") {
        const std::vector<SyntaxNode> children = e.namedChildren();
        std::optional<SyntaxNode> scope = e.child("scope");
        std::optional<SyntaxNode> name = e.child("name");
        // Where the node has no such fields, the first and last named children serve as scope and
        // name.
        if (!scope && !children.empty()) scope = children.front();
        if (!name && !children.empty()) name = children.back();
        if (!scope || !name) return std::nullopt;
        // In `A::$b` the name is itself a variable node, while the property is looked up without
        // the `$`.
        if (name->type() == "variable_name") {
            const std::vector<SyntaxNode> inner = name->namedChildren();
            if (inner.empty()) return std::nullopt;
            name = inner.front();
        }
        if (*name == *scope) return std::nullopt;
        std::vector<TypeRef> receivers = PHPNaming::typeRefs(scope->text(), *scope, names_, false);
        if (receivers.empty()) return std::nullopt;
        member = name->text();
        const SymbolKind kind = type == "scoped_call_expression"              ? SymbolKind::Method
                                : type == "scoped_property_access_expression" ? SymbolKind::Property
                                                                              : SymbolKind::Constant;
        return std::pair{std::move(receivers), kind};
    }
    return std::nullopt;
}

// Types an expression by its node kind. The order matters: an instanceof test around a property
// read comes before the property's declared type. Past the depth limit the answer is empty, so a
// long chain such as `$b = $a; $c = $b;` and so on, one level per step, comes to an end.
std::vector<TypeRef> PHPTyper::type(const SyntaxNode& e, int depth) const {
    if (depth > kMaxDepth) return {};
    const std::string& type = e.type();
    if (type == "variable_name") {
        const std::string v = firstNamedText(e);
        if (v == "this") {
            if (const auto enclosing = PHPNaming::enclosingClass(e, names_)) return {enclosing->second};
            return {};
        }
        return variableType(v, e.startByte(), e, depth);
    }
    if (type == "member_access_expression" || type == "nullsafe_member_access_expression")
        if (const auto narrowed = narrowedAccess(e))
            return PHPNaming::typeRefs(narrowed->text(), *narrowed, names_, false);
    std::string member;
    if (const auto access = accessed(e, member, depth)) {
        std::vector<TypeRef> found = memberTypes(member, access->first, access->second);
        const bool isMemberCall = type == "member_call_expression" || type == "nullsafe_member_call_expression";
        // A declared return type wins. Just when `get` has none, a class constant passed to it is
        // taken as the result, so `$container->get(Foo::class)` is a Foo; the receiver still has
        // to have a type.
        if (found.empty() && isMemberCall && lowercased(member) == "get")
            if (auto container = containerGetType(e)) return std::move(*container);
        return found;
    }
    if (type == "object_creation_expression") {
        for (const SyntaxNode& c : e.namedChildren())
            if (c.type() == "name" || c.type() == "qualified_name" || c.type() == "relative_scope")
                return PHPNaming::typeRefs(c.text(), c, names_, false);
        return {};
    }
    if (type == "parenthesized_expression" || type == "clone_expression") {
        const std::vector<SyntaxNode> children = e.namedChildren();
        if (children.empty()) return {};
        return this->type(children.front(), depth + 1);
    }
    if (type == "assignment_expression") {
        const auto right = e.child("right");
        if (!right) return {};
        return this->type(*right, depth + 1);
    }
    // `$a ?? $b`, `$a ?: $b` and `$c ? $a : $b` are either side, the first
    // one's classes first (a lazily built value: `$this->built ?? $this->build()`).
    std::optional<SyntaxNode> first;
    std::optional<SyntaxNode> second;
    if (type == "binary_expression") {
        const auto op = e.child("operator");
        if (!op || op->text() != "??") return {};
        first = e.child("left");
        second = e.child("right");
    } else if (type == "conditional_expression") {
        first = e.child("body");
        // `$a ?: $b` has no middle part, so its condition is the first side.
        if (!first) first = e.child("condition");
        second = e.child("alternative");
    }
    if (!first || !second) return {};
    std::vector<TypeRef> either = this->type(*first, depth + 1);
    for (TypeRef& t : this->type(*second, depth + 1))
        if (std::find(either.begin(), either.end(), t) == either.end()) either.push_back(std::move(t));
    return either;
}

// The counterpart of the typing above for lists: what a foreach over the expression yields. It
// covers variables, members, parentheses and assignments; any other expression, a ternary
// included, gives none.
std::vector<TypeRef> PHPTyper::elementTypes(const SyntaxNode& e, int depth) const {
    if (depth > kMaxDepth) return {};
    const std::string& type = e.type();
    if (type == "variable_name") {
        const std::string v = firstNamedText(e);
        if (v == "this") return {};
        return variableType(v, e.startByte(), e, depth, true);
    }
    std::string member;
    if (const auto access = accessed(e, member, depth)) return memberTypes(member, access->first, access->second, true);
    if (type == "parenthesized_expression") {
        const std::vector<SyntaxNode> children = e.namedChildren();
        if (children.empty()) return {};
        return elementTypes(children.front(), depth + 1);
    }
    if (type == "assignment_expression") {
        const auto right = e.child("right");
        if (!right) return {};
        return elementTypes(*right, depth + 1);
    }
    return {};
}

// Looks in the nearest function for a parameter, then for assignments before the use, and moves
// outwards only from an arrow function or a closure that takes the variable in. Outside any
// function the whole program is the scope.
std::vector<TypeRef> PHPTyper::variableType(std::string_view name, std::int64_t offset, const SyntaxNode& node,
                                            int depth, bool elements) const {
    // Each round moves out to the enclosing function, so closures nested as
    // deep as the source likes cost no stack.
    std::int64_t at = offset;
    SyntaxNode from = node;
    int level = depth;
    for (;;) {
        std::optional<SyntaxNode> function =
            from.ancestor([](const SyntaxNode& n) { return PHPNaming::isFunctionNode(n.type()); });
        if (!function) {
            const auto program = from.type() == "program"
                                     ? std::optional<SyntaxNode>(from)
                                     : from.ancestor([](const SyntaxNode& n) { return n.type() == "program"; });
            return assignedType(name, at, program, level, elements);
        }
        if (const auto parameters = function->child("parameters")) {
            for (const SyntaxNode& p : parameters->namedChildren()) {
                if (p.type() != "simple_parameter" && p.type() != "property_promotion_parameter" &&
                    p.type() != "variadic_parameter")
                    continue;
                if (!namesVariable(p.child("name"), name)) continue;
                // Inside the function a variadic parameter is an array, not a value of its
                // declared type.
                if (p.type() == "variadic_parameter") return {};
                // A native type can say array but not of what, so for elements the `@param` tag is
                // the source. The tag also serves a plain request whose native type gives no
                // class.
                std::vector<TypeRef> declared =
                    elements ? std::vector<TypeRef>{} : PHPNaming::typeRefs(p.child("type"), names_);
                if (declared.empty())
                    if (const auto doc = PHPNaming::docComment(*function))
                        declared = PHPNaming::docTypes(*doc, "@param", std::string(name), *function, names_, elements);
                // What the body assigns or a guard leaves before the site
                // types the parameter from there on.
                const auto body = function->child("body");
                std::vector<TypeRef> assigned = assignedType(name, at, body ? body : function, level, elements);
                return assigned.empty() ? declared : assigned;
            }
        }
        const auto body = function->child("body");
        std::vector<TypeRef> assigned = assignedType(name, at, body ? body : function, level, elements);
        if (!assigned.empty()) return assigned;
        if (function->type() == "arrow_function") {
            // An arrow function sees its surroundings as they were where it starts.
        } else if (function->type() == "anonymous_function") {
            // A closure sees an outer variable only through its use clause; without it the search
            // ends.
            bool taken = false;
            for (const SyntaxNode& c : function->namedChildren())
                if (c.type() == "anonymous_function_use_clause" &&
                    c.text().find("$" + std::string(name)) != std::string::npos)
                    taken = true;
            if (!taken) return {};
        } else {
            return {};
        }
        // The next round asks for the variable as it was where this function starts, so an
        // assignment further down doesn't count. `level` carries the hops into the depth limit.
        at = function->startByte();
        from = *function;
        ++level;
    }
}

// Finds what last gave the variable its value before `offset`. The walk goes in source order and
// each match replaces the one kept, so the latest wins; branches aren't weighed, and an assignment
// inside an earlier if counts like any other. The kept node is typed after the walk, so values
// that are replaced cost nothing.
std::vector<TypeRef> PHPTyper::assignedType(std::string_view name, std::int64_t offset,
                                            const std::optional<SyntaxNode>& scope, int depth, bool elements) const {
    if (!scope) return {};
    std::optional<SyntaxNode> right;
    bool fromList = false;      // the kept right side is a list a foreach walks
    bool guardedRight = false;  // the kept right side is the class a guard names
    std::vector<TypeRef> commented;
    std::optional<std::vector<TypeRef>> caught;
    std::vector<SyntaxNode> stack{*scope};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        if (n.startByte() >= offset) continue;
        const std::string& type = n.type();
        if (!(n == *scope) && PHPNaming::isFunctionNode(type)) continue;  // closures keep their own variables
        if (type == "assignment_expression") {
            const auto left = n.child("left");
            const auto value = n.child("right");
            // The value must end before the use: in `$x = $x->next()` the inner `$x` gets its type
            // from an earlier assignment, not from this one, which would ask for itself.
            if (left && left->type() == "variable_name" && namesVariable(left, name) && value &&
                value->endByte() <= offset) {
                right = value;
                fromList = false;
                guardedRight = false;
            }
        } else if (type == "foreach_statement") {
            // foreach ($list as $value) and foreach ($list as $key => $value)
            const std::vector<SyntaxNode> parts = n.namedChildren();
            // The list must end before the use, so a variable read in the list itself isn't typed
            // by this loop.
            if (parts.size() >= 2 && parts[0].endByte() <= offset) {
                std::optional<SyntaxNode> value = parts[1];
                // In `$key => $value` the last child is the value, and `&$value` wraps its
                // variable once more, so both layers are peeled off in this order.
                if (value->type() == "pair") {
                    const std::vector<SyntaxNode> pair = value->namedChildren();
                    value = pair.empty() ? std::nullopt : std::optional<SyntaxNode>(pair.back());
                }
                if (value && value->type() == "by_ref") {
                    const std::vector<SyntaxNode> inner = value->namedChildren();
                    value = inner.empty() ? std::nullopt : std::optional<SyntaxNode>(inner.front());
                }
                if (value && value->type() == "variable_name" && namesVariable(value, name)) {
                    right = parts[0];
                    fromList = true;
                    guardedRight = false;
                }
            }
        } else if (type == "comment") {
            const std::string text = n.text();
            std::vector<TypeRef> found;
            // A comment that names the variable counts wherever it stands before the use; one
            // without the name counts only directly above an assignment to it. A comment that
            // yields no types leaves an earlier one in force.
            if (text.find("$" + std::string(name)) != std::string::npos)
                found = PHPNaming::docTypes(text, "@var", std::string(name), n, names_, elements);
            else if (assignsRightAfter(n, name))
                found = PHPNaming::docTypes(text, "@var", std::nullopt, n, names_, elements);
            if (!found.empty()) commented = std::move(found);
        } else if (type == "catch_clause") {
            // The caught type is kept apart, as a fallback for when no assignment or guard is
            // found.
            if (namesVariable(n.child("name"), name)) caught = PHPNaming::typeRefs(n.child("type"), names_);
        } else if (type == "if_statement" && n.endByte() > offset) {
            // Inside the body of `if ($name instanceof T)` the variable is a T.
            const auto body = n.child("body");
            // The if is met before the statements of its body, so an assignment inside the body
            // still replaces the class tested here.
            if (const auto tested = testedClass(n.child("condition"), name, true);
                tested && body && body->startByte() <= offset && offset < body->endByte()) {
                right = *tested;
                fromList = false;
                guardedRight = true;
            }
        } else if (type == "if_statement" && n.endByte() <= offset) {
            // A guard that leaves its block unless the variable is of a class
            // types it after the guard, for what follows in that block.
            const auto block = n.parent();
            // After `if (!$x instanceof T) { return; }` the variable is a T up to the end of the
            // block that holds the if, and no further.
            if (const auto guarded = negatedInstanceofClass(n, name);
                guarded && block && block->startByte() <= offset && offset < block->endByte()) {
                right = *guarded;
                fromList = false;
                guardedRight = true;
            }
        }
        n.pushNamedChildrenFirstOnTop(stack);
    }
    // A `@var` comment outranks every assignment and guard, also those after it.
    if (!commented.empty()) return commented;
    if (!right) return elements ? std::vector<TypeRef>{} : caught.value_or(std::vector<TypeRef>{});
    if (guardedRight)
        return elements ? std::vector<TypeRef>{} : PHPNaming::typeRefs(right->text(), *right, names_, false);
    // The variable holds one element of the list, so a plain request wants the element types;
    // elements of an element aren't known.
    if (fromList) return elements ? std::vector<TypeRef>{} : elementTypes(*right, depth + 1);
    return elements ? elementTypes(*right, depth + 1) : type(*right, depth + 1);
}

// Reads the class from `get(Foo::class)`. An answer is never an empty list: whatever doesn't fit
// the shape, or names no class, gives none.
std::optional<std::vector<TypeRef>> PHPTyper::containerGetType(const SyntaxNode& call) const {
    const auto arguments = call.child("arguments");
    if (!arguments) return std::nullopt;
    const auto argument = arguments->firstChild("argument");
    if (!argument) return std::nullopt;
    const std::vector<SyntaxNode> parts = argument->namedChildren();
    // Only the first argument counts. Its last child is the value, also when a name is written
    // before it, as in `get(id: Foo::class)`.
    if (parts.empty() || parts.back().type() != "class_constant_access_expression") return std::nullopt;
    const std::vector<SyntaxNode> access = parts.back().namedChildren();
    if (access.empty() || lowercased(access.back().text()) != "class") return std::nullopt;
    std::vector<TypeRef> found = PHPNaming::typeRefs(access.front().text(), access.front(), names_, false);
    if (found.empty()) return std::nullopt;
    return found;
}

}  // namespace tolvan
