#pragma once
// A large TypeScript or JavaScript file read for one question: the insides
// of the module-level class, function, interface and enum bodies that do not
// hold the question's offset are left out of the parse (the parser skips
// them; every node keeps its offset and line in the whole text), which
// leaves the parser the imports, the declarations' heads and the one body
// the question is in. In the class body the question is in, the members
// away from it are left out whole, heads and all. So are the insides of the block comments that start a
// line, but for their "/*" and "*/": each still stands in the tree as the
// comment it is, and its text, read from the whole text, keeps the doc tags
// the resolver reads. So are the case objects of a module-level call's
// tables (a test runner's lists of cases), but for the one holding the
// question: no name is declared in them. What the resolver reads at a
// question (the file's names, the scopes around the offset, the module-level
// declarations) is all there; the members of other bodies come from the
// index's facts, not from this tree.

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

struct TSFocus {
    // Files smaller than this are parsed whole: they parse quickly anyway.
    static constexpr std::size_t kMinFileBytes = 16 * 1024;
    // Bodies and comments smaller than this are kept: blanking them saves little.
    static constexpr std::size_t kMinBodyBytes = 32;

    // The insides left out, [begin, end) byte ranges, in order: between a
    // body's braces or a comment's "/*" and "*/".
    std::vector<std::pair<std::size_t, std::size_t>> blanked;
    // Those of `blanked` that are the insides of objects in a module-level
    // call's array of cases rather than of bodies, in order.
    std::vector<std::pair<std::size_t, std::size_t>> elements;
    // Those of `blanked` that are whole members of the class body whose "{"
    // stands at `membersOf` (the one holding the offset), heads and all.
    std::vector<std::pair<std::size_t, std::size_t>> members;
    std::size_t membersOf = 0;
    // Those of `blanked` that are runs of whole module-level statements
    // assigning to members of dotted names, with their comments.
    std::vector<std::pair<std::size_t, std::size_t>> statements;

    // None when the file is small, no body is worth blanking, or the text
    // does not read as balanced code (an unclosed string or bracket). With
    // `jsx` the text may hold elements (TSX, JavaScript), whose text is
    // no code.
    // Without `leaveStatements` the module's statements are all kept.
    static std::optional<TSFocus> of(std::string_view text, std::size_t offset, bool jsx = false,
                                     bool leaveStatements = true);
    // Whether the pack's grammar reads elements in code.
    static bool readsJsx(const LanguagePack& pack);
    // Whether a tree parsed without the blanked ranges shows every one of
    // them as the inside of a body node that no error node holds; else the
    // braces were misread and the whole text must be parsed.
    bool holds(const SyntaxTree& tree) const;
    // Whether the class body holding `members`, parsed without them, stands
    // with no error and no child of it running across one of them.
    bool membersStand(const SyntaxTree& tree) const;
    // Whether the module, parsed without `statements`, has no statement
    // running across one of them and none beside one with an error.
    bool statementsStand(const SyntaxTree& tree) const;
    // The tree for a question at `offset`: parsed without the blanked ranges
    // when that holds, with those ranges; none when the whole text is needed.
    // What `previous` (a tree of another part of the same text) parsed of
    // the ranges both hold is reused.
    static std::shared_ptr<SyntaxTree> tree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                            const SyntaxTree* previous,
                                            std::vector<std::pair<std::size_t, std::size_t>>& blanked);
};

}  // namespace tolvan
