#pragma once
// The statement rules of the MySQL and MariaDB engine, over a small tokenizer
// of its own (tokens, not grammar): whether a text holds a statement, its
// leading verb and command tag, whether MySQL would commit it implicitly (so
// neither a read-only transaction nor a rolled-back preview can hold it), and
// whether it reaches outside a read-only transaction when the login holds
// server rights. Pure functions; any thread; nothing fails.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/query/QueryMode.h"

namespace tolvan {

struct MySQLGuard {
    struct Token {
        enum class Kind : std::uint8_t { Word, String, Quoted, Number, Symbol };
        Kind kind = Kind::Symbol;
        // Word: lowercased; String and Quoted: the content with escapes
        // resolved; Number: as written; Symbol: the one character.
        std::string text;
        bool operator==(const Token&) const = default;
    };

    static std::vector<Token> tokens(std::string_view sql);
    // True when every token is ";" (also for an empty text or comments only).
    static bool hasNoStatement(std::string_view sql);
    // The text without its trailing run of ";" and whitespace.
    static std::string trimmed(std::string_view sql);
    static std::vector<std::string> words(const std::vector<Token>& tokens);
    // The leading verb, lowercased (the main verb after a WITH clause); empty
    // when the text has no word.
    static std::string verb(const std::vector<Token>& tokens);
    static std::string verb(std::string_view sql) { return verb(tokens(sql)); }
    // "CREATE TABLE", "LOCK TABLES", "SET autocommit", ... or none.
    static std::optional<std::string> implicitCommitVerb(const std::vector<Token>& tokens);
    // The compound statement the text is ("IF", "BEGIN NOT ATOMIC", "a
    // labelled LOOP", ...), or none.
    static std::optional<std::string> compoundStatement(const std::vector<Token>& tokens);
    // The refusal of a statement that a preview or a read-only run cannot
    // hold (compound statements among them); none in autocommit.
    static std::optional<std::string> implicitCommit(std::string_view sql, const QueryMode& mode);
    // A PostgreSQL-style command tag ("INSERT 0 2", "SELECT 5", "CREATE
    // TABLE"), possibly empty.
    static std::string commandTag(std::string_view sql, std::int64_t rows, std::int64_t affected, bool hasResultSet);
    // The refusal of a statement that uses the login's server rights; none
    // when the rights are empty.
    static std::optional<std::string> check(std::string_view sql, const std::vector<std::string>& rights);
    static std::string refusal(std::string_view what, const std::vector<std::string>& rights);
};

}  // namespace tolvan
