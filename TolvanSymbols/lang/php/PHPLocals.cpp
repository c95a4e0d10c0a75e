#include "TolvanSymbols/lang/php/PHPLocals.h"

#include <string>
#include <vector>

#include "TolvanSymbols/lang/php/PHPNames.h"

namespace tolvan::PHPLocals {
namespace {

bool phpLocalsNames(const SyntaxNode& variable, std::string_view name) {
    if (variable.type() != "variable_name") return false;
    const std::vector<SyntaxNode> children = variable.namedChildren();
    return !children.empty() && children.front().text() == name;
}

// Whether a variable node stands where the statement binds it: the left of
// an assignment (or inside a list destructured there), a foreach key or
// value, a catch clause's variable, a global or static declaration.
bool phpLocalsBinds(const SyntaxNode& variable) {
    std::optional<SyntaxNode> child = variable;
    for (std::optional<SyntaxNode> up = variable.parent(); up; child = up, up = up->parent()) {
        const std::string& type = up->type();
        if (type == "by_ref" || type == "list_literal" || type == "array_creation_expression" ||
            type == "array_element_initializer" || type == "pair") {
            if (type == "pair" && up->parent() && up->parent()->type() != "foreach_statement") return false;
            continue;
        }
        if (type == "assignment_expression" || type == "reference_assignment_expression")
            return child->fieldName() == "left";
        if (type == "foreach_statement") {
            const std::vector<SyntaxNode> parts = up->namedChildren();
            return parts.size() >= 2 && !(parts.front() == *child) && !(up->child("body") == child);
        }
        if (type == "catch_clause") return child->fieldName() == "name";
        return type == "global_declaration" || type == "static_variable_declaration";
    }
    return false;
}

// Whether a variable node is a whole argument of a call: a function that
// takes it by reference (preg_match's matches, parse_str's result) makes
// the variable there.
bool phpLocalsPassedOut(const SyntaxNode& variable) {
    const std::optional<SyntaxNode> argument = variable.parent();
    if (!argument || argument->type() != "argument") return false;
    const std::optional<SyntaxNode> arguments = argument->parent();
    return arguments && arguments->type() == "arguments";
}

bool phpLocalsHolds(const SyntaxNode& outer, const SyntaxNode& inner) {
    return outer.startByte() <= inner.startByte() && inner.endByte() <= outer.endByte();
}

bool phpLocalsIsBranch(const SyntaxNode& child) {
    const std::string& type = child.type();
    if (type == "else_clause" || type == "else_if_clause") return true;
    const auto field = child.fieldName();
    return field && *field == "body";
}

// Whether a loop inside the scope holds the node: the next time round, one
// branch of an if sees what another assigned.
bool phpLocalsInLoop(const SyntaxNode& node, const SyntaxNode& scope) {
    for (std::optional<SyntaxNode> up = node.parent(); up && !(*up == scope); up = up->parent()) {
        const std::string& type = up->type();
        if (type == "for_statement" || type == "foreach_statement" || type == "while_statement" ||
            type == "do_statement")
            return true;
    }
    return false;
}

// Whether a block's last statement leaves the function (a return or a
// throw): what the block binds reaches no code outside it.
bool phpLocalsLeaves(const SyntaxNode& block) {
    if (block.type() != "compound_statement") return false;
    const std::vector<SyntaxNode> statements = block.namedChildren();
    if (statements.empty()) return false;
    const SyntaxNode& last = statements.back();
    if (last.type() == "return_statement" || last.type() == "throw_statement") return true;
    const std::vector<SyntaxNode> inner = last.namedChildren();
    return last.type() == "expression_statement" && !inner.empty() && inner.front().type() == "throw_expression";
}

// The first binding of the name in the scope's own code, in document order;
// nested functions and closures keep their own variables, and where `site`
// stands in one branch of an if, the other branches' bindings never reach
// it, nor do those of a block that returns or throws without holding it
// (they count only where nothing else binds the name). Where nothing binds
// it, the first call that takes it as an argument, when `passedOut` lets
// that count (not in an arrow function, whose other variables are those of
// the code around it).
std::optional<std::int64_t> phpLocalsFirstBinding(std::string_view name, const SyntaxNode& scope,
                                                  const SyntaxNode& site, bool passedOut) {
    std::optional<std::int64_t> firstPassed;
    std::optional<std::int64_t> firstLeft;
    std::vector<std::pair<SyntaxNode, bool>> stack{{scope, false}};
    while (!stack.empty()) {
        const auto [n, left] = stack.back();
        stack.pop_back();
        const std::string& type = n.type();
        if (!(n == scope) &&
            (PHPNaming::isFunctionNode(type) || PHPNaming::isClassDeclarationNode(type) || type == "anonymous_class"))
            continue;
        if (phpLocalsNames(n, name)) {
            if (phpLocalsBinds(n)) {
                if (!left) return n.line();
                if (!firstLeft) firstLeft = n.line();
            }
            if (passedOut && !left && !firstPassed && phpLocalsPassedOut(n)) firstPassed = n.line();
        }
        std::vector<SyntaxNode> children = n.namedChildren();
        if (type == "if_statement" && phpLocalsHolds(n, site) && !phpLocalsInLoop(n, scope)) {
            bool inBranch = false;
            for (const SyntaxNode& c : children)
                inBranch = inBranch || (phpLocalsIsBranch(c) && phpLocalsHolds(c, site));
            if (inBranch)
                std::erase_if(children,
                              [&](const SyntaxNode& c) { return phpLocalsIsBranch(c) && !phpLocalsHolds(c, site); });
        }
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            stack.emplace_back(*c, left || (phpLocalsLeaves(*c) && !phpLocalsHolds(*c, site)));
    }
    return firstPassed ? firstPassed : firstLeft;
}

// The catch clause around `site` that names the variable: another clause of
// the same try never reaches it.
std::optional<std::int64_t> phpLocalsCaught(std::string_view name, const SyntaxNode& site, const SyntaxNode& function) {
    for (std::optional<SyntaxNode> up = site.parent(); up && !(*up == function); up = up->parent())
        if (up->type() == "catch_clause")
            if (const auto variable = up->child("name"); variable && phpLocalsNames(*variable, name))
                return variable->line();
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> bindingLine(std::string_view name, const SyntaxNode& node) {
    if (name.empty() || name == "this") return std::nullopt;
    SyntaxNode from = node;
    for (;;) {
        const std::optional<SyntaxNode> function =
            from.ancestor([](const SyntaxNode& n) { return PHPNaming::isFunctionNode(n.type()); });
        if (!function) {
            const std::optional<SyntaxNode> program =
                from.type() == "program" ? std::optional<SyntaxNode>(from)
                                         : from.ancestor([](const SyntaxNode& n) { return n.type() == "program"; });
            if (!program) return std::nullopt;
            if (const auto caught = phpLocalsCaught(name, node, *program)) return caught;
            return phpLocalsFirstBinding(name, *program, node, true);
        }
        if (const auto parameters = function->child("parameters"))
            for (const SyntaxNode& p : parameters->namedChildren())
                if (const auto variable = p.child("name"); variable && phpLocalsNames(*variable, name))
                    return variable->line();
        // A variable a closure's use clause takes, by value or by reference,
        // is the one of the code around the closure; only where that code
        // binds it nowhere (a by-reference use makes it) is the clause its
        // binding.
        if (function->type() == "anonymous_function")
            for (const SyntaxNode& c : function->namedChildren())
                if (c.type() == "anonymous_function_use_clause")
                    for (const SyntaxNode& v : c.namedChildren()) {
                        const std::optional<SyntaxNode> variable =
                            v.type() == "by_ref" ? v.firstChild("variable_name") : std::optional<SyntaxNode>(v);
                        if (!variable || !phpLocalsNames(*variable, name)) continue;
                        if (const auto outer = bindingLine(name, *function)) return outer;
                        return variable->line();
                    }
        if (const auto caught = phpLocalsCaught(name, node, *function)) return caught;
        const auto body = function->child("body");
        if (const auto line =
                phpLocalsFirstBinding(name, body ? *body : *function, node, function->type() != "arrow_function"))
            return line;
        // An arrow function reads the variables of the code around it.
        if (function->type() != "arrow_function") return std::nullopt;
        from = *function;
    }
}

}  // namespace tolvan::PHPLocals
