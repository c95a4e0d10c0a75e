/*
 * Records, for one parsed Lua file, its top-level locals and the names and dotted paths that count
 * as tables, each with its owning module. A first pass takes locals from the chunk's direct
 * children; a second goes through the collected statements and adds globals, nested paths and
 * locals used as tables. The second pass tells locals from globals by what the first stored, so
 * their order is fixed. Later lookups turn expressions and names into paths, modules and
 * references from that record.
 */
#include "TolvanSymbols/lang/lua/LuaModel.h"

#include <any>
#include <vector>

#include "TolvanSymbols/lang/lua/LuaDocs.h"
#include "TolvanSymbols/lang/lua/LuaNames.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

constexpr const char* kModelMemo = "lua.model";

bool declaresClassOrEnum(const std::vector<LuaDoc>& docs) {
    for (const LuaDoc& d : docs)
        if (d.tag == "class" || d.tag == "enum") return true;
    return false;
}

}  // namespace

std::shared_ptr<LuaModel> LuaModel::of(const SyntaxTree& tree, std::string_view path) {
    // The memo is the tree's own scratch space: one caller at a time, and
    // what is kept there lives and dies with the tree.
    auto& memo = const_cast<SyntaxTree&>(tree).memo();
    // A memo entry is reused only if it holds a model for the same path. Another path builds a new
    // model that replaces the entry, and callers still holding the old one keep it alive through
    // their shared pointer.
    if (const auto it = memo.find(kModelMemo); it != memo.end())
        if (const auto* kept = std::any_cast<std::shared_ptr<LuaModel>>(&it->second))
            if (*kept && (*kept)->path == path) return *kept;
    auto model = std::make_shared<LuaModel>(tree, std::string(path));
    memo[kModelMemo] = model;
    return model;
}

// The module is cut from the member path, not from the moved-from parameter, so path must stay
// declared before module. For example, "a/b.lua" gives "a/b", and a path without that ending is
// used whole.
LuaModel::LuaModel(const SyntaxTree& tree, std::string path_)
    : path(std::move(path_)),
      module(path.ends_with(".lua") ? path.substr(0, path.size() - 4) : path),
      chunk(tree.root()) {
    readTopLevel();
    discoverTables();
}

void LuaModel::readTopLevel() {
    for (const SyntaxNode& s : chunk.namedChildren()) {
        if (s.type() == "variable_declaration") {
            auto [names, values] = LuaSyntax::declaredNames(s);
            const std::vector<LuaDoc> docs = LuaDocs::above(s);
            for (std::size_t i = 0; i < names.size(); ++i) {
                const std::string key = names[i].text();
                if (locals.contains(key)) continue;
                // Names pair with values by position: in local a, b = {}, a gets the constructor
                // and b gets no value.
                const std::optional<SyntaxNode> value = i < values.size() ? std::optional(values[i]) : std::nullopt;
                locals.emplace(key, LuaLocal{names[i], value, s});
                // A class or enum comment marks a table only when the statement declares a single
                // name, as with several it would not say which one is meant.
                if (LuaSyntax::isTableValue(value) || (names.size() == 1 && declaresClassOrEnum(docs)))
                    tables[key] = module;
            }
        } else if (s.type() == "function_declaration" && LuaSyntax::beginsWithLocal(s)) {
            const std::optional<SyntaxNode> name = s.child("name");
            if (!name) continue;
            locals.emplace(name->text(), LuaLocal{*name, std::nullopt, s});
        }
    }
}

// A local holding a require result belongs to another module, so setting a field on it must not
// claim it as a table of this file. A local without a value, a local function included, counts as
// plain.
bool LuaModel::isPlainLocal(const std::string& key) const {
    const auto it = locals.find(key);
    return it != locals.end() && (!it->second.value || !LuaSyntax::isRequireValue(*it->second.value));
}

void LuaModel::noteGlobal(const std::string& key) { tables.emplace(key, LuaNames::kGlobalModule); }

void LuaModel::discoverTables() {
    LuaSyntax::NodeList statements;
    LuaSyntax::collectStatements(chunk, statements);
    // This is a single pass in statement order, so a nested path is recognised only once its root
    // is known: A.b = {} is recorded if A was noted earlier.
    for (const SyntaxNode& s : statements) {
        if (s.type() == "assignment_statement") {
            auto [targets, values] = LuaSyntax::assignmentParts(s);
            std::optional<bool> classDocs;
            for (std::size_t i = 0; i < targets.size(); ++i) {
                const SyntaxNode& target = targets[i];
                const std::optional<SyntaxNode> value = i < values.size() ? std::optional(values[i]) : std::nullopt;
                if (target.type() == "identifier") {
                    const std::string key = target.text();
                    if (locals.contains(key)) continue;
                    // The comments are read at most once per statement, and only when a target
                    // that is not a local needs them.
                    if (!classDocs) classDocs = declaresClassOrEnum(LuaDocs::above(s));
                    if (LuaSyntax::isTableValue(value) || *classDocs) noteGlobal(key);
                } else if (target.type() == "dot_index_expression") {
                    if (LuaSyntax::isTableValue(value)) {
                        if (const std::optional<std::string> p = tablePath(target)) {
                            if (!tables.contains(*p)) tables[*p] = tableOwner(target);
                            continue;
                        }
                    }
                    const std::optional<SyntaxNode> root = target.child("table");
                    if (!root || root->type() != "identifier") continue;
                    const std::string key = root->text();
                    // A field assignment shows that its root is used as a table: after local M =
                    // f(), M.x = 1 makes M a table of this module. An unknown global is not added
                    // here; a function declared on it does that below.
                    if (!tables.contains(key) && isPlainLocal(key)) tables[key] = module;
                }
            }
        } else if (s.type() == "function_declaration") {
            const std::optional<SyntaxNode> name = s.child("name");
            if (!name || name->type() == "identifier") continue;
            const std::optional<SyntaxNode> root = name->child("table");
            if (!root) continue;
            if (root->type() == "identifier") {
                const std::string key = root->text();
                if (!locals.contains(key) && !tables.contains(key)) noteGlobal(key);
                else if (!tables.contains(key) && isPlainLocal(key)) tables[key] = module;
            } else if (root->type() == "dot_index_expression") {
                // For function A.b.c() the owner is A.b, which is recorded under the module of A,
                // provided A is already known.
                if (const std::optional<std::string> p = tablePath(*root); p && !tables.contains(*p))
                    tables[*p] = tableOwner(*root);
            }
        }
    }
}

std::optional<std::string> LuaModel::tablePath(const SyntaxNode& node) const {
    // Iterative, so a chain of a hundred thousand fields costs no stack.
    std::vector<std::string> fields;
    SyntaxNode at = node;
    while (at.type() == "dot_index_expression") {
        const std::optional<SyntaxNode> table = at.child("table");
        const std::optional<SyntaxNode> field = at.child("field");
        if (!table || !field) return std::nullopt;
        fields.push_back(field->text());
        at = *table;
    }
    if (at.type() != "identifier") return std::nullopt;
    std::string path = at.text();
    if (!tables.contains(path)) return std::nullopt;
    // The walk collects fields from the outside in, so they are joined in reverse: a.b.c gives c,
    // then b, and becomes "a.b.c". Only the root has to be a known table; a.b need not be.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) path += "." + *it;
    return path;
}

std::string LuaModel::tableOwner(const SyntaxNode& node) const {
    SyntaxNode at = node;
    while (at.type() == "dot_index_expression") {
        const std::optional<SyntaxNode> table = at.child("table");
        if (!table) break;
        at = *table;
    }
    // Ownership follows the root name alone, so M.sub.x belongs wherever M does, and an unknown
    // root falls back to this file's module.
    const auto it = tables.find(at.text());
    return it != tables.end() ? it->second : module;
}

// LuaFacts::noteTable picks a table's module by the same lookup and fallback. Change both
// together, or references stop matching the types they name.
TypeRef LuaModel::tableRef(const std::string& name) const {
    const auto it = tables.find(name);
    return LuaNames::exactRef(name, it != tables.end() ? it->second : module);
}

bool LuaModel::isModuleTable(const std::string& name) const {
    const auto it = tables.find(name);
    // An unknown name gives false here, although tableRef would place it in this file's module.
    return it != tables.end() && it->second == module;
}

}  // namespace tolvan
