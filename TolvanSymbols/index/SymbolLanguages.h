#pragma once
// The language packs as the symbol index sees them: which pack serves a path,
// its scan key, the scanner that yields a file's symbols and facts, and the
// parse of a file for go to definition. The box's implementation answers
// from the installed packs and grammars; tests pass a small language of
// their own. Implementations are thread-safe; a scanner is used by one
// thread at a time.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/symbols/SourceSymbol.h"
#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/facts/Resolution.h"
#include "TolvanSymbols/lang/walks/ScopeWalk.h"

namespace tolvan {

class SymbolWorld;

// A pack that is available on the box.
struct PackChoice {
    // How the pack parses: its own grammar, the script grammars of a
    // template language, or no grammar at all.
    enum class Source { Grammar, Scripts, Text };

    std::string id;
    std::string scanKey;  // changes whenever the pack or its grammar version does
    Source source = Source::Grammar;
    std::vector<std::string> grammars;  // the grammar ids it loads
    bool resolves = false;              // has a reference resolver or template rules

    bool operator==(const PackChoice&) const = default;
};

struct ScannedSymbols {
    std::vector<SourceSymbol> symbols;
    std::optional<FileFacts> facts;
};

class SourceScanner {
public:
    virtual ~SourceScanner() = default;
    // Chooses the pack from the path and the text itself; nothing when no
    // usable pack reads it. `projectRoot` is the root the path is relative
    // to: facts that follow module files (a module's manifest) look there.
    virtual ScannedSymbols scan(std::string_view path, std::string_view text, std::string_view projectRoot) = 0;
    // Whether the root the scanned files belong to holds C++ sources, whose
    // `.h` headers are then C++ too; a scanner that knows one language has
    // nothing to do with it.
    virtual void setRootHoldsCpp(bool holds) { (void)holds; }
};

// One file parsed for go to definition (possibly without a tree).
class ParsedSource {
public:
    virtual ~ParsedSource() = default;
    // The byte offset of a position (1-based line, column in UTF-16 units).
    virtual std::optional<std::size_t> offset(std::int64_t line, std::int64_t column) const = 0;
    // The definitions of the reference at `offset`: the template rules of the
    // pack when it has them, else its resolver handed to the definition
    // engine. None when neither applies, the resolver understands nothing or
    // the engine finds no place for what it understood; empty when the
    // reference's declaration lies outside the project.
    virtual std::optional<std::vector<Definition>> definitions(std::size_t offset, const SymbolWorld& world) const = 0;
    // For a pack no resolver reads: the declaration a scope of the file
    // gives the plain name at `offset` (a local, a parameter, a field of the
    // class around it). None for other packs, and where no scope declares it.
    virtual std::optional<ScopedDeclaration> scopedDeclaration(std::size_t offset) const {
        (void)offset;
        return std::nullopt;
    }
};

class SymbolLanguages {
public:
    virtual ~SymbolLanguages() = default;

    // The pack of the path's lower-cased extension, when it is available.
    virtual std::optional<PackChoice> availablePack(std::string_view path) const = 0;
    // The pack of `#!` scripts (ShellFramework), when it is available.
    virtual std::optional<PackChoice> shellPack() const = 0;
    // The pack by extension, else for a file without extension the pack of
    // `#!` scripts when its name or the first line of `head` says so.
    virtual std::optional<PackChoice> packForFile(std::string_view path, std::string_view head) const = 0;
    // A path without extension named like a start-up file of the `#!`
    // scripts' interpreters or in a script folder.
    virtual bool isScriptPath(std::string_view path) const = 0;

    // Status figures: ids of the available packs, and for extension counts
    // those no available pack serves and the packs that would.
    virtual std::vector<std::string> availableIds() const = 0;
    virtual std::map<std::string, std::int64_t> missing(const std::map<std::string, std::int64_t>& counts) const = 0;
    virtual std::vector<std::string> suggested(const std::map<std::string, std::int64_t>& counts) const = 0;

    virtual std::unique_ptr<SourceScanner> newScanner() const = 0;
    virtual std::unique_ptr<ParsedSource> parse(std::string_view text, const PackChoice& pack, std::string_view path,
                                                std::string_view projectRoot) const = 0;
    // Loads a grammar into the process's grammar cache ahead of need.
    virtual void loadGrammar(std::string_view grammarId) const = 0;
};

}  // namespace tolvan
