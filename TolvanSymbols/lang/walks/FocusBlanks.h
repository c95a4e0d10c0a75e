#pragma once
// The scans that find what a large file's first question may leave out of
// its parse read past blanks and comments alike in the languages with C's
// comments: "//" to the line's end and "/*" to "*/".

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {

struct LanguagePack;

// Whether the closing bracket `close` (")", "]" or "}") ends a run opened
// by `open`: the scans give up on a text whose brackets cross, which is no
// code they can cut.
inline bool focusClosesOpen(char open, char close) {
    return (close == ')' && open == '(') || (close == ']' && open == '[') || (close == '}' && open == '{');
}

// Where the code after the blanks and comments at `i` starts (`i` when none
// stand there); none when a block comment is not closed. With `blockComments`,
// each block comment passed is added to it, [begin, end) from its "/*" to
// past its "*/".
inline std::optional<std::size_t> pastFocusBlanks(
    std::string_view text, std::size_t i, std::vector<std::pair<std::size_t, std::size_t>>* blockComments = nullptr) {
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            const std::size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? n : end;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) return std::nullopt;
            if (blockComments) blockComments->emplace_back(i, end + 2);
            i = end + 2;
        } else {
            break;
        }
    }
    return i;
}

// Where the string or character literal opening with the quote at `i`
// closes: the place of its closing quote, a backslash escaping the character
// after it; none when a line or the text ends first.
inline std::optional<std::size_t> focusQuoteClose(std::string_view text, std::size_t i) {
    const std::size_t n = text.size();
    const char quote = text[i];
    std::size_t j = i + 1;
    for (; j < n && text[j] != quote; ++j) {
        if (text[j] == '\\') ++j;
        else if (text[j] == '\n') return std::nullopt;
    }
    if (j >= n) return std::nullopt;
    return j;
}

// The insides of the block comments in `comments` (as `pastFocusBlanks`
// records them) that a focused parse may leave out: those of at least
// `minBytes` that start a line of their own and do not hold `offset`. Only
// "/*" and "*/" are parsed, which the lexer reads as one comment spanning
// the whole, so the tree holds the same comment node, and its text (read
// from the whole text) keeps every tag a resolver reads. A comment after
// code on its line is kept: its line feeds may end that statement.
std::vector<std::pair<std::size_t, std::size_t>> focusCommentInsides(
    std::string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& comments, std::size_t offset,
    std::size_t minBytes);

// `a` and `b` (each in order, not overlapping) as one list in order, with the
// ranges of `b` that overlap one of `a` left out.
std::vector<std::pair<std::size_t, std::size_t>> mergedFocusRanges(
    const std::vector<std::pair<std::size_t, std::size_t>>& a,
    const std::vector<std::pair<std::size_t, std::size_t>>& b);

// Whether every range left out of the parse of `tree` stands, braces and
// all, as a node of a type `isBody` takes that no error node holds, and
// every inside of a block comment (between "/*" and "*/") as one comment
// node from "/*" to "*/"; else the scan misread the text and the whole text
// must be parsed.
bool blankedStandAsBodies(const SyntaxTree& tree, const std::vector<std::pair<std::size_t, std::size_t>>& blanked,
                          bool (*isBody)(std::string_view type));

// The tree parsed without what `focus`, a language's reading of `text`,
// leaves out, with those ranges in `blanked`; none when there is no focus
// (the file is small, nothing is worth leaving out) or the tree shows the
// scan misread the text (`holds`), and the whole text must be parsed. A
// focus whose scan needs more than the text and the offset is read first
// and handed here.
template <class Focus>
std::shared_ptr<SyntaxTree> focusedParse(std::optional<Focus> focus, const std::string& text, const LanguagePack& pack,
                                         const SyntaxTree* previous,
                                         std::vector<std::pair<std::size_t, std::size_t>>& blanked) {
    if (!focus) return nullptr;
    std::shared_ptr<SyntaxTree> parsed = SyntaxTree::parse(text, pack, focus->blanked, previous);
    if (!parsed || !focus->holds(*parsed)) return nullptr;
    blanked = std::move(focus->blanked);
    return parsed;
}

// The same for a question at `offset`, the focus read by `Focus::of`.
template <class Focus>
std::shared_ptr<SyntaxTree> focusedParse(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                         const SyntaxTree* previous,
                                         std::vector<std::pair<std::size_t, std::size_t>>& blanked) {
    return focusedParse(Focus::of(text, offset), text, pack, previous, blanked);
}

}  // namespace tolvan
