/*
 * Treats a class and the interfaces that share its name as one declaration, in two independent
 * passes. firstParameter works on the syntax tree: it climbs from a type parameter's name to its
 * declaration, then scans the enclosing scope from the top. firstLeads works on gathered facts,
 * sorting same-named types by line within the slots they already hold. Neither keeps state between
 * calls.
 */
#include "TolvanSymbols/lang/typescript/TSMergedTypes.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace tolvan::TSMergedTypes {
namespace {

bool merges(const std::string& type) {
    return type == "class_declaration" || type == "abstract_class_declaration" || type == "interface_declaration";
}

// The class or interface a module-level statement declares, through its
// export.
std::optional<SyntaxNode> declared(const SyntaxNode& statement) {
    std::optional<SyntaxNode> declaration = statement;
    if (statement.type() == "export_statement") declaration = statement.child("declaration");
    if (!declaration || !merges(declaration->type())) return std::nullopt;
    return declaration;
}

}  // namespace

std::optional<SyntaxNode> firstParameter(const SyntaxNode& parameterName) {
    const auto parameter = parameterName.parent();
    const auto list = parameter ? parameter->parent() : std::nullopt;
    const auto declaration = list ? list->parent() : std::nullopt;
    if (!parameter || parameter->type() != "type_parameter" || !list || list->type() != "type_parameters" ||
        !declaration || !merges(declaration->type()))
        return std::nullopt;
    const auto name = declaration->child("name");
    // The scan below goes over the scope's own statements, so an exported declaration steps out to
    // its export_statement first, while a plain one is its own statement. Either way the parent is
    // then the scope.
    std::optional<SyntaxNode> statement = declaration->parent();
    if (statement && statement->type() != "export_statement") statement = declaration;
    const auto scope = statement ? statement->parent() : std::nullopt;
    if (!name || !scope || (scope->type() != "program" && scope->type() != "statement_block")) return std::nullopt;
    for (const SyntaxNode& s : scope->namedChildren()) {
        const auto other = declared(s);
        if (!other) continue;
        if (*other == *declaration) return std::nullopt;  // the first of its name
        const auto otherName = other->child("name");
        if (!otherName || otherName->text() != name->text()) continue;
        const auto parameters = other->child("type_parameters");
        // The earliest same-named declaration settles the answer, by parameter name and not by
        // position: for `class Box<T>` followed by `interface Box<T>`, the interface's T leads to
        // the class's T.
        if (!parameters) return std::nullopt;
        for (const SyntaxNode& p : parameters->namedChildren())
            if (p.type() == "type_parameter")
                if (const auto n = p.child("name"); n && n->text() == parameterName.text()) return n;
        return std::nullopt;
    }
    return std::nullopt;
}

void firstLeads(std::vector<TypeFacts>& types) {
    std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> places;
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i].kind == SymbolKind::Class || types[i].kind == SymbolKind::Interface)
            places[{types[i].name, types[i].module}].push_back(i);
    for (const auto& [name, at] : places) {
        if (at.size() < 2) continue;
        std::vector<TypeFacts> merged;
        // Moving leaves the group's slots in `types` hollow until the last loop fills them again,
        // so nothing may leave the body in between.
        for (const std::size_t i : at) merged.push_back(std::move(types[i]));
        std::stable_sort(merged.begin(), merged.end(),
                         [](const TypeFacts& a, const TypeFacts& b) { return a.line < b.line; });
        // A method the interface declares and the class implements is seen
        // by callers through the interface's signature alone, as an overload
        // hides the body that implements it.
        std::set<std::string> declared;
        // The names are gathered from the whole group before anything is erased, since an
        // interface may stand after the class.
        for (const TypeFacts& t : merged)
            if (t.kind == SymbolKind::Interface)
                for (const MemberFacts& m : t.members)
                    if (m.kind == SymbolKind::Method) declared.insert(m.name);
        for (TypeFacts& t : merged)
            if (t.kind == SymbolKind::Class)
                std::erase_if(t.members, [&declared](const MemberFacts& m) {
                    return m.kind == SymbolKind::Method && declared.contains(m.name);
                });
        for (std::size_t k = 0; k < at.size(); ++k) types[at[k]] = std::move(merged[k]);
    }
}

}  // namespace tolvan::TSMergedTypes
