#pragma once
// One language the symbol machinery handles: its id, name and extensions, how
// its files are parsed, its tags query texts and the tables by which the
// scanner reads its declarations. A plain value; the registry builds the packs
// of the pack table's rows once per process.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TolvanCore/symbols/SymbolKind.h"

namespace tolvan {

class GrammarCache;
class ReferenceResolver;
class SyntaxTree;
struct TemplateRules;

enum class PackSource {
    Grammar,  // the pack's own grammar parses its files
    Scripts,  // a template whose script blocks parse with the `ts` or `js` pack
    Text,     // not parsed
};

struct LanguagePack {
    std::string id;
    std::string name;
    std::vector<std::string> extensions;
    PackSource source = PackSource::Grammar;
    std::string ts;  // Scripts: the pack of typed blocks (<script lang="ts">)
    std::string js;  // Scripts: the pack of every other block
    std::string tagsQuery;
    std::optional<std::string> extraQuery;
    std::map<std::string, SymbolKind> kinds;
    std::map<std::string, std::map<std::string, SymbolKind>> variants;
    std::string variantField = "declaration_kind";
    std::map<std::string, std::string> containers;  // node type -> field naming it ("" none)
    std::map<std::string, std::string> receivers;   // node type -> field of its receiver
    std::set<std::string> functions;
    std::set<std::string> heritage;
    std::shared_ptr<const ReferenceResolver> references;  // the language's resolver, when it has one
    // For a language no resolver reads: the tree of part of a large file for
    // a question, as a resolver's `focusedTree` makes it; null when its files
    // are parsed whole.
    std::shared_ptr<SyntaxTree> (*focusedTree)(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                               const SyntaxTree* previous,
                                               std::vector<std::pair<std::size_t, std::size_t>>& blanked) = nullptr;
    bool methodFields = false;
    std::shared_ptr<const TemplateRules> templates;

    // A pack without a grammar of its own always is; a grammar pack when the
    // cache has its grammar (loaded or registered).
    bool isAvailable(const GrammarCache& grammars) const;
    bool isAvailable() const;
    // Changes exactly when a grammar this pack's files parse with is
    // installed, updated or removed: "<id>@0.24.2", "<id>+<needed>@0.23.2+<needed>@-" (one not installed),
    // "<id>" (a pack without a grammar).
    std::string scanKey(const GrammarCache& grammars) const;
    std::string scanKey() const;
};

}  // namespace tolvan
