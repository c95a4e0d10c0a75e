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

// The function type a parameter's annotation writes, through parentheses
// and as the first function alternative of a union.
std::optional<SyntaxNode> functionTypeOf(const std::optional<SyntaxNode>& annotation) {
    std::vector<SyntaxNode> stack;
    if (annotation) stack.push_back(*annotation);
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        const std::string& type = n.type();
        if (type == "function_type") return n;
        if (type == "type_annotation" || type == "parenthesized_type" || type == "union_type") {
            n.pushNamedChildrenFirstOnTop(stack);
        }
    }
    return std::nullopt;
}

}  // namespace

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
        const std::size_t at = argument++;
        const auto callback = functionTypeOf(p.child("type"));
        const auto inner = callback ? callback->child("parameters") : std::nullopt;
        if (!inner) continue;
        std::size_t parameter = 0;
        for (const SyntaxNode& q : inner->namedChildren()) {
            if (!isParameter(q) || isThisParameter(q)) continue;
            std::vector<TypeRef> types = names.typeNames(q.child("type"));
            if (!types.empty())
                out.push_back(
                    MemberFacts{memberName(name, at, parameter), kind, function.line(), false, std::move(types)});
            ++parameter;
        }
    }
}

std::optional<Site> siteOf(const SyntaxNode& name) {
    if (name.type() != "identifier") return std::nullopt;
    std::optional<SyntaxNode> function = name.parent();
    std::optional<std::size_t> parameter;
    if (function && function->type() == "arrow_function") {
        const auto field = name.fieldName();
        if (!field || *field != "parameter") return std::nullopt;
        parameter = 0;  // `x => ...`
    } else {
        const std::optional<SyntaxNode> declared = function;
        if (!declared || !isParameter(*declared) || declared->child("type")) return std::nullopt;
        const auto list = declared->parent();
        function = list ? list->parent() : std::nullopt;
        if (!list) return std::nullopt;
        std::size_t index = 0;
        for (const SyntaxNode& p : list->namedChildren()) {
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
