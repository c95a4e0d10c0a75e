#include "TolvanSymbols/syntax/SyntaxTree.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <tree_sitter/api.h>

#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanSymbols/grammar/Grammar.h"
#include "TolvanSymbols/packs/CppHeaders.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/packs/ShellFramework.h"
#include "TolvanSymbols/syntax/AnnotationMacros.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "TolvanSymbols/syntax/SignatureLines.h"
#include "TolvanSymbols/syntax/SourceText.h"
#include "TolvanSymbols/syntax/TreeRecovery.h"

namespace tolvan {
namespace {

// How many bytes the tree's errors hold: each error node's span, and one for
// each token the parser made up; only nodes holding an error are entered.
std::size_t bytesInErrors(const TSTree* tree) {
    std::size_t total = 0;
    std::vector<TSNode> stack{ts_tree_root_node(tree)};
    while (!stack.empty()) {
        const TSNode node = stack.back();
        stack.pop_back();
        if (ts_node_is_error(node)) {
            total += ts_node_end_byte(node) - ts_node_start_byte(node);
            continue;
        }
        if (ts_node_is_missing(node)) {
            ++total;
            continue;
        }
        const std::uint32_t count = ts_node_child_count(node);
        for (std::uint32_t i = 0; i < count; ++i)
            if (const TSNode child = ts_node_child(node, i); ts_node_has_error(child)) stack.push_back(child);
    }
    return total;
}

static_assert(sizeof(SyntaxNode::Raw) == sizeof(TSNode));

SyntaxNode::Raw rawOf(TSNode node) {
    SyntaxNode::Raw raw;
    std::memcpy(&raw, &node, sizeof raw);
    return raw;
}

}  // namespace

SyntaxTree::SyntaxTree(std::string bytes, std::shared_ptr<const CompiledPack> compiled, TSTree* tree)
    : bytes_(std::move(bytes)), compiled_(std::move(compiled)), tree_(tree), lineStarts_(lineStartsOf(bytes_)) {}

SyntaxTree::SyntaxTree(std::string bytes, std::shared_ptr<const CompiledPack> compiled, TSTree* tree,
                       std::vector<std::int64_t> lineStarts)
    : bytes_(std::move(bytes)), compiled_(std::move(compiled)), tree_(tree), lineStarts_(std::move(lineStarts)) {}

SyntaxTree::~SyntaxTree() { ts_tree_delete(tree_); }

const LanguagePack& SyntaxTree::pack() const { return compiled_->pack(); }

namespace {

// As isMostlyLongLines, from the text's line starts.
bool mostlyLongLines(std::size_t size, const std::vector<std::int64_t>& starts) {
    std::size_t longBytes = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? static_cast<std::size_t>(starts[i + 1]) - 1 : size;
        const std::size_t length = end - static_cast<std::size_t>(starts[i]);
        if (length > SyntaxTree::kLongLineBytes) longBytes += length;
    }
    return 2 * longBytes > size;
}

}  // namespace

bool SyntaxTree::isMostlyLongLines(std::string_view text) {
    std::size_t longBytes = 0;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            const std::size_t length = i - lineStart;
            if (length > kLongLineBytes) longBytes += length;
            lineStart = i + 1;
        }
    }
    return 2 * longBytes > text.size();
}

std::vector<ScriptBlock> SyntaxTree::scriptBlocks(std::string_view text) {
    std::vector<ScriptBlock> blocks;
    std::size_t open = text.find("<script");
    while (open != std::string_view::npos) {
        const std::size_t close = text.find('>', open);
        if (close == std::string_view::npos) break;
        std::string tag = repairedUtf8(text.substr(open, close - open));
        std::replace(tag.begin(), tag.end(), '\'', '"');
        const bool ts = marksTypedScript(tag);
        const std::size_t start = close + 1;
        std::size_t end = text.find("</script", start);
        if (end == std::string_view::npos) end = text.size();
        blocks.push_back({static_cast<std::int64_t>(start), static_cast<std::int64_t>(end), ts});
        open = text.find("<script", end);
    }
    return blocks;
}

std::string SyntaxTree::blankedExcept(std::string_view text, const std::vector<ScriptBlock>& blocks) {
    std::string input(text.size(), ' ');
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') input[i] = '\n';
    for (const ScriptBlock& block : blocks)
        std::copy(text.begin() + block.start, text.begin() + block.end, input.begin() + block.start);
    return input;
}

TSTree* SyntaxTree::readFirst(TSParser* parser, const LanguagePack& pack, std::string_view& source,
                              std::optional<std::string>& mended, bool asWritten) {
    if (source.empty() || source.size() > std::numeric_limits<std::uint32_t>::max()) return nullptr;
    // Blanked before the first reading, not after it: the macros break
    // most such texts somewhere, and the reading of a broken text costs
    // more than the scan for them.
    if (!asWritten && AnnotationMacros::appliesTo(pack.id)) {
        mended = AnnotationMacros::blanked(source);
        if (mended) source = *mended;
    }
    TSTree* tree = ts_parser_parse_string(parser, nullptr, source.data(), static_cast<std::uint32_t>(source.size()));
    if (tree == nullptr) return nullptr;
    // A reading with the grammar's lines separated as the language separates
    // them replaces the first where it leaves less in errors; a second
    // reading, if one is still needed, reads the same separated text.
    if (ts_node_has_error(ts_tree_root_node(tree)) && SignatureLines::appliesTo(pack.id)) {
        std::optional<std::string> separated = SignatureLines::separated(source);
        TSTree* better = separated ? ts_parser_parse_string(parser, nullptr, separated->data(),
                                                            static_cast<std::uint32_t>(separated->size()))
                                   : nullptr;
        if (better != nullptr && bytesInErrors(better) < bytesInErrors(tree)) {
            ts_tree_delete(tree);
            tree = better;
            mended = std::move(separated);
            source = *mended;
        } else if (better != nullptr) {
            ts_tree_delete(better);
        }
    }
    return tree;
}

std::shared_ptr<SyntaxTree> SyntaxTree::make(std::string text, std::shared_ptr<const CompiledPack> compiled,
                                             TSParser* parser, const std::string* input) {
    std::string_view source = input != nullptr ? *input : text;
    std::optional<std::string> mended;
    TSTree* tree = readFirst(parser, compiled->pack(), source, mended);
    if (tree == nullptr) return nullptr;
    std::optional<TreeRecovery> recovered = TreeRecovery::recover(parser, source, tree);
    if (!recovered) return std::shared_ptr<SyntaxTree>(new SyntaxTree(std::move(text), std::move(compiled), tree));
    std::shared_ptr<SyntaxTree> first(new SyntaxTree(text, compiled, tree));
    std::shared_ptr<SyntaxTree> out(new SyntaxTree(std::move(text), std::move(compiled), recovered->tree));
    out->brokenSpans_ = std::move(recovered->spans);
    out->firstReading_ = std::move(first);
    return out;
}

void SyntaxTree::clearMemo() {
    memo_.clear();
    if (firstReading_) firstReading_->memo_.clear();
}

bool SyntaxTree::inBrokenSpan(std::size_t offset) const {
    return std::any_of(brokenSpans_.begin(), brokenSpans_.end(),
                       [&](const auto& span) { return offset >= span.first && offset < span.second; });
}

SyntaxTree& SyntaxTree::readingAt(std::size_t offset) {
    if (!firstReading_ || !inBrokenSpan(offset)) return *this;
    firstReading_->projectRoot = projectRoot;
    firstReading_->scanMemo = scanMemo;
    return *firstReading_;
}

std::shared_ptr<SyntaxTree> SyntaxTree::parse(std::string text, const LanguagePack& pack) {
    if (text.size() > kMaxBytes || isMostlyLongLines(text)) return nullptr;
    std::shared_ptr<const CompiledPack> compiled;
    std::string input;
    bool blanked = false;
    switch (pack.source) {
        case PackSource::Text: return nullptr;
        case PackSource::Grammar:
            compiled = CompiledPack::compiled(pack);
            // C++'s annotation macros would be read as the declarations' types.
            if (pack.id == "cpp") {
                input = CppHeaders::withoutAnnotations(text);
                blanked = input != text;
            }
            break;
        case PackSource::Scripts: {
            const std::vector<ScriptBlock> blocks = scriptBlocks(text);
            if (blocks.empty()) return nullptr;
            const LanguagePack* script = LanguagePacks::pack(blocks.front().isTypeScript ? pack.ts : pack.js);
            if (script == nullptr) return nullptr;
            compiled = CompiledPack::compiled(*script);
            input = blankedExcept(text, blocks);
            blanked = true;
            break;
        }
    }
    if (!compiled || text.empty()) return nullptr;
    TSParser* parser = compiled->grammar()->lend();
    if (parser == nullptr) return nullptr;
    std::shared_ptr<SyntaxTree> tree = make(std::move(text), compiled, parser, blanked ? &input : nullptr);
    // giveBack resets the parser and takes the grammar's lock itself, once.
    compiled->grammar()->giveBack(parser);
    return tree;
}

std::shared_ptr<SyntaxTree> SyntaxTree::parse(std::string text, const LanguagePack& pack,
                                              const std::vector<std::pair<std::size_t, std::size_t>>& left,
                                              const SyntaxTree* previous) {
    if (pack.source != PackSource::Grammar) return nullptr;
    if (text.empty() || text.size() > kMaxBytes) return nullptr;
    // Found once: the long lines are read from them, the edits' points too,
    // and the tree keeps them.
    std::vector<std::int64_t> starts = lineStartsOf(text);
    if (mostlyLongLines(text.size(), starts)) return nullptr;
    const std::shared_ptr<const CompiledPack> compiled = CompiledPack::compiled(pack);
    if (!compiled) return nullptr;
    // The parser reads the text with each range left out cut to one blank
    // (a line feed where the range starts with one); the tree is then moved
    // into the whole text's places by telling it the rest of each range was
    // put back after that blank, so every node keeps its offset and line in
    // the whole text. The blank keeps what the range holds out of the tokens
    // around it: it lies in the space before the next token (a body's "}")
    // or inside a comment left open around it. The parser reads the same
    // tokens as it would skipping the ranges in place, but faster: it
    // neither walks the list of ranges at each token nor reads each byte.
    const auto pointAt = [&](std::size_t byte) {
        const auto it = std::upper_bound(starts.begin(), starts.end(), static_cast<std::int64_t>(byte));
        const auto row = static_cast<std::uint32_t>(it - starts.begin() - 1);
        return TSPoint{row, static_cast<std::uint32_t>(byte - static_cast<std::size_t>(starts[row]))};
    };
    // Read as the whole text is: C++'s annotation macros as blanks.
    const std::string annotated = pack.id == "cpp" ? CppHeaders::withoutAnnotations(text, left) : std::string();
    const std::string& read = pack.id == "cpp" ? annotated : text;
    std::string cut;
    cut.reserve(read.size());
    std::size_t from = 0;
    for (const auto& [begin, end] : left) {
        if (begin < from || end < begin || end > text.size()) return nullptr;
        if (begin == end) continue;
        cut.append(read, from, begin - from);
        cut.push_back(read[begin] == '\n' ? '\n' : ' ');
        from = end;
    }
    cut.append(read, from, std::string::npos);
    const auto edit = [&](TSTree* tree, std::size_t at, std::size_t oldEnd, std::size_t newEnd) {
        const TSInputEdit e{static_cast<std::uint32_t>(at),
                            static_cast<std::uint32_t>(oldEnd),
                            static_cast<std::uint32_t>(newEnd),
                            pointAt(at),
                            pointAt(oldEnd),
                            pointAt(newEnd)};
        ts_tree_edit(tree, &e);
    };
    // A previous tree is in the whole text's places: a copy of it (other
    // questions may read the original), told each range left out now was
    // cut (the last first, so the places before it stay the whole text's),
    // gives the parser what it holds of the rest.
    TSTree* old = previous != nullptr && previous->compiled_ == compiled && previous->bytes_ == text
                      ? ts_tree_copy(previous->tree_)
                      : nullptr;
    if (old != nullptr)
        for (auto it = left.rbegin(); it != left.rend(); ++it)
            if (it->first != it->second) edit(old, it->first, it->second, it->first + 1);
    TSParser* parser = compiled->grammar()->lend();
    if (parser == nullptr) {
        if (old != nullptr) ts_tree_delete(old);
        return nullptr;
    }
    TSTree* parsed = ts_parser_parse_string(parser, old, cut.data(), static_cast<std::uint32_t>(cut.size()));
    if (old != nullptr) ts_tree_delete(old);
    compiled->grammar()->giveBack(parser);
    if (parsed == nullptr) return nullptr;
    // Each range put back in order: the places before it are the whole text's.
    for (const auto& [begin, end] : left)
        if (end - begin > 1) edit(parsed, begin + 1, begin + 1, end);
    return std::shared_ptr<SyntaxTree>(new SyntaxTree(std::move(text), compiled, parsed, std::move(starts)));
}

std::shared_ptr<SyntaxTree> SyntaxTree::parse(std::string_view path, std::string text) {
    const LanguagePack* pack =
        ShellFramework::pack(path, std::string_view(text).substr(0, std::min<std::size_t>(text.size(), 128)));
    if (pack == nullptr) return nullptr;
    return parse(std::move(text), *pack);
}

SyntaxNode SyntaxTree::root() const { return SyntaxNode(rawOf(ts_tree_root_node(tree_)), this); }

std::optional<SyntaxNode> SyntaxTree::node(std::int64_t offset) const {
    const auto at =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(offset, 0, static_cast<std::int64_t>(bytes_.size())));
    const TSNode found = ts_node_named_descendant_for_byte_range(ts_tree_root_node(tree_), at, at);
    if (ts_node_is_null(found)) return std::nullopt;
    return SyntaxNode(rawOf(found), this);
}

std::optional<std::int64_t> SyntaxTree::offset(std::int64_t line, std::int64_t column) const {
    if (line < 1 || line > static_cast<std::int64_t>(lineStarts_.size())) return std::nullopt;
    std::int64_t pos = lineStarts_[static_cast<std::size_t>(line - 1)];
    std::int64_t units = 0;
    const auto size = static_cast<std::int64_t>(bytes_.size());
    while (units < column) {
        if (pos >= size || bytes_[static_cast<std::size_t>(pos)] == '\n') return std::nullopt;
        const auto b = static_cast<unsigned char>(bytes_[static_cast<std::size_t>(pos)]);
        units += b >= 0xF0 ? 2 : 1;
        pos += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    }
    return pos;
}

std::pair<std::int64_t, std::int64_t> SyntaxTree::position(std::int64_t offset) const {
    const auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const std::size_t index = it == lineStarts_.begin() ? 0 : static_cast<std::size_t>(it - lineStarts_.begin() - 1);
    const std::int64_t start = lineStarts_[index];
    const std::int64_t cut =
        std::min<std::int64_t>(std::max<std::int64_t>(offset, 0), static_cast<std::int64_t>(bytes_.size()));
    const std::int64_t column = start >= cut
                                    ? 0
                                    : utf16Length(std::string_view(bytes_).substr(
                                          static_cast<std::size_t>(start), static_cast<std::size_t>(cut - start)));
    return {static_cast<std::int64_t>(index) + 1, column};
}

std::string SyntaxTree::text(std::int64_t from, std::int64_t to) const {
    return cutText(bytes_, static_cast<std::uint64_t>(std::max<std::int64_t>(from, 0)),
                   static_cast<std::uint64_t>(std::max<std::int64_t>(to, 0)));
}

}  // namespace tolvan
