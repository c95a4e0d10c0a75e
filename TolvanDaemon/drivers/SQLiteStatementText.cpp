/*
 * Answers questions about a statement from its tokens rather than from raw text, so words inside
 * comments or quotes don't count as keywords. Each call lexes the text afresh and keeps no state.
 * commandTag builds on commandVerb and lexes again only when the verb and the columns have not
 * settled the tag. characterPosition stands apart: it decodes UTF-8 and needs no tokens.
 */
#include "TolvanDaemon/drivers/SQLiteStatementText.h"

#include <algorithm>
#include <vector>

#include <unicode/utf8.h>

#include "TolvanCore/sql/SQLLexer.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

std::vector<SQLToken8> tokensWithoutComments(std::string_view sql) {
    std::vector<SQLToken8> tokens = SQLLexer::tokenize(sql, SQLDialect::sqlite);
    std::erase_if(tokens, [](const SQLToken8& t) { return t.kind == SQLTokenKind::Comment; });
    return tokens;
}

}  // namespace

// An empty token list passes too, since all_of is true for an empty range.
bool SQLiteStatementText::isEmptyStatement(std::string_view sql) {
    const std::vector<SQLToken8> tokens = SQLLexer::tokenize(sql, SQLDialect::sqlite);
    return std::all_of(tokens.begin(), tokens.end(),
                       [](const SQLToken8& t) { return t.kind == SQLTokenKind::Comment || t.isSymbol(";"); });
}

std::optional<std::string> SQLiteStatementText::vacuumIntoRefusal(std::string_view sql) {
    const std::vector<SQLToken8> tokens = tokensWithoutComments(sql);
    if (tokens.empty() || !tokens.front().isKeyword("vacuum")) return std::nullopt;
    // Skipping the first token is valid because the list was found non-empty above.
    const bool into =
        std::any_of(tokens.begin() + 1, tokens.end(), [](const SQLToken8& t) { return t.isKeyword("into"); });
    if (!into) return std::nullopt;
    return "refused: VACUUM INTO writes a file outside this database. run it in a terminal";
}

std::string SQLiteStatementText::commandVerb(std::string_view sql) {
    const std::vector<SQLToken8> tokens = tokensWithoutComments(sql);
    const auto first =
        std::find_if(tokens.begin(), tokens.end(), [](const SQLToken8& t) { return t.kind == SQLTokenKind::Word; });
    if (first == tokens.end()) return {};
    const std::string word = first->lower();
    if (word != "with") return word == "replace" ? "insert" : word;
    if (tokens.size() < 2) return "select";
    // Only words outside parentheses can be the main verb, so the bodies of the common table
    // expressions are passed over: "WITH t AS (SELECT 1) DELETE FROM x" gives "delete", not
    // "select".
    int depth = 0;
    for (auto it = tokens.begin() + 1; it != tokens.end(); ++it) {
        if (it->isSymbol("(")) {
            ++depth;
        } else if (it->isSymbol(")")) {
            // Clamped so that a stray ")" cannot push the depth below zero and hide the later
            // verbs.
            depth = std::max(0, depth - 1);
        } else if (depth == 0 && it->kind == SQLTokenKind::Word) {
            for (const char* verb : {"select", "insert", "update", "delete", "replace", "values"})
                if (it->isKeyword(verb)) return it->isKeyword("replace") ? "insert" : verb;
        }
    }
    return "select";
}

std::string SQLiteStatementText::commandTag(std::string_view sql, std::int64_t rows, std::int64_t changes,
                                            bool hasColumns) {
    const std::string verb = commandVerb(sql);
    // The write verbs are tested before hasColumns, so an INSERT ... RETURNING is tagged with its
    // changes, not its rows.
    if (verb == "insert") return "INSERT 0 " + std::to_string(changes);
    if (verb == "update") return "UPDATE " + std::to_string(changes);
    if (verb == "delete") return "DELETE " + std::to_string(changes);
    if (hasColumns || verb == "select" || verb == "values") return "SELECT " + std::to_string(rows);

    std::vector<std::string> words;
    for (const SQLToken8& t : tokensWithoutComments(sql))
        if (t.kind == SQLTokenKind::Word) words.push_back(uppercased(t.text));
    if (words.empty()) return {};
    const std::string& head = words.front();
    if (head != "CREATE" && head != "DROP" && head != "ALTER") return head;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        // Modifiers are skipped to reach the object's kind: "create unique index i" gives "CREATE
        // INDEX".
        if (w != "TEMP" && w != "TEMPORARY" && w != "UNIQUE" && w != "VIRTUAL") return head + " " + w;
    }
    return head;
}

std::int64_t SQLiteStatementText::characterPosition(std::string_view sql, std::size_t byteOffset) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sql.data());
    // An offset past the end is clamped to the text's length.
    const auto end = static_cast<std::int32_t>(std::min(byteOffset, sql.size()));
    std::int64_t count = 0;
    // U8_NEXT moves i by at least one byte, even on malformed input, so the loop ends. For "éa",
    // offset 2 covers one character and gives position 2.
    for (std::int32_t i = 0; i < end; ++count) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, end, c);
    }
    return count + 1;
}

}  // namespace tolvan
