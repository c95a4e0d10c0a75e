#pragma once
// A large file of a language no resolver reads, whose scopes are brace
// blocks, read for one question: the bodies away from the question (the
// methods', constructors', initializers' and lambdas' blocks, the bodies of
// the classes it is not in, anonymous classes' bodies) and the insides of
// the block comments that start a line are left out of the parse; every
// body the question is in is kept whole. The scope walk reads
// only the scopes around the question and never enters a nested scope, so
// it meets the same nodes in that tree as in the whole file's.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvan {

class SyntaxTree;
struct LanguagePack;

struct BraceFocus {
    // Files smaller than this are parsed whole: they parse quickly anyway.
    static constexpr std::size_t kMinFileBytes = 16 * 1024;
    // Bodies smaller than this are kept: leaving them out saves little.
    static constexpr std::size_t kMinBodyBytes = 32;

    // How a language's text is read for its braces.
    struct Language {
        std::string_view id;  // the pack's
        // The grammar's node types of the braced bodies that may be left
        // out; each one opens a scope of its own.
        bool (*isBody)(std::string_view type);
        // Whether `"""` opens a string that runs to the next `"""` no
        // backslash escapes (a text block).
        bool textBlocks;
    };

    // The insides left out, [begin, end) byte ranges, in order: between a
    // body's braces or a comment's "/*" and "*/".
    std::vector<std::pair<std::size_t, std::size_t>> blanked;
    const Language* language = nullptr;

    // The language of the pack `id` read this way; none for the others.
    static const Language* languageOf(std::string_view id);
    // None when the file is small, nothing is worth leaving out, or the text
    // does not read as balanced code (an unclosed string, comment or bracket).
    static std::optional<BraceFocus> of(std::string_view text, std::size_t offset, const Language& language);
    // Whether a tree parsed without the blanked ranges shows every one of
    // them as the inside of a body or a comment no error node holds, and no
    // error at all; else the braces were misread and the whole text must be
    // parsed.
    bool holds(const SyntaxTree& tree) const;
    // The tree for a question at `offset` in a file of `pack`: parsed without
    // the blanked ranges when that holds, with those ranges; none when the
    // whole text is needed. The pack's focused-tree maker.
    static std::shared_ptr<SyntaxTree> tree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                            const SyntaxTree* previous,
                                            std::vector<std::pair<std::size_t, std::size_t>>& blanked);
};

}  // namespace tolvan
