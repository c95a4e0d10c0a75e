/*
 * Narrows a switched-on variable's types by walking up from its use to the nearest enclosing case
 * and turning that case into a marker name. Union aliases are then opened recursively, and the
 * alternatives that have a property of that name are kept. Any doubt along the way returns the
 * receivers as they came, so narrowing never leaves an empty result where there were types.
 */
#include "TolvanSymbols/lang/typescript/TSNarrowing.h"

#include "TolvanSymbols/lang/typescript/TSNames.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"

namespace tolvan::TSNarrowing {
namespace {

// How many aliases deep a union is opened: aliases of aliases of unions.
constexpr int kMaxAliasDepth = 4;

std::optional<SyntaxNode> firstNamed(const SyntaxNode& node) {
    const std::vector<SyntaxNode> children = node.namedChildren();
    if (children.empty()) return std::nullopt;
    return children.front();
}

// The alternatives of `ref` that record `discriminant`: those of the union
// it aliases, else itself when it (or a type it extends) does.
void matching(const TypeRef& ref, const std::string& discriminant, const SymbolWorld& world, int depth,
              std::vector<TypeRef>& out) {
    // Also ends the recursion for an alias that reaches itself; an alternative nested deeper is
    // dropped, not kept unmatched.
    if (depth > kMaxAliasDepth) return;
    bool alias = false;
    for (const DeclaredType& d : DefinitionEngine::declarations(ref, world))
        if (d.facts.kind == SymbolKind::Type && !d.facts.supers.empty()) {
            alias = true;
            for (const TypeRef& alternative : d.facts.supers)
                matching(alternative, discriminant, world, depth + 1, out);
        }
    // An alias is judged only through its alternatives, so it never appears in the result itself.
    if (!alias && !DefinitionEngine::members(discriminant, {ref}, world, {SymbolKind::Property}, false, false).empty())
        out.push_back(ref);
}

}  // namespace

// `kind` and `a` give `kind=a`; the equals sign keeps it apart from real identifiers.
std::string memberName(std::string_view property, std::string_view value) {
    return std::string(property) + "=" + std::string(value);
}

// Takes the annotation or the bare type: `: 'a'` gives `a`, while `'a' | 'b'` or a number literal
// gives none.
std::optional<std::string> literalOf(const std::optional<SyntaxNode>& annotation) {
    if (!annotation) return std::nullopt;
    std::optional<SyntaxNode> type = annotation;
    if (type->type() == "type_annotation") type = firstNamed(*type);
    if (!type || type->type() != "literal_type") return std::nullopt;
    const auto literal = firstNamed(*type);
    if (!literal || literal->type() != "string") return std::nullopt;
    return tsQuoteTrimmed(literal->text());
}

std::vector<TypeRef> narrowed(const SyntaxNode& object, const std::vector<TypeRef>& receivers,
                              const SymbolWorld& world) {
    if (object.type() != "identifier") return receivers;
    for (std::optional<SyntaxNode> up = object.parent(); up; up = up->parent()) {
        // A case outside the enclosing function does not narrow uses inside it.
        if (isTSFunctionNode(up->type())) return receivers;
        if (up->type() != "switch_case") continue;
        const auto value = up->child("value");
        const auto body = up->parent();
        const auto statement = body ? body->parent() : std::nullopt;
        // The nearest case decides alone: if it doesn't fit, outer switches are not tried.
        if (!value || value->type() != "string" || !statement || statement->type() != "switch_statement")
            return receivers;
        std::optional<SyntaxNode> subject = statement->child("value");
        while (subject && subject->type() == "parenthesized_expression") subject = firstNamed(*subject);
        if (!subject || subject->type() != "member_expression") return receivers;
        const auto on = subject->child("object");
        const auto property = subject->child("property");
        if (!on || !property || on->text() != object.text()) return receivers;
        const std::string discriminant = memberName(property->text(), tsQuoteTrimmed(value->text()));
        std::vector<TypeRef> out;
        for (const TypeRef& r : receivers) matching(r, discriminant, world, 0, out);
        return out.empty() ? receivers : out;
    }
    return receivers;
}

}  // namespace tolvan::TSNarrowing
