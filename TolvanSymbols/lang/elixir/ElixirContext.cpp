/*
 * Answers questions about the code around a point in an Elixir syntax tree, mostly by climbing
 * from a node through its ancestors and testing their kind and which field the node sits in. A
 * scope is built in three stages: facts of the enclosing modules, then directives of the enclosing
 * blocks, then the expansion of the collected uses. The variable check climbs and hands the
 * patterns it meets to a downward search for the name. Router arguments are resolved by checking
 * their position and then joining the prefixes of the enclosing scopes. The functions keep no
 * changing state; callers pass in the file's names or parent index.
 */
#include "TolvanSymbols/lang/elixir/ElixirContext.h"

#include <algorithm>
#include <charconv>

#include "TolvanSymbols/lang/elixir/ElixirSyntax.h"

namespace tolvan::ElixirContext {
namespace {

namespace ES = ElixirSyntax;

bool isChild(const SyntaxNode& parent, const char* field, const SyntaxNode& node) {
    const std::optional<SyntaxNode> c = parent.child(field);
    return c && *c == node;
}

bool isBlock(const std::string& type) { return type == "do_block" || type == "block" || type == "body"; }

}  // namespace

// Outside a module the result carries only the world. Otherwise aliases start from the innermost
// module alone, while imports and uses are gathered along the whole chain.
ElixirScope scope(ElixirFileNames& names, std::int64_t offset, const SyntaxNode& node, const SymbolWorld& world) {
    ElixirScope out;
    out.world = &world;
    const std::optional<std::size_t> index = names.moduleAt(offset);
    if (!index) return out;
    const std::vector<const ElixirModule*> chain = names.chain(*index);
    const ElixirModule& inner = *chain.front();
    out.module = inner.name;
    out.aliases = inner.aliases;
    std::vector<ElixirUse> uses;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        out.imports.insert(out.imports.end(), (*it)->imports.begin(), (*it)->imports.end());
        uses.insert(uses.end(), (*it)->uses.begin(), (*it)->uses.end());
    }
    std::vector<SyntaxNode> blocks;
    // Climbs to the innermost module's call and no further, so the blocks are collected from the
    // inside out and the next loop runs backwards.
    for (std::optional<SyntaxNode> x = node; x && x->startByte() >= inner.start && !(*x == inner.call);
         x = names.parents.parentOf(*x))
        if (isBlock(x->type())) blocks.push_back(*x);
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        std::vector<SyntaxNode> above;
        // A directive counts only once it has ended at or before the point. Going from the outer
        // block inwards applies such directives in source order.
        for (const SyntaxNode& c : it->namedChildren())
            if (c.endByte() <= offset) above.push_back(c);
        ElixirFileNames::applyDirectives(above, inner.name, out.aliases, out.imports, uses);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> pending;
    for (const ElixirUse& u : uses) pending.emplace_back(u.module, u.arg);
    // Uses are expanded last because the expansion works on the aliases and imports that the
    // modules and blocks have filled in by now.
    out.quotes = ElixirFileNames::expandUses(std::move(pending), out.aliases, out.imports, world);
    return out;
}

// Searches the pattern depth first for an identifier that takes a value: `{:ok, x}` binds x, `{^x,
// y}` does not.
bool patternBinds(std::string_view name, const SyntaxNode& pattern, SyntaxParents& parents) {
    // Parents inside the pattern come with the walk; only the pattern's own
    // parent is looked up, and only when the pattern is the name itself, so
    // checking the matches of many enclosing blocks costs no descents.
    std::vector<std::pair<SyntaxNode, std::optional<SyntaxNode>>> stack{{pattern, std::nullopt}};
    while (!stack.empty()) {
        auto [x, parent] = stack.back();
        stack.pop_back();
        if (x.type() == "identifier" && x.text() == name) {
            if (x == pattern) parent = parents.parentOf(x);
            // The name of a called function, or a name on either side of a dot, reads the same as
            // a variable but binds nothing.
            const bool isCallName = parent && parent->type() == "call" && isChild(*parent, "target", x);
            const bool isAccess = parent && parent->type() == "dot";
            if (!isCallName && !isAccess) return true;
        }
        // A pinned name is compared with its existing value, so nothing below the pin is searched.
        if (ES::isOperator(x, "^")) continue;
        const std::vector<SyntaxNode> children = x.namedChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, x);
    }
    return false;
}

// Climbs from the node and stops at the first construct that binds the name: a clause's left side,
// an earlier match in a block, a generator or a definition's parameter.
bool isBoundVariable(std::string_view name, const SyntaxNode& node, SyntaxParents& parents) {
    for (std::optional<SyntaxNode> a = parents.parentOf(node); a; a = parents.parentOf(*a)) {
        if (a->type() == "stab_clause")
            if (const auto left = a->child("left"); left && patternBinds(name, *left, parents)) return true;
        const std::optional<std::string> n = ES::callName(*a);
        if (n && ES::defKinds().contains(*n)) {
            if (const auto head = ES::functionHead(*a))
                for (const SyntaxNode& p : head->parameters)
                    if (patternBinds(name, p, parents)) return true;
            // A named function does not see variables from outside it, so the climb ends at the
            // definition even if no parameter matched.
            return false;
        }
        if (isBlock(a->type())) {
            for (const SyntaxNode& c : a->namedChildren()) {
                // Only statements finished before the node can bind it. In `x = f(x)` the match
                // ends after the inner x, so it does not bind that x.
                if (c.endByte() > node.startByte()) continue;
                if (!ES::isOperator(c, "=") && !ES::isOperator(c, "<-")) continue;
                if (const auto left = c.child("left"); left && patternBinds(name, *left, parents)) return true;
            }
        }
        if (n == "with" || n == "for") {
            for (const SyntaxNode& arg : ES::arguments(*a)) {
                if (!ES::isOperator(arg, "<-")) continue;
                if (const auto left = arg.child("left"); left && patternBinds(name, *left, parents)) return true;
            }
        }
    }
    return false;
}

// Expects the whole head, such as `area(r)`, not just the name inside it. In `def area(r) when r >
// 0` the guard operator wraps the head, so the check steps up to it before requiring the first
// argument of a defining call.
bool isDefinitionHead(const SyntaxNode& node, SyntaxParents& parents) {
    SyntaxNode x = node;
    std::optional<SyntaxNode> q = parents.parentOf(x);
    if (q && ES::isOperator(*q, "when") && isChild(*q, "left", x)) {
        x = *q;
        q = parents.parentOf(x);
    }
    if (!q || q->type() != "arguments") return false;
    const std::vector<SyntaxNode> args = q->namedChildren();
    if (args.empty() || !(args.front() == x)) return false;
    const std::optional<SyntaxNode> c = parents.parentOf(*q);
    const std::optional<std::string> n = c ? ES::callName(*c) : std::nullopt;
    return n && ES::defKinds().contains(*n);
}

bool inTypespec(const SyntaxNode& node, SyntaxParents& parents) {
    static const std::set<std::string> attributes = {"spec", "type", "typep", "opaque", "callback", "macrocallback"};
    // The nearest attribute with a readable name decides, so a node under `@doc` gives false.
    // Reaching a definition or module first also gives false.
    for (std::optional<SyntaxNode> a = parents.parentOf(node); a; a = parents.parentOf(*a)) {
        if (ES::isOperator(*a, "@")) {
            const std::optional<SyntaxNode> operand = a->child("operand");
            if (const auto n = operand ? ES::callName(*operand) : std::nullopt) return attributes.contains(*n);
        }
        const std::optional<std::string> n = ES::callName(*a);
        if (n && (ES::defKinds().contains(*n) || ES::moduleKeywords().contains(*n))) return false;
    }
    return false;
}

// Counts the arguments that are not written in the parentheses too: a do block adds one, and so
// does a piped value. `list |> Enum.map(f)` has one written argument and gives 2.
std::int64_t callArity(const SyntaxNode& call, SyntaxParents& parents) {
    auto arity = static_cast<std::int64_t>(ES::arguments(call).size());
    if (call.firstChild("do_block")) ++arity;
    const std::optional<SyntaxNode> p = parents.parentOf(call);
    if (p && ES::isOperator(*p, "|>") && isChild(*p, "right", call)) ++arity;
    return arity;
}

std::optional<std::int64_t> readInteger(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // The sign is already removed, so a second one as in `--5` is refused here, as is `1_000`.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for 64 bits gives none. The value parsed is never negative, so negating
    // it cannot overflow.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return negative ? -value : value;
}

// Both operators are required, since `f() / 2` without the `&` is plain division. In `&Mod.fun/n`
// the right side is no integer, so it is still a capture but has no arity.
Capture captureArity(const SyntaxNode& call, SyntaxParents& parents) {
    const std::optional<SyntaxNode> p = parents.parentOf(call);
    if (!p || !ES::isOperator(*p, "/") || !isChild(*p, "left", call)) return {};
    const std::optional<SyntaxNode> g = parents.parentOf(*p);
    if (!g || !ES::isOperator(*g, "&")) return {};
    const std::optional<SyntaxNode> right = p->child("right");
    if (!right) return {true, std::nullopt};
    return {true, readInteger(right->text())};
}

// Gives the zero-based position of the module argument: 1 in `live "/users", UserLive`, 2 in
// `match :get, "/x", Page`, and none for other macros.
std::optional<std::size_t> routeModuleIndex(std::string_view macro) {
    static const std::set<std::string, std::less<>> macros = {"live", "resources", "forward"};
    if (ES::routeVerbs().contains(std::string(macro)) || macros.contains(macro)) return 1;
    if (macro == "match") return 2;
    if (macro == "scope") return 1;
    return std::nullopt;
}

// Collects the module prefixes of the enclosing scopes, outermost first. A scope's second argument
// wins over its `alias:` option, and a scope with neither adds nothing. With includeSelf the call
// itself is examined as well.
std::vector<std::string> routerScopes(const SyntaxNode& call, bool includeSelf, SyntaxParents& parents) {
    std::vector<std::string> texts;
    for (std::optional<SyntaxNode> a = includeSelf ? std::optional<SyntaxNode>(call) : parents.parentOf(call); a;
         a = parents.parentOf(*a)) {
        if (ES::callName(*a) != "scope") continue;
        const std::vector<SyntaxNode> args = ES::arguments(*a);
        if (args.size() > 1 && args[1].type() == "alias") {
            texts.push_back(args[1].text());
        } else if (const auto alias = ES::keywordValue(*a, "alias"); alias && alias->type() == "alias") {
            texts.push_back(alias->text());
        }
    }
    std::reverse(texts.begin(), texts.end());
    return texts;
}

// Gives the full module name for an alias in a router macro's module position: `UserLive` in a
// live route under `scope "/", MyAppWeb` becomes `MyAppWeb.UserLive`.
std::optional<std::string> routerModule(const SyntaxNode& alias, const std::string& written, SyntaxParents& parents) {
    const std::optional<SyntaxNode> p = parents.parentOf(alias);
    if (!p || p->type() != "arguments") return std::nullopt;
    const std::optional<SyntaxNode> c = parents.parentOf(*p);
    const std::optional<std::string> n = c ? ES::callName(*c) : std::nullopt;
    if (!n) return std::nullopt;
    const std::vector<SyntaxNode> args = p->namedChildren();
    const auto at = std::find(args.begin(), args.end(), alias);
    if (at == args.end()) return std::nullopt;
    const auto k = static_cast<std::size_t>(at - args.begin());
    // A macro without a module position yields an empty optional, which equals no index, so it is
    // refused here too.
    if (routeModuleIndex(*n) != k) return std::nullopt;
    // The call itself is left out, or the alias in `scope "/admin", Admin` would be prefixed with
    // itself.
    std::vector<std::string> parts = routerScopes(*c, false, parents);
    if (parts.empty() && *n == "scope") return written;
    parts.push_back(written);
    return ES::joined(parts, ".");
}

}  // namespace tolvan::ElixirContext
