#pragma once
// What the SQLite session reads from a statement's text before and after
// SQLite does: whether it holds a statement at all, the VACUUM INTO refusal,
// and the PostgreSQL-style command tag. The text is read with SQLite's own
// lexical rules (comments do not nest, [names] are quoted), so the words seen
// here are the words SQLite sees. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

struct SQLiteStatementText {
    // True when the text holds only comments, semicolons and white space.
    static bool isEmptyStatement(std::string_view sql);

    // The refusal of a VACUUM ... INTO, which would write a file outside the
    // database; none for anything else. The session's authorizer refuses the
    // attach that such a statement makes as well, so a text that hides its
    // words from this check still cannot write the file.
    static std::optional<std::string> vacuumIntoRefusal(std::string_view sql);

    // The statement's leading verb in lower case ("replace" reads as
    // "insert"; after WITH, the verb of the main statement); empty without a
    // word.
    static std::string commandVerb(std::string_view sql);

    // "INSERT 0 <changes>", "UPDATE <changes>", "DELETE <changes>",
    // "SELECT <rows>" for statements with columns, else the DDL verb and its
    // object ("CREATE TABLE") or the first word ("BEGIN"); empty for a text
    // without words.
    static std::string commandTag(std::string_view sql, std::int64_t rows, std::int64_t changes, bool hasColumns);

    // 1-based character position of a byte offset into the text (characters
    // are code points; malformed bytes count as replacement characters).
    static std::int64_t characterPosition(std::string_view sql, std::size_t byteOffset);
};

}  // namespace tolvan
