/*
 * Judges a statement in two passes over its tokens: the first word must be a reading one, then no
 * word anywhere may be a writing one. Text without a first word, such as an empty one, counts as a
 * write.
 */
#include "TolvanCore/sql/SQLReadOnly.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "TolvanCore/sql/SQLLexer.h"

namespace tolvan {

namespace {

// Both lists hold lower-case words, since they are compared with lower().
constexpr std::array<std::string_view, 8> kReadingFirstWords = {"select", "with",    "values",   "table",
                                                                "show",   "explain", "describe", "desc"};
constexpr std::array<std::string_view, 5> kWritingWords = {"insert", "update", "delete", "merge", "into"};

bool sqlReadOnlyIn(std::string_view word, const auto& words) { return std::ranges::find(words, word) != words.end(); }

}  // namespace

bool SQLReadOnly::reads(std::string_view sql, SQLDialect dialect) {
    std::vector<SQLToken8> tokens;
    SQLLexer::tokenize(sql, dialect, tokens);
    auto first = std::ranges::find_if(tokens, [](const SQLToken8& t) {
        return t.kind != SQLTokenKind::Comment && !t.isSymbol(";") && !t.isSymbol("(");
    });
    if (first == tokens.end() || first->kind != SQLTokenKind::Word) return false;
    if (!sqlReadOnlyIn(first->lower(), kReadingFirstWords)) return false;
    return std::ranges::none_of(tokens, [](const SQLToken8& t) {
        // Only Word tokens count, so a string 'delete' does no harm, but an unquoted column called
        // update makes the answer false.
        return t.kind == SQLTokenKind::Word && sqlReadOnlyIn(t.lower(), kWritingWords);
    });
}

}  // namespace tolvan
