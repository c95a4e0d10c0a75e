#pragma once
// A large C++ file read for one question: the function definitions at
// namespace and class level (in a class or out of line, heads and all), the
// class bodies and the `= { ... }` initializers that do not hold the
// question's offset are left out of the parse (the parser skips them;
// every node keeps its offset and line in the whole text), and so are the
// blocks of the body that holds it and the runs of entries of the table
// that holds it, away from it. The namespaces,
// the class heads, the other declarations and the preprocessor lines stay:
// what the resolver reads at a question (the scopes around the offset, the
// class and namespace it stands in) is all there, and the members of other
// classes come from the index's facts, not from this tree.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/lang/cpp/CppFocusInsides.h"

namespace tolvan {

class SyntaxTree;
struct LanguagePack;

struct CppFocus {
    // Files smaller than this are parsed whole: they parse quickly anyway.
    static constexpr std::size_t kMinFileBytes = 16 * 1024;
    // Bodies smaller than this are kept: blanking them saves little.
    static constexpr std::size_t kMinBodyBytes = 32;

    // The insides left out, [begin, end) byte ranges: between a body's braces.
    std::vector<std::pair<std::size_t, std::size_t>> blanked;
    // Of those, the function definitions left out whole, from their first
    // word to past their closing brace, in order.
    std::vector<std::pair<std::size_t, std::size_t>> definitions;
    // Of those, the runs of a table's entries left out, from an entry's
    // first token to the next token after an entry's ",", in order.
    std::vector<CppFocusInsides::Run> runs;
    // Of those, the runs of line comments on lines of their own, from the
    // first "//" to the last one's line end, in order.
    std::vector<std::pair<std::size_t, std::size_t>> comments;
    // The question's offset.
    std::size_t at = 0;

    // None when the file is small, nothing is worth blanking, or the text
    // does not read as balanced code: an unclosed string, comment or bracket,
    // a closing bracket that does not match, or a bracket closed in another
    // branch of a preprocessor conditional than the one it opened in.
    static std::optional<CppFocus> of(std::string_view text, std::size_t offset);
    // Whether a tree parsed without the blanked ranges shows every one of
    // them but the definitions and the runs as the inside of a function
    // body, a block, a class body or an initializer list that no error node
    // holds, each run between two entries of a list that no error node
    // holds, no error on either side of a definition left out, and no error
    // holding the question; else the braces were misread, or the whole
    // text's second reading past an error may answer otherwise, and the
    // whole text must be parsed.
    bool holds(const SyntaxTree& tree) const;
    // The tree for a question at `offset`: parsed without the blanked ranges
    // when that holds, with those ranges; none when the whole text is needed.
    static std::shared_ptr<SyntaxTree> tree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                            const SyntaxTree* previous,
                                            std::vector<std::pair<std::size_t, std::size_t>>& blanked);
};

}  // namespace tolvan
