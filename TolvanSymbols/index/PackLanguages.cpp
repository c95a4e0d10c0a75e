#include "TolvanSymbols/index/PackLanguages.h"

#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/index/ReadingFacts.h"
#include "TolvanSymbols/index/SymbolDefinitions.h"
#include "TolvanSymbols/index/SymbolTable.h"
#include "TolvanSymbols/lang/templates/TemplateReferences.h"
#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/packs/ShellFramework.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/ReferenceResolver.h"
#include "TolvanSymbols/scan/SymbolScanner.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

std::optional<PackChoice> choiceOf(const LanguagePack* pack) {
    if (!pack) return std::nullopt;
    PackChoice choice{pack->id, pack->scanKey(), PackChoice::Source::Grammar, {}, pack->references || pack->templates};
    switch (pack->source) {
        case PackSource::Grammar: choice.grammars = {pack->id}; break;
        case PackSource::Scripts:
            choice.source = PackChoice::Source::Scripts;
            choice.grammars = {pack->ts, pack->js};
            break;
        case PackSource::Text: choice.source = PackChoice::Source::Text; break;
    }
    return choice;
}

class PackScanner final : public SourceScanner {
public:
    PackScanner()
        : scanner_([](const LanguagePack& pack, SyntaxTree& tree, const std::string& path) {
              return ReadingFacts::fileFacts(*pack.references, tree, path);
          }) {}

    ScannedSymbols scan(std::string_view path, std::string_view text, std::string_view projectRoot) override {
        ScannedSymbols out;
        auto scanned = scanner_.scan(text, std::string(path), std::string(projectRoot));
        if (!scanned) return out;
        out.symbols = std::move(scanned->symbols);
        out.facts = std::move(scanned->facts);
        return out;
    }
    void setRootHoldsCpp(bool holds) override { scanner_.setRootHoldsCpp(holds); }

private:
    SymbolScanner scanner_;
};

// Parsed when the first question comes, so that a large file's tree may be
// one of the part the question is in.
class PackParsedSource final : public ParsedSource {
public:
    PackParsedSource(const LanguagePack& pack, ParsedTrees& trees, std::string scanKey, std::string text,
                     std::string path, std::string projectRoot)
        : pack_(pack),
          trees_(trees),
          scanKey_(std::move(scanKey)),
          text_(std::move(text)),
          path_(std::move(path)),
          projectRoot_(std::move(projectRoot)) {}

    std::optional<std::size_t> offset(std::int64_t line, std::int64_t column) const override {
        return byteOffset(text_, line, column);
    }

    std::optional<std::vector<Definition>> definitions(std::size_t offset, const SymbolWorld& world) const override {
        // The whole parse a tree of part of the text asks for waits until
        // this question is answered, so that it does not slow it.
        const struct StartQueued {
            ParsedTrees& trees;
            ~StartQueued() { trees.parseQueued(); }
        } startQueued{trees_};
        const std::shared_ptr<ParsedTrees::Entry> entry =
            trees_.tree(pack_, scanKey_, path_, text_, projectRoot_, offset);
        const std::shared_ptr<SyntaxTree> tree = entry->tree;  // set once when the entry is made
        // The tree and its memo are shared with later questions in the same text.
        const std::lock_guard lock(entry->mutex);
        entry->useWorldLocked(world);
        // A template names components and files by rules that read the text
        // itself, so they come first and need no tree; what no rule takes is
        // the language's own reference.
        if (pack_.templates)
            if (auto rows = TemplateReferences::definitions(static_cast<std::int64_t>(offset), text_, path_,
                                                            *pack_.templates, tree.get(), world)) {
                // A rule that found nothing leaves the name to the lookup by
                // name; an empty answer would say it lies outside the project.
                if (rows->empty()) return std::nullopt;
                return rows;
            }
        if (!tree) return std::nullopt;
        // The tree's own pack: for single-file components that is the language of
        // their script blocks, whose resolver reads the tree.
        const LanguagePack& language = tree->pack();
        // A language no resolver reads still answers the names its scopes
        // declare; every other name is left to the search by name.
        if (!language.references) {
            const std::optional<ScopedDeclaration> local = ScopeWalk::declarationOf(*tree, offset);
            if (!local) return std::nullopt;
            return std::vector<Definition>{{path_, local->line, local->name}};
        }
        const auto resolution = ReadingFacts::resolveAt(*language.references, *tree, offset, path_, world);
        if (!resolution) return std::nullopt;
        if (std::holds_alternative<Resolution::Outside>(resolution->value)) return std::vector<Definition>{};
        std::vector<Definition> rows =
            DefinitionEngine::definitions(*resolution, world, language.references->ignoresCase());
        if (rows.empty()) return std::nullopt;
        language.references->placeDefinitions(rows, *tree);
        return rows;
    }

    std::optional<ScopedDeclaration> scopedDeclaration(std::size_t offset) const override {
        if (pack_.references || pack_.templates) return std::nullopt;
        const std::shared_ptr<ParsedTrees::Entry> entry =
            trees_.tree(pack_, scanKey_, path_, text_, projectRoot_, offset);
        const std::shared_ptr<SyntaxTree> tree = entry->tree;
        if (!tree) return std::nullopt;
        const std::lock_guard lock(entry->mutex);
        return ScopeWalk::declarationOf(*tree, offset);
    }

private:
    const LanguagePack& pack_;
    ParsedTrees& trees_;
    std::string scanKey_;
    std::string text_;
    std::string path_;
    std::string projectRoot_;
};

}  // namespace

std::optional<PackChoice> PackLanguages::availablePack(std::string_view path) const {
    return choiceOf(LanguagePacks::availablePack(path));
}

std::optional<PackChoice> PackLanguages::shellPack() const {
    const LanguagePack* script = ShellFramework::scriptPack();
    return script && script->isAvailable() ? choiceOf(script) : std::nullopt;
}

std::optional<PackChoice> PackLanguages::packForFile(std::string_view path, std::string_view head) const {
    return choiceOf(ShellFramework::pack(path, head));
}

bool PackLanguages::isScriptPath(std::string_view path) const { return ShellFramework::isShellCandidate(path); }

std::vector<std::string> PackLanguages::availableIds() const {
    std::vector<std::string> ids;
    for (const LanguagePackSummary& info : LanguagePacks::availableInfos()) ids.push_back(info.id);
    return ids;
}

std::map<std::string, std::int64_t> PackLanguages::missing(const std::map<std::string, std::int64_t>& counts) const {
    return LanguagePacks::missingExtensions(counts);
}

std::vector<std::string> PackLanguages::suggested(const std::map<std::string, std::int64_t>& counts) const {
    return LanguagePacks::suggestedPacks(counts);
}

std::unique_ptr<SourceScanner> PackLanguages::newScanner() const { return std::make_unique<PackScanner>(); }

std::unique_ptr<ParsedSource> PackLanguages::parse(std::string_view text, const PackChoice& choice,
                                                   std::string_view path, std::string_view projectRoot) const {
    const LanguagePack* pack = LanguagePacks::pack(choice.id);
    if (!pack) return nullptr;
    return std::make_unique<PackParsedSource>(*pack, trees_, choice.scanKey, std::string(text), std::string(path),
                                              std::string(projectRoot));
}

void PackLanguages::loadGrammar(std::string_view grammarId) const {
    GrammarCache::shared().grammar(std::string(grammarId));
}

}  // namespace tolvan
