/*
 * Lexes the statement, checks that it is a plain write, and copies the source up to its last real
 * token before adding the clause.
 */
#include "TolvanCore/sql/SQLPreview.h"

#include <vector>

#include "TolvanCore/sql/SQLLexer.h"

namespace tolvan {

std::optional<std::string> SQLPreview::returningClause(std::string_view sql) {
    std::vector<SQLToken8> tokens;
    SQLLexer::tokenize(sql, SQLDialect::postgres, tokens);
    // Dropping comments exposes the real first and last tokens. The ranges still refer to `sql`,
    // so comments inside the statement survive the cut.
    std::erase_if(tokens, [](const SQLToken8& t) { return t.kind == SQLTokenKind::Comment; });
    if (tokens.empty()) return std::nullopt;
    const std::string first = tokens.front().lower();
    if (first != "update" && first != "delete" && first != "insert") return std::nullopt;
    for (const SQLToken8& t : tokens)
        if (t.kind == SQLTokenKind::Word && t.lower() == "returning") return std::nullopt;
    std::size_t last = tokens.size();
    while (last > 0 && tokens[last - 1].kind == SQLTokenKind::Symbol && tokens[last - 1].text == ";") --last;
    if (last == 0) return std::nullopt;
    // "delete from t; -- x" is cut at offset 13, after "t".
    return std::string(sql.substr(0, tokens[last - 1].end())) + "\nRETURNING *";
}

}  // namespace tolvan
