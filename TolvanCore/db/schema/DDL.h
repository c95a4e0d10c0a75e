#pragma once
// Create-table text for reading, built only from a loaded DBTable (the
// database is never asked), and the light identifier quoting used wherever a
// loaded name goes into SQL text shown to or copied by the user. A name is
// quoted in the dialect's own identifier quote (double quotes, backticks for
// the MySQL family), so a copied text runs on the database it came from.
// Pure functions; safe on any thread.

#include <string>
#include <string_view>
#include <unordered_set>

#include "TolvanCore/sql/SQLDialect.h"

namespace tolvan {

struct DBTable;

struct DDL {
    // The 53 words that are quoted even when they look like plain names.
    static const std::unordered_set<std::string_view>& reservedWords();

    // Bare when the name is a plain lower-case identifier ([_a-z][_$a-z0-9]*)
    // and not a reserved word; otherwise in the dialect's quotes, inner ones doubled.
    static std::string quoteIfNeeded(std::string_view name, SQLDialect dialect = SQLDialect::postgres);

    // The name alone in schema "public" (exactly); else schema.name, each quoted if needed.
    static std::string qualifiedName(std::string_view schema, std::string_view name,
                                     SQLDialect dialect = SQLDialect::postgres);

    // "create table ..." with columns, primary key and foreign keys, then the
    // other indexes' own definitions; views and foreign tables get a one-line
    // comment saying their definition was not loaded. Types, defaults and
    // index definitions are copied verbatim; only the quoting follows the dialect.
    static std::string createTable(const DBTable& table, SQLDialect dialect = SQLDialect::postgres);
};

}  // namespace tolvan
