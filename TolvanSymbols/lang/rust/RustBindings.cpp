/*
 * Finds the binding by climbing from the reference through its ancestors and asking each scope
 * whether it binds the name. The nearest scope that does so wins, and the climb ends at the first
 * function. The helpers for let statements, parameters and conditions turn a matching pattern into
 * a `Local`, using `binds` for any occurrence and `unwraps` for the simple Some and Ok forms. An
 * Untyped result means that the name is bound but its type is not readable, which still stops the
 * search; an empty optional lets it go on outwards.
 */
#include "TolvanSymbols/lang/rust/RustBindings.h"

#include <vector>

#include "TolvanSymbols/lang/walks/SyntaxWalk.h"

namespace tolvan::RustBindings {
namespace {

Local rustTyped(const SyntaxNode& type) { return Local{Local::Kind::Typed, type}; }
Local rustValue(const SyntaxNode& value) { return Local{Local::Kind::Value, value}; }
Local rustUntyped() { return Local{Local::Kind::Untyped, std::nullopt}; }

// Without a pattern the line stays at its default of 0.
Local rustAt(Local local, const std::optional<SyntaxNode>& pattern, const std::string& name) {
    if (pattern) local.line = bindingLine(*pattern, name);
    return local;
}

// The plain name is tried first because only there do the written type and the value describe the
// name itself. In `let (a, b): (A, B) = f();` they describe the whole tuple, so `a` is bound but
// Untyped.
std::optional<Local> rustLetBinding(const SyntaxNode& let, const std::string& name) {
    const std::optional<SyntaxNode> pattern = let.child("pattern");
    if (!pattern) return std::nullopt;
    const std::optional<SyntaxNode> value = let.child("value");
    if (pattern->type() == "identifier" && pattern->text() == name) {
        if (const std::optional<SyntaxNode> type = let.child("type")) return rustAt(rustTyped(*type), pattern, name);
        if (value) return rustAt(rustValue(*value), pattern, name);
        return rustAt(rustUntyped(), pattern, name);
    }
    // The node kept is the whole initialiser, not what was unwrapped: for `let Some(x) = find()
    // else { ... }` it is `find()`, and the reader of the `Local` has to allow for the wrapper.
    if (unwraps(pattern, name) && value) return rustAt(rustValue(*value), pattern, name);
    if (binds(pattern, name)) return rustAt(rustUntyped(), pattern, name);
    return std::nullopt;
}

// A function or closure parameter; none when it does not bind the name.
std::optional<Local> rustParameterBinding(const SyntaxNode& parameter, const std::string& name) {
    const std::optional<SyntaxNode> pattern = parameter.child("pattern");
    if (pattern && pattern->type() == "identifier" && pattern->text() == name)
        if (const std::optional<SyntaxNode> type = parameter.child("type"))
            return rustAt(rustTyped(*type), pattern, name);
    if (binds(pattern, name)) return rustAt(rustUntyped(), pattern, name);
    return std::nullopt;
}

// A let condition may stand below other nodes of the condition, so the subtree is searched with a
// stack. As with let statements, the value is kept only for the Some and Ok forms; other patterns
// that bind the name give Untyped.
std::optional<Local> rustConditionBinding(const SyntaxNode& condition, const std::string& name) {
    std::optional<Local> found;
    std::vector<SyntaxNode> stack{condition};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        if (node.type() == "let_condition") {
            const std::optional<SyntaxNode> pattern = node.child("pattern");
            if (binds(pattern, name)) {
                const std::optional<SyntaxNode> value = node.child("value");
                found = rustAt(unwraps(pattern, name) && value ? rustValue(*value) : rustUntyped(), pattern, name);
                continue;
            }
        }
        if (found) continue;
        node.pushNamedChildren(stack);
    }
    return found;
}

}  // namespace

bool binds(const std::optional<SyntaxNode>& pattern, const std::string& name) {
    if (!pattern) return false;
    if (pattern->type() == "identifier") return pattern->text() == name;
    std::vector<SyntaxNode> stack{*pattern};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        if (node.type() == "identifier" && node.text() == name) {
            // Some of Some(x) stands under "type"; a path names no binding.
            const std::optional<SyntaxNode> parent = node.parent();
            const bool isPathPart = parent && parent->type() == "scoped_identifier";
            if (node.fieldName() != "type" && !isPathPart) return true;
        }
        // The parts of a path such as `Color::Red` are names of existing items, so nothing below
        // it can bind.
        if (node.type() == "scoped_identifier") continue;
        node.pushNamedChildren(stack);
    }
    return false;
}

bool unwraps(const std::optional<SyntaxNode>& pattern, const std::string& name) {
    if (!pattern || pattern->type() != "tuple_struct_pattern") return false;
    const std::optional<SyntaxNode> type = pattern->child("type");
    // The text is compared whole, so `Option::Some(x)` and `Err(x)` do not count as unwrapping.
    if (!type || (type->text() != "Some" && type->text() != "Ok")) return false;
    std::vector<SyntaxNode> others;
    // The constructor is itself among the named children and has to be left out before counting.
    // Exactly one other child must remain, since a single value cannot be matched to several
    // parts.
    for (const SyntaxNode& c : pattern->namedChildren())
        if (!(c == *type)) others.push_back(c);
    if (others.size() != 1) return false;
    std::optional<SyntaxNode> inner = others.front();
    // The name is the last child, after a possible `mut` marker. `Some(ref mut x)` is peeled from
    // the ref pattern to the mut pattern and then to `x`.
    while (inner && (inner->type() == "ref_pattern" || inner->type() == "mut_pattern")) {
        const std::vector<SyntaxNode> children = inner->namedChildren();
        if (children.empty()) break;
        inner = children.back();
    }
    return inner && inner->type() == "identifier" && inner->text() == name;
}

std::int64_t bindingLine(const SyntaxNode& pattern, const std::string& name) {
    std::vector<SyntaxNode> stack{pattern};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        if (node.type() == "identifier" && node.text() == name && node.fieldName() != "type") return node.line();
        if (node.type() == "scoped_identifier") continue;
        // The first child is put on top so that the walk follows source order. In `A(x) | B(x)`
        // the line reported is that of the first `x`.
        node.pushNamedChildrenFirstOnTop(stack);
    }
    return pattern.line();
}

std::optional<Local> local(const std::string& name, const SyntaxNode& reference) {
    const std::int64_t at = reference.startByte();
    const std::vector<SyntaxNode> chain = SyntaxWalk::ancestors(reference);
    SyntaxNode came = reference;
    for (const SyntaxNode& a : chain) {
        const std::string& type = a.type();
        if (type == "block") {
            std::optional<Local> found;
            for (const SyntaxNode& c : a.namedChildren()) {
                // A reference inside the statement's own initialiser sees the
                // binding before it.
                if (c.startByte() >= at || c.type() != "let_declaration" || at < c.endByte()) continue;
                // Later statements overwrite earlier ones, which is how shadowing works: after
                // `let x = a; let x = b;` a reference to `x` gets `b`.
                if (std::optional<Local> b = rustLetBinding(c, name)) found = std::move(b);
            }
            if (found) return found;
        } else if (type == "function_item") {
            const std::optional<SyntaxNode> parameters = a.child("parameters");
            for (const SyntaxNode& p : parameters ? parameters->namedChildren() : std::vector<SyntaxNode>{}) {
                if (p.type() != "parameter") continue;
                if (std::optional<Local> b = rustParameterBinding(p, name)) return b;
            }
            return std::nullopt;  // locals of an outer function are not seen
        } else if (type == "closure_expression") {
            const std::optional<SyntaxNode> parameters = a.child("parameters");
            // Parameters without a type, as in `|x|`, are bare patterns and not `parameter` nodes,
            // so both shapes are checked. If no parameter matches, the climb goes on, because a
            // closure sees the locals around it.
            for (const SyntaxNode& p : parameters ? parameters->namedChildren() : std::vector<SyntaxNode>{}) {
                if (p.type() == "parameter") {
                    if (std::optional<Local> b = rustParameterBinding(p, name)) return b;
                } else if (binds(p, name)) {
                    return rustAt(rustUntyped(), p, name);
                }
            }
        } else if (type == "for_expression") {
            if (binds(a.child("pattern"), name)) {
                const std::optional<SyntaxNode> value = a.child("value");
                // In for x in x.iter() the iterated x is the outer one.
                if (!value || !(*value == came)) return rustAt(rustUntyped(), a.child("pattern"), name);
            }
        } else if (type == "match_arm") {
            if (binds(a.child("pattern"), name)) return rustAt(rustUntyped(), a.child("pattern"), name);
        } else if (type == "if_expression" || type == "while_expression") {
            if (const std::optional<SyntaxNode> condition = a.child("condition")) {
                // In `while let Some(n) = n.next()` the `n` on the right comes from inside the
                // condition, so the binding is not used and the search continues outwards.
                std::optional<Local> b = rustConditionBinding(*condition, name);
                if (b && !(*condition == came)) return b;
            }
        }
        // Must be the last step of each round: the `for` and condition checks compare it with a
        // child of the current ancestor to tell from which side the reference was reached.
        came = a;
    }
    return std::nullopt;
}

}  // namespace tolvan::RustBindings
