#pragma once
// What the Lua resolver knows about one parsed file beyond its tree: its
// module, its top-level locals, which names and dotted paths are tables and
// to which module each belongs, and the require lookups already made. Built
// once per tree and path and kept in the tree's memo; the tree is used by
// one caller at a time, so nothing here is locked.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/lang/lua/LuaSyntax.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SyntaxTree;

class LuaModel {
public:
    // The tree's model for `path`, from its memo or newly built.
    static std::shared_ptr<LuaModel> of(const SyntaxTree& tree, std::string_view path);

    LuaModel(const SyntaxTree& tree, std::string path);

    std::string path;
    std::string module;  // the path without a final ".lua"
    SyntaxNode chunk;
    // Top-level locals by name; the first declaration of a name wins.
    std::unordered_map<std::string, LuaLocal> locals;
    // Table names and dotted paths to their module ("@global" for globals).
    std::unordered_map<std::string, std::string> tables;
    // Module paths of the root's Lua files, read on the first require.
    std::optional<std::unordered_set<std::string>> modules;
    // Required names already searched, a miss included.
    std::unordered_map<std::string, std::optional<std::string>> resolved;

    // "a.b.c" for an expression whose root name is a known table.
    std::optional<std::string> tablePath(const SyntaxNode& node) const;
    // The module of the expression's root table.
    std::string tableOwner(const SyntaxNode& node) const;
    TypeRef tableRef(const std::string& name) const;
    bool isModuleTable(const std::string& name) const;

private:
    void readTopLevel();
    void discoverTables();
    void noteGlobal(const std::string& key);
    bool isPlainLocal(const std::string& key) const;
};

}  // namespace tolvan
