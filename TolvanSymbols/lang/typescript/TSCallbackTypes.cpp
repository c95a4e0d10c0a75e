/*
 * Links the parameter types a function declares for its callbacks with the untyped parameters of
 * callbacks written at calls. addFacts records such types as members named by argument and
 * parameter position, and siteOf works out the same two positions from a name inside a callback,
 * so memberName can join the two sides. Both count from zero and leave out `this` parameters; a
 * change to the counting on one side must be made on the other too.
 */
#include "TolvanSymbols/lang/typescript/TSCallbackTypes.h"

#include "TolvanSymbols/lang/typescript/TSNames.h"

namespace tolvan::TSCallbackTypes {
namespace {

bool isParameter(const SyntaxNode& p) { return p.type() == "required_parameter" || p.type() == "optional_parameter"; }

// A `this` parameter only types the function's `this`: callers pass no
// argument for it.
bool isThisParameter(const SyntaxNode& p) {
    const auto pattern = p.child("pattern");
    return pattern && pattern->type() == "this";
}

// A rest parameter (`...handlers: Handler[]`) takes every argument from
// its place on.
bool isRestParameter(const SyntaxNode& p) {
    const auto pattern = p.child("pattern");
    return pattern && pattern->type() == "rest_pattern";
}

// The value of the type alias `name` declared at the top of the file that
// holds `at` (exported or not); none when the file declares no such alias.
std::optional<SyntaxNode> fileTypeAlias(const SyntaxNode& at, std::string_view name) {
    std::optional<SyntaxNode> root = at;
    while (root && root->type() != "program") root = root->parent();
    if (!root) return std::nullopt;
    for (const SyntaxNode& statement : root->namedChildren()) {
        std::optional<SyntaxNode> declaration = statement;
        // An exported alias sits one level deeper, inside its export statement. An export without
        // a declaration, such as `export { x }`, yields none and is skipped.
        if (statement.type() == "export_statement") declaration = statement.child("declaration");
        if (!declaration || declaration->type() != "type_alias_declaration") continue;
        const auto alias = declaration->child("name");
        if (alias && alias->text() == name) return declaration->child("value");
    }
    return std::nullopt;
}

// Bounds the aliases followed on one path, so that aliases naming each other, as in `type A = B;
// type B = A`, come to an end.
constexpr int kMaxAliasHops = 4;

// The function type a parameter's annotation writes, through parentheses,
// as the first function alternative of a union, as the element of a rest
// parameter's array, and through type aliases the same file declares.
std::optional<SyntaxNode> functionTypeOf(const std::optional<SyntaxNode>& annotation, bool rest) {
    std::vector<std::pair<SyntaxNode, int>> stack;  // a node and the aliases followed to it
    if (annotation) stack.emplace_back(*annotation, 0);
    while (!stack.empty()) {
        // Copied out before the pop, because the node is still used after its stack entry is gone.
        const auto [n, hops] = stack.back();
        stack.pop_back();
        const std::string& type = n.type();
        if (type == "function_type") return n;
        std::optional<SyntaxNode> named;
        if (type == "type_identifier") named = n;
        // For `Handler<T>` the alias `Handler` is followed and its type arguments are dropped, so
        // the result has the parameter types as the alias writes them.
        if (type == "generic_type") named = n.child("name");
        if (named && named->type() == "type_identifier") {
            if (hops < kMaxAliasHops)
                if (const auto value = fileTypeAlias(n, named->text())) stack.emplace_back(*value, hops + 1);
            continue;
        }
        // An array is opened only for a rest parameter, where one argument is one element. An
        // ordinary parameter of type `Handler[]` takes an array, not a callback.
        if (type == "type_annotation" || type == "parenthesized_type" || type == "union_type" ||
            (rest && type == "array_type")) {
            std::vector<SyntaxNode> children = n.namedChildren();
            // Pushed in reverse so that the leftmost alternative is popped first: `string | ((a:
            // A) => void) | ((b: B) => void)` gives the function taking `a`.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, hops);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string restName(std::string_view function) { return std::string(function) + "..."; }

// Function `on`, argument 1 and parameter 0 give `on(1)(0)`; with the name from restName it is
// `on...(1)(0)`.
std::string memberName(std::string_view function, std::size_t argument, std::size_t parameter) {
    return std::string(function) + "(" + std::to_string(argument) + ")(" + std::to_string(parameter) + ")";
}

void addFacts(const SyntaxNode& function, const std::string& name, SymbolKind kind, const TSNames& names,
              std::vector<MemberFacts>& out) {
    const auto parameters = function.child("parameters");
    if (!parameters) return;
    std::size_t argument = 0;
    for (const SyntaxNode& p : parameters->namedChildren()) {
        if (!isParameter(p) || isThisParameter(p)) continue;
        // The position advances for parameters that are no callbacks as well, since callers pass
        // arguments for them too. For a rest parameter it is the first argument that parameter
        // takes.
        const std::size_t at = argument++;
        const bool rest = isRestParameter(p);
        const auto callback = functionTypeOf(p.child("type"), rest);
        const auto inner = callback ? callback->child("parameters") : std::nullopt;
        if (!inner) continue;
        const std::string recorded = rest ? restName(name) : name;
        std::size_t parameter = 0;
        for (const SyntaxNode& q : inner->namedChildren()) {
            if (!isParameter(q) || isThisParameter(q)) continue;
            std::vector<TypeRef> types = names.typeNames(q.child("type"));
            if (!types.empty())
                out.push_back(
                    MemberFacts{memberName(recorded, at, parameter), kind, function.line(), false, std::move(types)});
            // Counted even when no type was recorded: if the first parameter names no type, the
            // second is still filed under position 1.
            ++parameter;
        }
    }
}

std::optional<Site> siteOf(const SyntaxNode& name) {
    if (name.type() != "identifier") return std::nullopt;
    std::optional<SyntaxNode> function = name.parent();
    std::optional<std::size_t> parameter;
    if (function && function->type() == "arrow_function") {
        // In `x => x` the body is an identifier directly below the arrow function too; the field
        // name tells the parameter from the body.
        const auto field = name.fieldName();
        if (!field || *field != "parameter") return std::nullopt;
        parameter = 0;  // `x => ...`
    } else {
        const std::optional<SyntaxNode> declared = function;
        // A parameter with its own annotation needs no type from the call, and a name inside a
        // destructuring pattern has no parameter as its parent; both give none.
        if (!declared || !isParameter(*declared) || declared->child("type")) return std::nullopt;
        const auto list = declared->parent();
        function = list ? list->parent() : std::nullopt;
        if (!list) return std::nullopt;
        std::size_t index = 0;
        for (const SyntaxNode& p : list->namedChildren()) {
            // The index is read before it advances, so it is the number of counted parameters to
            // the left.
            if (p == *declared) parameter = index;
            if (isParameter(p) && !isThisParameter(p)) ++index;
        }
    }
    if (!function || !parameter || (function->type() != "arrow_function" && function->type() != "function_expression"))
        return std::nullopt;
    const auto arguments = function->parent();
    if (!arguments || arguments->type() != "arguments") return std::nullopt;
    const auto call = arguments->parent();
    if (!call || (call->type() != "call_expression" && call->type() != "new_expression")) return std::nullopt;
    std::size_t argument = 0;
    for (const SyntaxNode& a : arguments->namedChildren()) {
        if (a == *function) return Site{*call, argument, *parameter};
        if (a.type() != "comment") ++argument;
    }
    return std::nullopt;
}

}  // namespace tolvan::TSCallbackTypes
