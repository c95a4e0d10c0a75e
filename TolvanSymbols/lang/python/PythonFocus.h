#pragma once
// A large Python file read for one question: the insides of the brackets
// that the module's own statements hold on their value side (a call's
// arguments, a list, tuple or dictionary assigned at the top level or in a
// module-level if, try or loop), away from the question's offset, are left
// out of the parse (the parser skips them; every node keeps its offset and
// line in the whole text). Generated modules are mostly such statements: a
// descriptor's serialized bytes, tables of calls building its messages. What
// the resolver reads at a question stays: the imports, every class and
// function whole, the names the module binds and what each is bound to (a
// call's callee, never its arguments, types a value), and the one statement
// the question is in. Nothing inside a def or class is left out.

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

struct PythonFocus {
    // Files smaller than this are parsed whole: they parse quickly anyway.
    static constexpr std::size_t kMinFileBytes = 16 * 1024;
    // Insides smaller than this are kept: leaving them out saves little.
    static constexpr std::size_t kMinInsideBytes = 32;

    // The insides left out, [begin, end) byte ranges: between a bracket and
    // the one closing it.
    std::vector<std::pair<std::size_t, std::size_t>> blanked;

    // None when the file is small, nothing is worth leaving out, or the text
    // does not read as balanced code (an unclosed string or bracket).
    static std::optional<PythonFocus> of(std::string_view text, std::size_t offset);
    // Whether a tree parsed without the blanked ranges is free of errors and
    // shows every range as the inside of an argument list, list, tuple or
    // dictionary that stands on the value side of a module-level statement,
    // outside every function, class and lambda; else the scan misread the
    // text and the whole text must be parsed.
    bool holds(const SyntaxTree& tree) const;
    // The tree for a question at `offset`: parsed without the blanked ranges
    // when that holds, with those ranges; none when the whole text is needed.
    static std::shared_ptr<SyntaxTree> tree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                            const SyntaxTree* previous,
                                            std::vector<std::pair<std::size_t, std::size_t>>& blanked);
};

}  // namespace tolvan
