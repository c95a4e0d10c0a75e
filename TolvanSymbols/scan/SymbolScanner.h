#pragma once
// Turns one source file into its symbols by running its pack's compiled tags
// query over the file's tree and reading each match with the pack's
// declaration tables, and hands the tree to the language's resolver for the
// file's facts. Keeps one parser per grammar for its whole life and gives
// them back when destroyed. Used by one task at a time; give each worker its own.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanCore/symbols/SourceSymbol.h"
#include "TolvanSymbols/facts/FileFacts.h"

struct TSParser;
struct TSQueryCursor;
struct TSTree;
struct TolvanNamedChildren;

namespace tolvan {

class CompiledPack;
class Grammar;
class GrammarCache;
class SyntaxTree;
struct LanguagePack;

class SymbolScanner {
public:
    static constexpr std::size_t kSignatureCharacters = 160;

    struct Scan {
        std::vector<SourceSymbol> symbols;
        std::optional<FileFacts> facts;  // none when the pack has no resolver
    };
    // Reads a file's facts from its tree through the pack's resolver; called
    // only for packs that have one. Whoever links the resolvers supplies it.
    using FactsReader = std::function<FileFacts(const LanguagePack& pack, SyntaxTree& tree, const std::string& path)>;

    explicit SymbolScanner(FactsReader facts = {});
    ~SymbolScanner();
    SymbolScanner(const SymbolScanner&) = delete;
    SymbolScanner& operator=(const SymbolScanner&) = delete;

    // None when the file has no usable pack; else its symbols and facts
    // (none of either for a file too large or mostly long lines).
    std::optional<Scan> scan(std::string_view bytes, const std::string& path, const std::string& root);
    std::vector<SourceSymbol> symbols(std::string_view bytes, const LanguagePack& pack);
    std::optional<std::vector<SourceSymbol>> symbols(std::string_view bytes, std::string_view path);
    static std::optional<std::vector<SourceSymbol>> symbolsOfText(std::string_view text, std::string_view path);
    // The symbols of a tree made already from a grammar pack's text (with its
    // second reading, if it has one), as a scan of its bytes finds them.
    std::vector<SourceSymbol> symbols(const SyntaxTree& tree);

    // The scanner's parser for the compiled pack's grammar, lent on first need.
    TSParser* parser(const CompiledPack& compiled);

    // Runs the tags query over the whole tree instead of only at the nodes a
    // definition can start at: the slower reference the walk must agree with.
    void setWholeTreeQuery(bool whole) { wholeTreeQuery_ = whole; }
    // Whether the root being scanned holds C++ sources: its `.h` headers are
    // then read as C++ (CppHeaders).
    void setRootHoldsCpp(bool holds) { rootHoldsCpp_ = holds; }
    // Reads texts as written, their annotation macros too, where no tree of
    // the whole text is kept: the reading the blanked one must find every
    // symbol of.
    void setAnnotationsAsWritten(bool asWritten) { annotationsAsWritten_ = asWritten; }

private:
    using Spans = std::vector<std::pair<std::size_t, std::size_t>>;
    // `lineStarts` are the text's, when the caller has them already; with
    // `within`, only the symbols whose names start in those byte ranges.
    // With `keepNamed`, the walk over the tree also keeps the named children
    // of its nodes in `named_`, for the facts read from the same tree.
    std::vector<SourceSymbol> run(std::string_view input, const CompiledPack& compiled, std::string_view text,
                                  const TSTree* ready, const std::vector<std::int64_t>* lineStarts = nullptr,
                                  const Spans* within = nullptr, bool keepNamed = false);
    // The symbols of a tree: for one read again past an error, its own and
    // those its first reading found in the broken spans, in the text's order.
    std::vector<SourceSymbol> runTree(const SyntaxTree& tree, const CompiledPack& compiled, std::string_view text,
                                      bool keepNamed = false);

    // The symbols of a grammar's text read by `p`, with no tree of the whole
    // text kept: each second reading past an error is read in a window.
    std::vector<SourceSymbol> symbolsPastErrors(std::string_view bytes, const CompiledPack& compiled, TSParser* p);
    // `found` with each `#define` of a C text that `reading` listed nothing
    // of at its line: the reading took the directive for something else,
    // written where the grammar knows none (inside an initializer), in what
    // an error swallowed, or after a definition whose line ends in a blank
    // (its value then runs on over the next line). Each of those lines is
    // read again by itself.
    std::vector<SourceSymbol> withDefinitionsMissed(std::vector<SourceSymbol> found, std::string_view bytes,
                                                    const CompiledPack& compiled, const TSTree* reading,
                                                    const std::vector<std::int64_t>& lineStarts);

    FactsReader facts_;
    std::map<const Grammar*, std::pair<std::shared_ptr<Grammar>, TSParser*>> parsers_;
    TSQueryCursor* cursor_ = nullptr;           // reused by every run, reset by each exec
    TolvanNamedChildren* named_ = nullptr;      // the last walked tree's named children, reused
    std::map<std::string, std::any> scanMemo_;  // lent to each tree the facts are read from
    bool wholeTreeQuery_ = false;
    bool rootHoldsCpp_ = false;
    bool annotationsAsWritten_ = false;
};

}  // namespace tolvan
