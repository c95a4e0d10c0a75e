#pragma once
// The symbol index's view of the installed language packs: the registry,
// the process's grammar cache, the symbol scanner and syntax trees, with the
// languages' resolvers handed to the definition engine, and the trees of the
// files last asked in. Thread-safe.

#include "TolvanSymbols/index/ParsedTrees.h"
#include "TolvanSymbols/index/SymbolLanguages.h"

namespace tolvan {

class PackLanguages final : public SymbolLanguages {
public:
    std::optional<PackChoice> availablePack(std::string_view path) const override;
    std::optional<PackChoice> shellPack() const override;
    std::optional<PackChoice> packForFile(std::string_view path, std::string_view head) const override;
    bool isScriptPath(std::string_view path) const override;
    std::vector<std::string> availableIds() const override;
    std::map<std::string, std::int64_t> missing(const std::map<std::string, std::int64_t>& counts) const override;
    std::vector<std::string> suggested(const std::map<std::string, std::int64_t>& counts) const override;
    std::unique_ptr<SourceScanner> newScanner() const override;
    std::unique_ptr<ParsedSource> parse(std::string_view text, const PackChoice& pack, std::string_view path,
                                        std::string_view projectRoot) const override;
    void loadGrammar(std::string_view grammarId) const override;
    // Waits for the whole parses of large files that their first questions
    // started: the questions after it then find the whole tree, as the ones
    // a person asks a moment later do (benchmarks).
    void settle() const { trees_.settle(); }

private:
    mutable ParsedTrees trees_;
};

}  // namespace tolvan
