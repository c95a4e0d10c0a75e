#pragma once
// The module model of one Elixir file: every module it defines (defmodule,
// defprotocol, defimpl) with its byte range, its nesting and the names its
// alias, import, require and use directives bring in; the rules that turn a
// written module name into a full one; and the expansion of `use` through
// the quote records stored in the index. Built once per tree (memo
// "elixir.names") and used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/lang/walks/SyntaxParents.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SymbolWorld;
class SyntaxTree;

using ElixirAliases = std::map<std::string, std::string>;

struct ElixirImport {
    std::string module;
    std::optional<std::set<std::string>> only;  // none: no restriction
    std::set<std::string> except;
};

struct ElixirUse {
    std::string module;
    std::optional<std::string> arg;  // the plain atom after the module
};

struct ElixirModule {
    std::string name;
    std::int64_t line = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    SyntaxNode call;
    std::optional<std::size_t> parent;
    ElixirAliases aliases;
    std::vector<ElixirImport> imports;
    std::vector<ElixirUse> uses;
    bool protocolImpl = false;
};

// What is visible at one point of Elixir code.
struct ElixirScope {
    std::optional<std::string> module;
    ElixirAliases aliases;
    std::vector<ElixirImport> imports;
    std::vector<TypeRef> quotes;
    const SymbolWorld* world = nullptr;
};

class ElixirFileNames {
public:
    static constexpr int kMaxUseExpansions = 16;

    // The tree's model, built on first use and kept in its memo.
    static std::shared_ptr<ElixirFileNames> of(const SyntaxTree& tree);

    std::vector<ElixirModule> modules;
    SyntaxParents parents;

    // The innermost module whose range holds the offset.
    std::optional<std::size_t> moduleAt(std::int64_t offset) const;
    // The module at `index`, then its enclosing modules outward.
    std::vector<const ElixirModule*> chain(std::size_t index) const;

    static TypeRef moduleRef(std::string name);
    static std::string expandAlias(std::string_view name, const ElixirAliases& aliases,
                                   const std::optional<std::string>& module);
    static std::vector<std::string> moduleNames(const SyntaxNode& node, const ElixirAliases& aliases,
                                                const std::optional<std::string>& module);
    static void applyDirectives(const std::vector<SyntaxNode>& statements, const std::optional<std::string>& module,
                                ElixirAliases& aliases, std::vector<ElixirImport>& imports,
                                std::vector<ElixirUse>& uses);
    // Follows uses through stored quote records; answers the quotes applied.
    static std::vector<TypeRef> expandUses(std::vector<std::pair<std::string, std::optional<std::string>>> pending,
                                           ElixirAliases& aliases, std::vector<ElixirImport>& imports,
                                           const SymbolWorld& world);

private:
    void scan(const SyntaxNode& root);
    std::optional<std::size_t> addModule(const SyntaxNode& call, const std::string& keyword,
                                         std::optional<std::size_t> parent, const ElixirAliases& inherited);
};

}  // namespace tolvan
