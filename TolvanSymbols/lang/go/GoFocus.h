#pragma once
// A large Go file read for one question: the insides of the package-level
// function and method bodies that do not hold the question's offset, and of
// the composite literals that package-level var and const declarations give
// (a generated file's descriptor bytes and tables), are left out of the
// parse (the parser skips them; every node keeps its offset and line in the
// whole text), and so are the fields of the named struct types (the
// package's facts hold a type's members for a question elsewhere). That
// leaves the parser the imports, every declaration's head, the interfaces
// and the one body the question is in: what the resolver reads at a question
// (the file's package-level names, the scopes around the offset, the
// unnamed structs it spells out) is all there.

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

struct GoFocus {
    // Files smaller than this are parsed whole: they parse quickly anyway.
    static constexpr std::size_t kMinFileBytes = 16 * 1024;
    // Bodies smaller than this are kept: blanking them saves little.
    static constexpr std::size_t kMinBodyBytes = 32;

    // The insides left out, [begin, end) byte ranges: between a body's braces.
    std::vector<std::pair<std::size_t, std::size_t>> blanked;

    // None when the file is small, nothing is worth blanking, or the text
    // does not read as balanced code (an unclosed string or bracket).
    static std::optional<GoFocus> of(std::string_view text, std::size_t offset);
    // Whether a tree parsed without the blanked ranges shows every one of
    // them as the inside of a block, a literal's value or a struct's fields
    // that no error node holds; else the braces were misread and the whole text must be parsed.
    bool holds(const SyntaxTree& tree) const;
    // The tree for a question at `offset`: parsed without the blanked ranges
    // when that holds, with those ranges; none when the whole text is needed.
    static std::shared_ptr<SyntaxTree> tree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                            const SyntaxTree* previous,
                                            std::vector<std::pair<std::size_t, std::size_t>>& blanked);
};

}  // namespace tolvan
