/*
 * Reads Lua annotation comments straight from the syntax tree, keeping no state between calls. One
 * comment is parsed by doc into a tag and its text; above applies that to the run of comments over
 * a node, and ofFunction chooses which node's run describes a function. For the caret,
 * resolveInComment cuts out the word at a byte offset, works out where the comment's tag puts a
 * type, and answers when the word is one of that type's words. Rows inside the walks are 0-based,
 * while a LuaDoc carries the 1-based line.
 */
#include "TolvanSymbols/lang/lua/LuaDocs.h"

#include <algorithm>

#include "TolvanSymbols/lang/lua/LuaNames.h"
#include "TolvanSymbols/lang/lua/LuaText.h"
#include "TolvanSymbols/lang/lua/LuaTypeText.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan::LuaDocs {
namespace {

// Looks at single bytes, so a word cut out with it holds ASCII letters, digits, underscores and
// dots; a byte of a longer UTF-8 character ends the word.
bool isDocWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

std::int64_t startRow(const SyntaxNode& node) { return node.line() - 1; }

// Removes the visibility words a field line may open with, in their order,
// each once; answers the length of the last one removed.
std::size_t dropVisibility(std::string_view& text) {
    std::size_t removed = 0;
    for (const std::string_view word : {"public ", "private ", "protected ", "package "}) {
        if (text.starts_with(word)) {
            text.remove_prefix(word.size());
            removed = word.size();
        }
    }
    return removed;
}

}  // namespace

// Three dashes are required, then an @ after further dashes and blanks, so prose such as `---
// text` gives none. `---@param x number` gives the tag `param` and the rest `x number`; a tag
// standing alone gives an empty rest.
std::optional<LuaDoc> doc(const SyntaxNode& comment) {
    const std::string text = comment.text();
    if (!text.starts_with("---")) return std::nullopt;
    std::string_view rest = text;
    while (rest.starts_with('-')) rest.remove_prefix(1);
    while (rest.starts_with(' ') || rest.starts_with('\t')) rest.remove_prefix(1);
    if (!rest.starts_with('@')) return std::nullopt;
    rest.remove_prefix(1);
    std::size_t end = 0;
    // Steps by decoded characters: next sets `after` behind the one it read, and `end` follows
    // only once that character is known not to be blank.
    while (end < rest.size()) {
        std::size_t after = end;
        if (LuaText::isBlank(LuaText::next(rest, end, after))) break;
        end = after;
    }
    return LuaDoc{std::string(rest.substr(0, end)), std::string(LuaText::trimSpaces(rest.substr(end))), comment.line()};
}

// Walks upwards from the node and so collects the lines bottom first, which is why the result is
// reversed at the end.
std::vector<LuaDoc> above(const SyntaxNode& node) {
    std::int64_t row = startRow(node);
    std::optional<SyntaxNode> candidate = node.previousNamedSibling();
    // A node without an earlier sibling climbs through its enclosing blocks, because the comment
    // in front of a block's first statement may be the block's sibling instead. Reaching a parent
    // other than a block means there is nothing above.
    for (std::optional<SyntaxNode> from = node; !candidate;) {
        from = from->parent();
        if (!from || from->type() != "block") return {};
        candidate = from->previousNamedSibling();
    }
    std::vector<LuaDoc> docs;
    while (candidate && candidate->type() == "comment") {
        const std::int64_t at = startRow(*candidate);
        // The run has to be unbroken. For a statement on row 5, comments starting on rows 4 and 3
        // are taken, and one on row 1 ends the walk. A comment without a tag adds nothing, but it
        // still moves `row` and keeps the run going.
        if (at != row && at != row - 1) break;
        // A comment that starts on the row reached so far is passed over, not collected.
        if (at < row)
            if (std::optional<LuaDoc> d = doc(*candidate)) docs.push_back(std::move(*d));
        row = at;
        candidate = candidate->previousNamedSibling();
    }
    std::reverse(docs.begin(), docs.end());
    return docs;
}

// Splits at each character that is not a letter, digit, underscore or dot, so dotted names stay
// whole: `table<string, ns.Point>|nil` gives `table`, `string`, `ns.Point` and `nil`. Neighbouring
// separators leave no empty words.
std::vector<std::string> typeWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t after = at;
        const char32_t c = LuaText::next(text, at, after);
        if (!LuaText::isLetter(c) && !LuaText::isDigit(c) && c != U'_' && c != U'.') {
            if (at > start) words.emplace_back(text.substr(start, at - start));
            start = after;
        }
        at = after;
    }
    if (text.size() > start) words.emplace_back(text.substr(start));
    return words;
}

// Gives a type reference for the word at `offset`, or none when the word stands in the tag, a
// declared name or a description rather than in the type.
std::optional<Resolution> resolveInComment(const SyntaxNode& node, std::size_t offset, const SyntaxTree& tree) {
    SyntaxNode comment = node;
    // The caret may be on a node inside the comment; its parent is then taken as the comment.
    if (node.type() != "comment")
        if (std::optional<SyntaxNode> up = node.parent()) comment = *up;
    const std::optional<LuaDoc> d = doc(comment);
    if (!d) return std::nullopt;

    const std::string& bytes = tree.bytes();
    const auto commentStart = static_cast<std::size_t>(comment.startByte());
    const std::size_t commentEnd = std::min(static_cast<std::size_t>(comment.endByte()), bytes.size());
    std::size_t from = std::min(offset, commentEnd);
    while (from > commentStart && isDocWordByte(bytes[from - 1])) --from;
    std::size_t to = std::min(offset, commentEnd);
    while (to < commentEnd && isDocWordByte(bytes[to])) ++to;
    while (from < to && bytes[from] == '.') ++from;
    while (to > from && bytes[to - 1] == '.') --to;
    const std::string word = tree.text(static_cast<std::int64_t>(from), static_cast<std::int64_t>(to));
    // Dots at either end are cut off before this point, so `...` becomes empty and ends here.
    // Built-in types have no declaration to go to.
    if (word.empty() || LuaTypeText::builtinTypes().contains(word)) return std::nullopt;

    const std::string& rest = d->rest;
    const std::int64_t restStart = static_cast<std::int64_t>(commentEnd) - static_cast<std::int64_t>(rest.size());
    // Where the word starts inside `rest`, negative for a word in the tag; hence the signed
    // arithmetic. In `---@class A : B` the rest is 5 bytes long and starts at byte 10, so `A` is
    // at 0 and `B` at 4.
    const std::int64_t position = static_cast<std::int64_t>(from) - restStart;

    std::vector<std::string> candidates;
    const std::string& tag = d->tag;
    if (tag == "class" || tag == "enum") {
        const std::size_t colon = rest.find(':');
        // Parents come after the colon. In `A : B` the colon is at 2, so `B` at 4 passes, while
        // `A` at 0 is the name being declared and resolves to nothing.
        if (colon == std::string::npos || static_cast<std::int64_t>(colon) >= position) return std::nullopt;
        candidates = typeWords(std::string_view(rest).substr(colon + 1));
    } else if (tag == "param" || tag == "field") {
        std::string_view text = rest;
        const std::size_t removed = dropVisibility(text);
        std::size_t nameEnd = 0;
        while (nameEnd < text.size()) {
            std::size_t after = nameEnd;
            if (LuaText::isBlank(LuaText::next(text, nameEnd, after))) break;
            nameEnd = after;
        }
        // Leaves out the declared name even when a type has the same name. In `private x number`
        // the name ends at 1 + 8 = 9 of the rest, so `x` at 8 is refused and `number` at 10 would
        // pass.
        if (position < static_cast<std::int64_t>(nameEnd + removed)) return std::nullopt;
        const std::optional<LuaTypeText::ParamLine> param = LuaTypeText::paramAnnotation(text);
        if (!param) return std::nullopt;
        candidates = typeWords(param->type);
    } else if (tag == "alias") {
        const std::optional<LuaTypeText::ParamLine> alias = LuaTypeText::paramAnnotation(rest);
        if (!alias || position < static_cast<std::int64_t>(alias->name.size())) return std::nullopt;
        candidates = typeWords(alias->type);
    } else if (tag == "type" || tag == "return" || tag == "cast" || tag == "as" || tag == "overload") {
        // Takes the words of the leading type alone, so a description after it does not resolve.
        candidates = typeWords(LuaTypeText::splitType(rest).first);
    } else {
        return std::nullopt;
    }
    // Final check for each tag: the word must occur among the type's words, compared whole.
    if (std::find(candidates.begin(), candidates.end(), word) == candidates.end()) return std::nullopt;
    return Resolution{Resolution::Type{LuaNames::annotationRef(word)}};
}

// For `local f = function() end` this climbs from the function through the expression list and the
// assignment to the variable declaration, because the annotations stand above that outermost
// statement. A function passed to a call or returned has no such statement and is answered itself.
SyntaxNode docStatement(const SyntaxNode& function) {
    if (function.type() != "function_definition") return function;
    const std::optional<SyntaxNode> parent = function.parent();
    if (!parent) return function;
    if (parent->type() == "expression_list") {
        const std::optional<SyntaxNode> assignment = parent->parent();
        if (assignment && assignment->type() == "assignment_statement") {
            const std::optional<SyntaxNode> declaration = assignment->parent();
            if (declaration && declaration->type() == "variable_declaration") return *declaration;
            return *assignment;
        }
        return function;
    }
    if (parent->type() == "field") return *parent;
    return function;
}

// Tries the describing statement first, then the ancestors that begin on the function's own line,
// so that annotations above `run(function() ... end)` are found.
std::vector<LuaDoc> ofFunction(const SyntaxNode& function) {
    std::vector<LuaDoc> docs = above(docStatement(function));
    if (!docs.empty()) return docs;
    // A function written on the line of a return or a call finds the block
    // above that statement; one ancestry read keeps deep files linear.
    for (const SyntaxNode& ancestor : SyntaxWalk::ancestors(function)) {
        if (ancestor.line() != function.line()) return {};
        if (ancestor.type() == "block" || ancestor.type() == "chunk") return {};
        docs = above(ancestor);
        if (!docs.empty()) return docs;
    }
    return {};
}

}  // namespace tolvan::LuaDocs
