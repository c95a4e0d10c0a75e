/*
 * Takes the operand of a typespec attribute apart into names, arities and module references. The
 * head readers and specResultTypes start from the first argument of the attribute's call and take
 * the left or right side of its "::". The result side goes on to typeRefs, which can also be given
 * a lone type expression. Nothing is kept between calls, and a shape that isn't recognised gives
 * nullopt or an empty list.
 */
#include "TolvanSymbols/lang/elixir/ElixirTypeAttributes.h"

#include "TolvanSymbols/lang/elixir/ElixirSyntax.h"

namespace tolvan::ElixirTypeAttributes {
namespace {

namespace ES = ElixirSyntax;

// In `get(a) :: a when a: term` the "when" binds more loosely than "::", so it is the outer
// operator and would hide the "::" from the callers. An expression without a guard comes back
// unchanged.
std::optional<SyntaxNode> unguarded(std::optional<SyntaxNode> e) {
    if (e && ES::isOperator(*e, "when"))
        if (const std::optional<SyntaxNode> left = e->child("left")) return left;
    return e;
}

}  // namespace

std::optional<SpecHead> specHead(const SyntaxNode& body) {
    const std::optional<SyntaxNode> e = unguarded(ES::firstArgument(body));
    if (!e || !ES::isOperator(*e, "::")) return std::nullopt;
    const std::optional<SyntaxNode> h = e->child("left");
    if (!h) return std::nullopt;
    // A head written without parentheses, as in `now :: integer`, is a bare identifier and counts
    // as arity 0.
    if (h->type() == "identifier") return SpecHead{h->text(), 0, {}, *h};
    if (h->type() != "call") return std::nullopt;
    const std::optional<SyntaxNode> target = h->child("target");
    if (!target || target->type() != "identifier") return std::nullopt;
    std::vector<SyntaxNode> parameters = ES::arguments(*h);
    // For `fetch(id, opts) :: t()` this gives name "fetch" and arity 2. The size must be read
    // before the vector is moved into the result.
    const auto arity = static_cast<std::int64_t>(parameters.size());
    return SpecHead{target->text(), arity, std::move(parameters), *target};
}

std::optional<SyntaxNode> typeHead(const SyntaxNode& body) {
    const std::optional<SyntaxNode> e = ES::firstArgument(body);
    if (!e || !ES::isOperator(*e, "::")) return std::nullopt;
    const std::optional<SyntaxNode> h = e->child("left");
    if (!h) return std::nullopt;
    if (h->type() == "identifier") return h;
    if (h->type() != "call") return std::nullopt;
    const std::optional<SyntaxNode> target = h->child("target");
    if (!target || target->type() != "identifier") return std::nullopt;
    // The node is returned rather than its text, so the caller has the position of the name as
    // well.
    return target;
}

std::vector<TypeRef> specResultTypes(const SyntaxNode& body, const ElixirAliases& aliases,
                                     const std::optional<std::string>& module) {
    const std::optional<SyntaxNode> e = unguarded(ES::firstArgument(body));
    if (!e) return {};
    const std::optional<SyntaxNode> right = e->child("right");
    if (!right) return {};
    return typeRefs(*right, aliases, module);
}

std::vector<TypeRef> typeRefs(const SyntaxNode& node, const ElixirAliases& aliases,
                              const std::optional<std::string>& module) {
    // Unions nest; an explicit stack keeps source order without recursion.
    std::vector<TypeRef> refs;
    // The right side is pushed before the left, so the left is popped first: `A.t() | B.t() | nil`
    // gives A, then B, and nil adds nothing.
    std::vector<SyntaxNode> stack{node};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        const std::string& type = n.type();
        if (type == "binary_operator") {
            if (!ES::isOperator(n, "|")) continue;
            if (const auto right = n.child("right")) stack.push_back(*right);
            if (const auto left = n.child("left")) stack.push_back(*left);
        } else if (type == "call") {
            const std::optional<SyntaxNode> target = n.child("target");
            if (!target) continue;
            if (target->type() == "dot") {
                const std::optional<SyntaxNode> left = target->child("left");
                const std::optional<SyntaxNode> right = target->child("right");
                // Only a remote type called `t` stands for its module's own value, so `User.t()`
                // names User while `User.id()` adds no reference.
                if (left && right && right->text() == "t") {
                    for (std::string& name : ElixirFileNames::moduleNames(*left, aliases, module))
                        refs.push_back(ElixirFileNames::moduleRef(std::move(name)));
                    continue;
                }
            }
            // A local `t()` means the enclosing module, so it can be resolved only when that
            // module is known.
            if (target->type() == "identifier" && target->text() == "t" && module)
                refs.push_back(ElixirFileNames::moduleRef(*module));
        } else if (type == "map") {
            // A plain `%{}` has no "struct" child and names no module. In `%User{}` the first
            // named child of that node is the module name.
            const std::optional<SyntaxNode> s = n.firstChild("struct");
            if (!s) continue;
            const std::vector<SyntaxNode> inner = s->namedChildren();
            if (inner.empty()) continue;
            for (std::string& name : ElixirFileNames::moduleNames(inner.front(), aliases, module))
                refs.push_back(ElixirFileNames::moduleRef(std::move(name)));
        }
    }
    return refs;
}

}  // namespace tolvan::ElixirTypeAttributes
