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
// the question is in. In that statement's value, each bracket around the
// offset keeps only the element holding it, the others parted from it by
// the bracket's own commas left out (a module of one long table reads one
// entry of it). Nothing inside a def or class is left out.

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

    // The insides left out, [begin, end) byte ranges, in order: between a
    // bracket and the one closing it, or the elements of a bracket before or
    // after the one the question is in.
    std::vector<std::pair<std::size_t, std::size_t>> blanked;
    // For each range, the places of the bracket it is inside and its match.
    std::vector<std::pair<std::size_t, std::size_t>> brackets;

    // None when the file is small, nothing is worth leaving out, or the text
    // does not read as balanced code (an unclosed string or bracket).
    static std::optional<PythonFocus> of(std::string_view text, std::size_t offset);
    // Whether a tree parsed without the blanked ranges is free of errors and
    // shows each range's brackets as one argument list, list, tuple,
    // dictionary or set that stands on the value side of a module-level
    // statement (or as a part of such a value), outside every function,
    // class and lambda and in no call whose typing reads its arguments; else
    // the scan misread the text and the whole text must be parsed.
    bool holds(const SyntaxTree& tree) const;
    // The tree for a question at `offset`: parsed without the blanked ranges
    // when that holds, with those ranges; none when the whole text is needed.
    static std::shared_ptr<SyntaxTree> tree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                            const SyntaxTree* previous,
                                            std::vector<std::pair<std::size_t, std::size_t>>& blanked);
};

}  // namespace tolvan
