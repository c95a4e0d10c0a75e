/*
 * Finds what the name at a byte offset refers to by narrowing on the kind of syntax node found
 * there. Comments go to LuaDocs and the string of a require call to the module search, while an
 * identifier is tried as a field or method, then dropped if it declares something, then looked up
 * by scope. The answer describes a member, a type or a file, and an empty result means there is
 * nothing to follow. The typer works on the same model that resolve reads, so both see the same
 * locals and tables.
 */
#include "TolvanSymbols/lang/lua/LuaReferences.h"

#include "TolvanSymbols/lang/lua/LuaDocs.h"
#include "TolvanSymbols/lang/lua/LuaFacts.h"
#include "TolvanSymbols/lang/lua/LuaModel.h"
#include "TolvanSymbols/lang/lua/LuaNames.h"
#include "TolvanSymbols/lang/lua/LuaSyntax.h"
#include "TolvanSymbols/lang/lua/LuaTyper.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

bool isFieldOf(const std::optional<std::string>& field, const char* name) { return field && *field == name; }

// Names that declare rather than use: the name of a function being
// declared, parameters, loop variables, constructor keys and local names.
bool isDeclaringName(const SyntaxNode& parent, const std::optional<std::string>& field) {
    const std::string& type = parent.type();
    if (type == "function_declaration" && isFieldOf(field, "name")) return true;
    if (type == "parameters") return true;
    if (type == "for_numeric_clause" && isFieldOf(field, "name")) return true;
    if (type == "field" && isFieldOf(field, "name")) return true;
    if (type != "variable_list") return false;
    const std::optional<SyntaxNode> up = parent.parent();
    if (!up) return false;
    if (up->type() == "for_generic_clause" || up->type() == "variable_declaration") return true;
    // With values, as in "local a = 1", an assignment sits between the list and the declaration,
    // hence the second step up. A plain "a = 1" has no declaration above it, so its target still
    // counts as a use.
    const std::optional<SyntaxNode> upper = up->parent();
    return upper && upper->type() == "variable_declaration";
}

Resolution localsMember(const LuaModel& model, std::string name) {
    return Resolution{Resolution::Member{{LuaNames::exactRef(LuaNames::kLocals, model.module)}, std::move(name), {}}};
}

}  // namespace

FileFacts LuaReferences::facts(const SyntaxTree& tree, std::string_view path) const {
    return LuaFacts::collect(tree, path);
}

std::optional<Resolution> LuaReferences::resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                                 const SymbolWorld& world) const {
    const std::optional<SyntaxNode> node = tree.node(static_cast<std::int64_t>(offset));
    if (!node) return std::nullopt;
    const std::shared_ptr<LuaModel> model = LuaModel::of(tree, path);
    const LuaTyper typer(*model, &world);

    const std::string& type = node->type();
    if (type == "comment" || type == "comment_content") return LuaDocs::resolveInComment(*node, offset, tree);
    if (type == "string_content") {
        const std::optional<SyntaxNode> call =
            node->ancestor([](const SyntaxNode& n) { return n.type() == "function_call"; });
        if (!call || !LuaSyntax::requireArgument(*call)) return std::nullopt;
        const std::optional<std::string> module = typer.require().modulePath(*call);
        if (!module) return std::nullopt;
        return Resolution{Resolution::File{TypeRef{.name = "", .module = *module, .exact = true}}};
    }
    if (type != "identifier") return std::nullopt;

    const std::optional<SyntaxNode> parent = node->parent();
    if (!parent) return std::nullopt;
    const std::optional<std::string> field = node->fieldName();
    const std::string& parentType = parent->type();
    if ((parentType == "dot_index_expression" && isFieldOf(field, "field")) ||
        (parentType == "method_index_expression" && isFieldOf(field, "method"))) {
        const std::optional<SyntaxNode> declaration = parent->parent();
        // In "function M.f()" the name f is being declared, so it leads nowhere, while M is a use
        // and takes the scope lookup further down.
        if (declaration && declaration->type() == "function_declaration" && isFieldOf(parent->fieldName(), "name"))
            return std::nullopt;
        const std::optional<SyntaxNode> table = parent->child("table");
        if (!table) return std::nullopt;
        std::vector<TypeRef> owners = typer.types(*table, 0, false);
        if (owners.empty()) return std::nullopt;
        return Resolution{Resolution::Member{std::move(owners), node->text(), {}}};
    }
    if (isDeclaringName(*parent, field)) return std::nullopt;

    const std::string name = node->text();
    const std::optional<LuaBinding> bound = LuaSyntax::binding(name, *node);
    if (!bound) {
        TypeRef global = LuaNames::exactRef(name, LuaNames::kGlobalModule);
        // A global declared as a type under "@global" wins. Any other unbound name is answered as
        // a member of "(globals)", without checking that such a member exists.
        if (!DefinitionEngine::declarations(global, world).empty())
            return Resolution{Resolution::Type{std::move(global)}};
        return Resolution{Resolution::Member{{LuaNames::globalsRef()}, name, {}}};
    }
    switch (bound->kind) {
        case LuaBinding::Kind::Param:
        case LuaBinding::Kind::Loop: return std::nullopt;
        case LuaBinding::Kind::Function: {
            const SyntaxNode& statement = *bound->node;
            const std::optional<SyntaxNode> holder = statement.parent();
            if (holder && *holder == model->chunk) return localsMember(*model, name);
            const auto it = model->locals.find(name);
            // The model keeps one entry per name, so a function in an inner block counts only if
            // that entry is its own statement. Without the comparison a local of the same name
            // elsewhere would answer for it.
            if (it == model->locals.end() || !(it->second.statement == statement)) return std::nullopt;
            return localsMember(*model, name);
        }
        case LuaBinding::Kind::Local: break;
    }
    const LuaLocal& local = *bound->local;
    // Tested before the model's locals, so a require local in an inner block leads to its module
    // as well.
    if (local.value && LuaSyntax::requireArgument(*local.value)) return typer.require().moduleResolution(*local.value);
    const auto it = model->locals.find(name);
    // Compares the name nodes, not their text, so a shadowing local that the model did not record
    // gives no result.
    if (it == model->locals.end() || !(it->second.name == local.name)) return std::nullopt;
    if (model->isModuleTable(name)) return Resolution{Resolution::Type{model->tableRef(name)}};
    return localsMember(*model, name);
}

}  // namespace tolvan
