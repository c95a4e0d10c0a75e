/*
 * Infers which modules' values an expression may hold, with typeOf and variableType calling each
 * other. typeOf goes by the shape of the expression and hands identifiers to variableType, which
 * climbs the parents to the nearest binding and takes the type from the pattern, the @spec or the
 * bound value. Depth grows on each step into a nested expression, which ends long chains. Function
 * results and struct fields come from scope_.world, so without it only the syntax at hand yields
 * types. An empty list means unknown. The scope and the parents are held by reference and must
 * outlive the typer.
 */
#include "TolvanSymbols/lang/elixir/ElixirTyper.h"

#include <algorithm>

#include "TolvanSymbols/lang/elixir/ElixirContext.h"
#include "TolvanSymbols/lang/elixir/ElixirLookup.h"
#include "TolvanSymbols/lang/elixir/ElixirSyntax.h"
#include "TolvanSymbols/lang/elixir/ElixirTypeAttributes.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"

namespace tolvan {
namespace {

namespace ES = ElixirSyntax;

// The linear search keeps the order of first appearance, which a set would lose.
void addOnce(std::vector<TypeRef>& list, const TypeRef& ref) {
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

std::vector<TypeRef> moduleRefs(std::vector<std::string> names) {
    std::vector<TypeRef> refs;
    for (std::string& n : names) refs.push_back(ElixirFileNames::moduleRef(std::move(n)));
    return refs;
}

}  // namespace

std::vector<TypeRef> ElixirTyper::typeOf(const SyntaxNode& e, int depth) {
    // Depths 0 to 7 are evaluated and 8 gives up. The limit ends a chain such as `a = b`, `b = c`
    // and so on, where each match followed costs steps.
    if (depth > kMaxDepth) return {};
    const std::string& type = e.type();
    if (type == "identifier") return variableType(e.text(), e, depth);
    if (type == "map") {
        const std::optional<SyntaxNode> s = e.firstChild("struct");
        if (!s) return {};
        const std::vector<SyntaxNode> inner = s->namedChildren();
        if (inner.empty()) return {};
        return moduleRefs(ElixirFileNames::moduleNames(inner.front(), scope_.aliases, scope_.module));
    }
    if (type == "binary_operator") {
        if (!ES::isOperator(e, "=")) return {};
        const std::optional<SyntaxNode> left = e.child("left");
        const std::optional<SyntaxNode> right = e.child("right");
        // A struct written on either side of a match says more than the other operand, so in
        // `%User{} = load()` the left side decides and load is not looked up.
        if (left && left->type() == "map") return typeOf(*left, depth + 1);
        if (right && right->type() == "map") return typeOf(*right, depth + 1);
        return right ? typeOf(*right, depth + 1) : std::vector<TypeRef>{};
    }
    if (type != "call") return {};
    const std::optional<SyntaxNode> target = e.child("target");
    if (!target) return {};
    // Parentheses tell a field read from a call: `user.account` has no "arguments" child, while
    // `user.account()` does.
    const bool hasArguments = e.firstChild("arguments").has_value();
    if (target->type() == "dot") {
        const std::optional<SyntaxNode> left = target->child("left");
        const std::optional<SyntaxNode> right = target->child("right");
        if (!left || !right || right->type() != "identifier") return {};
        const std::string f = right->text();
        if (left->type() == "alias" || (left->type() == "identifier" && left->text() == "__MODULE__")) {
            const std::vector<std::string> names = ElixirFileNames::moduleNames(*left, scope_.aliases, scope_.module);
            if (names.empty()) return {};
            const std::string& m = names.front();
            const std::vector<SyntaxNode> args = ES::arguments(e);
            // The first argument decides for a repo function: `MyApp.Repo.get(User, 1)` gives User
            // from the alias, and `Repo.update(user)` gives whatever `user` holds. The recorded
            // result type of the repo function isn't consulted here.
            if (ES::lastSegment(m) == "Repo" && ES::repoFunctions().contains(f) && !args.empty()) {
                if (args.front().type() == "alias")
                    return moduleRefs(ElixirFileNames::moduleNames(args.front(), scope_.aliases, scope_.module));
                return typeOf(args.front(), depth + 1);
            }
            return resultType(f, m, ElixirContext::callArity(e, parents_));
        }
        // What remains is a dot on a value. With parentheses it would be a call on something other
        // than a named module, so only a field read goes on.
        if (hasArguments) return {};
        // The types of the left side own the field, so `post.author.team` is resolved from the
        // inside out, one depth step for each dot.
        const std::vector<TypeRef> owners = typeOf(*left, depth + 1);
        if (owners.empty() || scope_.world == nullptr) return {};
        std::vector<TypeRef> out;
        for (const auto& [declared, member] :
             DefinitionEngine::members(f, owners, *scope_.world, {SymbolKind::Property}, false, false))
            for (const TypeRef& t : member.type) addOnce(out, t);
        return out;
    }
    if (target->type() == "identifier") {
        // A call without a module prefix is looked up in the enclosing module, so outside a module
        // there is nothing to search.
        if (!scope_.module) return {};
        return resultType(target->text(), *scope_.module, ElixirContext::callArity(e, parents_));
    }
    return {};
}

std::vector<TypeRef> ElixirTyper::resultType(const std::string& function, const std::string& module,
                                             std::int64_t arity) {
    if (scope_.world == nullptr) return {};
    TypeRef ref = ElixirLookup::arityRef(module, arity);
    // Functions that differ only in arity are distinct in Elixir, so the reference built with the
    // arity is tried first. If it finds no callable member, the module alone is used and the arity
    // no longer narrows the result.
    if (ElixirLookup::members(function, ref, ES::callableKinds(), scope_).empty())
        ref = ElixirFileNames::moduleRef(module);
    std::vector<TypeRef> out;
    for (const auto& [declared, member] :
         DefinitionEngine::members(function, {ref}, *scope_.world, ES::callableKinds(), false, false))
        for (const TypeRef& t : member.type) addOnce(out, t);
    return out;
}

// Climbs from the use towards the root, so the innermost binding wins, as Elixir's scoping
// requires. Once a clause, parameter or match is found to bind the name, the climb stops even when
// no type comes out, because an outer variable of the same name is shadowed.
std::vector<TypeRef> ElixirTyper::variableType(std::string_view name, const SyntaxNode& node, int depth) {
    for (std::optional<SyntaxNode> a = parents_.parentOf(node); a; a = parents_.parentOf(*a)) {
        if (a->type() == "stab_clause") {
            const std::optional<SyntaxNode> left = a->child("left");
            if (left && ElixirContext::patternBinds(name, *left, parents_)) {
                for (const SyntaxNode& c : left->namedChildren())
                    if (auto r = typedBinding(name, c)) return *r;
                return {};
            }
        }
        const std::optional<std::string> n = ES::callName(*a);
        // A definition ends the climb in every case, since a def body can't see variables from
        // outside it.
        if (n && ES::defKinds().contains(*n)) {
            const std::optional<ES::FunctionHead> head = ES::functionHead(*a);
            if (!head) return {};
            for (std::size_t i = 0; i < head->parameters.size(); ++i) {
                if (!ElixirContext::patternBinds(name, head->parameters[i], parents_)) continue;
                if (auto r = typedBinding(name, head->parameters[i])) return *r;
                // Without a struct pattern the parameter's position i picks the matching type in
                // the @spec.
                return specParameterType(*a, head->name.text(), head->arity, i);
            }
            return {};
        }
        if (a->type() == "do_block" || a->type() == "body" || a->type() == "block") {
            const std::vector<SyntaxNode> children = a->namedChildren();
            // Statements are read from last to first, so the latest rebinding before the use wins.
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                // The match must end before the use starts. In `x = f(x)` the inner x starts
                // before the whole match ends, so that match is skipped and an earlier one is
                // found, which also avoids resolving x through itself.
                if (it->endByte() > node.startByte() || !ES::isOperator(*it, "=")) continue;
                const std::optional<SyntaxNode> left = it->child("left");
                if (!left || !ElixirContext::patternBinds(name, *left, parents_)) continue;
                if (auto r = typedBinding(name, *left)) return *r;
                // Only a plain name receives the whole right-hand value. In `{:ok, user} = load()`
                // the variable holds just a part of it, so no type is given.
                if (left->type() == "identifier") {
                    const std::optional<SyntaxNode> right = it->child("right");
                    return right ? typeOf(*right, depth + 1) : std::vector<TypeRef>{};
                }
                return {};
            }
        }
    }
    return {};
}

// Searches a pattern for a match that ties the name to a map or struct, such as `{:ok, %User{} =
// user}`, with the two sides in either order. nullopt means no such match was found and lets the
// caller try other sources.
std::optional<std::vector<TypeRef>> ElixirTyper::typedBinding(std::string_view name, const SyntaxNode& pattern) {
    std::vector<SyntaxNode> stack{pattern};
    while (!stack.empty()) {
        const SyntaxNode x = stack.back();
        stack.pop_back();
        if (ES::isOperator(x, "=")) {
            const std::optional<SyntaxNode> left = x.child("left");
            const std::optional<SyntaxNode> right = x.child("right");
            if (left && right) {
                if (left->type() == "map" && right->type() == "identifier" && right->text() == name)
                    return typeOf(*left, 1);
                if (right->type() == "map" && left->type() == "identifier" && left->text() == name)
                    return typeOf(*right, 1);
            }
        }
        const std::vector<SyntaxNode> children = x.namedChildren();
        // Pushing the children in reverse visits them from left to right, so the first matching
        // pair in the source is used.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return std::nullopt;
}

// Looks among the siblings that start before the definition and takes the first @spec with the
// same name and arity. The arity check keeps the spec of `get/1` from typing the parameters of
// `get/2`.
std::vector<TypeRef> ElixirTyper::specParameterType(const SyntaxNode& definition, std::string_view name,
                                                    std::int64_t arity, std::size_t index) {
    const std::optional<SyntaxNode> parent = parents_.parentOf(definition);
    if (!parent) return {};
    for (const SyntaxNode& c : parent->namedChildren()) {
        if (c.startByte() >= definition.startByte()) continue;
        if (!ES::isOperator(c, "@")) continue;
        const std::optional<SyntaxNode> operand = c.child("operand");
        if (!operand || ES::callName(*operand) != "spec") continue;
        const std::optional<ElixirTypeAttributes::SpecHead> head = ElixirTypeAttributes::specHead(*operand);
        if (!head || head->name != name || head->arity != arity || index >= head->parameters.size()) continue;
        SyntaxNode p = head->parameters[index];
        // A spec may label its parameters: `user :: User.t()` is reduced to `User.t()`, since
        // typeRefs ignores a "::" operator.
        if (ES::isOperator(p, "::"))
            if (const auto right = p.child("right")) p = *right;
        return ElixirTypeAttributes::typeRefs(p, scope_.aliases, scope_.module);
    }
    return {};
}

}  // namespace tolvan
