#pragma once
// One source file parsed with the grammar of its language pack: the bytes,
// the compiled pack that parsed it, the tree, the line starts, a memo for
// what resolvers compute once per file, and the path of the file's root.
// Used by one task at a time (memo and projectRoot are not guarded); parsing
// itself may run on any number of threads, each with a parser of its own.

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/syntax/SyntaxNode.h"

struct TSParser;
struct TSTree;

namespace tolvan {

class CompiledPack;
struct LanguagePack;

struct ScriptBlock {
    std::int64_t start = 0;  // first byte after the opening tag's ">"
    std::int64_t end = 0;    // the "</script", or the end of the text
    bool isTypeScript = false;
    bool operator==(const ScriptBlock&) const = default;
};

class SyntaxTree {
public:
    static constexpr std::size_t kMaxBytes = 1'048'576;
    static constexpr std::size_t kLongLineBytes = 2'000;

    // None for a text too large, mostly long lines, of a text pack, without
    // script blocks, without a compiled pack or parser, or empty.
    static std::shared_ptr<SyntaxTree> parse(std::string text, const LanguagePack& pack);
    // For a grammar pack: the text parsed without the byte ranges `left`
    // ([begin, end), in order, not overlapping), which the parser skips as if
    // they were not there; nodes keep their offsets in the whole text. With
    // `previous`, a tree of the same text (parsed with other ranges left
    // out), the parser reuses what it holds of the ranges both read. None
    // as above.
    static std::shared_ptr<SyntaxTree> parse(std::string text, const LanguagePack& pack,
                                             const std::vector<std::pair<std::size_t, std::size_t>>& left,
                                             const SyntaxTree* previous = nullptr);
    // The pack chosen by path (or, without an extension, by the `#!` rule).
    static std::shared_ptr<SyntaxTree> parse(std::string_view path, std::string text);
    // Parses `input` (the text itself when none) with a parser the caller
    // borrowed from the compiled pack's grammar and keeps `text` (same length
    // and line feeds as the input) as the tree's bytes.
    static std::shared_ptr<SyntaxTree> make(std::string text, std::shared_ptr<const CompiledPack> compiled,
                                            TSParser* parser, const std::string* input = nullptr);

    // The parser's first reading of `source`: of the text with its
    // annotation macros blanked, for a pack whose texts are read so (unless
    // `asWritten`), or with the pack's signature lines separated where that
    // leaves less in errors; the text read is then in `mended`, and `source`
    // views it. None when the parser gives none.
    static TSTree* readFirst(TSParser* parser, const LanguagePack& pack, std::string_view& source,
                             std::optional<std::string>& mended, bool asWritten = false);
    // The lines longer than 2,000 bytes hold more than half the bytes.
    static bool isMostlyLongLines(std::string_view text);
    static std::vector<ScriptBlock> scriptBlocks(std::string_view text);
    // Spaces everywhere but line feeds, with the block's bytes copied back.
    static std::string blankedExcept(std::string_view text, const std::vector<ScriptBlock>& blocks);

    ~SyntaxTree();
    SyntaxTree(const SyntaxTree&) = delete;
    SyntaxTree& operator=(const SyntaxTree&) = delete;

    SyntaxNode root() const;
    std::optional<SyntaxNode> node(std::int64_t offset) const;
    // 1-based line, 0-based column in UTF-16 units.
    std::optional<std::int64_t> offset(std::int64_t line, std::int64_t column) const;
    std::pair<std::int64_t, std::int64_t> position(std::int64_t offset) const;
    std::string text(std::int64_t from, std::int64_t to) const;

    const std::string& bytes() const { return bytes_; }
    const LanguagePack& pack() const;
    const std::shared_ptr<const CompiledPack>& compiled() const { return compiled_; }
    const std::vector<std::int64_t>& lineStarts() const { return lineStarts_; }
    const TSTree* raw() const { return tree_; }

    // When the first reading of the text lost the statements after an
    // error, the tree is a reading without the broken spans ([begin, end)
    // byte ranges, in order) and the first reading is kept for them.
    const std::vector<std::pair<std::size_t, std::size_t>>& brokenSpans() const { return brokenSpans_; }
    const SyntaxTree* firstReading() const { return firstReading_.get(); }
    // The reading that holds `offset`: the first one inside a broken span
    // (given this tree's project root and scan memo), else this.
    SyntaxTree& readingAt(std::size_t offset);
    bool inBrokenSpan(std::size_t offset) const;

    std::map<std::string, std::any>& memo() { return memo_; }
    // Forgets what every reading's memo holds.
    void clearMemo();
    std::optional<std::string> projectRoot;
    // What a scan of a whole root learns about the files around its sources
    // (a folder's nearest config or module file), kept by the scanner that
    // made the tree from one file to the next, so the files of one folder
    // look once a scan instead of once each. None outside a scan; one caller
    // at a time, as for memo().
    std::map<std::string, std::any>* scanMemo = nullptr;

private:
    SyntaxTree(std::string bytes, std::shared_ptr<const CompiledPack> compiled, TSTree* tree);
    // With the bytes' line starts already found.
    SyntaxTree(std::string bytes, std::shared_ptr<const CompiledPack> compiled, TSTree* tree,
               std::vector<std::int64_t> lineStarts);

    std::string bytes_;
    std::shared_ptr<const CompiledPack> compiled_;
    TSTree* tree_;
    std::vector<std::int64_t> lineStarts_;
    std::map<std::string, std::any> memo_;
    std::vector<std::pair<std::size_t, std::size_t>> brokenSpans_;
    std::shared_ptr<SyntaxTree> firstReading_;
};

}  // namespace tolvan
