#pragma once
// Finds one database connection in pasted text: a connection URL
// (postgres://, mysql://, mariadb://, a SQLite file URL) or the whole of an
// environment file (.env). Pure: no network, no file reading, no state. A
// relative SQLite path is joined to the base directory when one is given and
// otherwise kept as written. Ids are slugs of the names found.

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/db/DBKind.h"
#include "TolvanCore/db/ImportedConnection.h"

namespace tolvan {

struct ConnectionImport {
    // Why nothing came out of a text. It carries no words: the caller says
    // what it means where it reports it.
    enum class Failure { NothingFound };

    struct Error : std::exception {
        Failure failure = Failure::NothingFound;
        const char* what() const noexcept override { return "no database found in the text"; }
    };

    // Key to value, case-sensitive, as an environment file sets them.
    using Env = std::map<std::string, std::string>;

    // A one-line text with a known scheme is read as a URL, anything else as
    // an environment file. `id` is used unchanged when given. Throws Error.
    static ImportedConnection find(std::string_view text, const std::optional<std::string>& id = std::nullopt,
                                   const std::optional<std::string>& baseDirectory = std::nullopt);

    // Several environment files, the last one strongest; exactly one text is
    // read as find() reads it (so a file holding only a URL works). Throws Error.
    static ImportedConnection find(const std::vector<std::string>& envFiles,
                                   const std::optional<std::string>& id = std::nullopt,
                                   const std::optional<std::string>& baseDirectory = std::nullopt);

    // KEY=value lines; "#" comments, "export " and one pair of matching outer
    // quotes are dropped; nothing is unescaped. Never fails.
    static Env parseEnv(std::string_view text);

    // The value of the first key present with a non-empty value.
    static std::optional<std::string> firstValue(const std::vector<std::string_view>& keys, const Env& env);

    // The kind named by the text's scheme (before its first ":", any case).
    static std::optional<DBKind> kindOfScheme(std::string_view text);
    // The kind an engine setting names, by substring ("pgsql", "mysql", ...).
    static std::optional<DBKind> kindOfEngine(std::string_view text);

    // A server URL (RFC 3986) or a SQLite URL. Throws Error.
    static ImportedConnection connectionFromURL(std::string_view url,
                                                const std::optional<std::string>& id = std::nullopt,
                                                const std::optional<std::string>& baseDirectory = std::nullopt);
    // sqlite:////abs/path, sqlite:///abs/path, sqlite://rel/path, file:rel/path;
    // the query is dropped; an empty path or ":memory:" throws Error.
    static ImportedConnection connectionFromSQLiteURL(std::string_view url,
                                                      const std::optional<std::string>& id = std::nullopt,
                                                      const std::optional<std::string>& baseDirectory = std::nullopt);
    // The SQLite connection for a file path, named after the file.
    static ImportedConnection sqliteConnection(std::string_view path,
                                               const std::optional<std::string>& id = std::nullopt,
                                               const std::optional<std::string>& baseDirectory = std::nullopt);
    // The connection an environment describes, by its URL key or its
    // engine, host, port, user, password and database keys. Throws Error.
    static ImportedConnection connectionFromEnv(const Env& env, const std::optional<std::string>& id = std::nullopt,
                                                const std::optional<std::string>& baseDirectory = std::nullopt);
};

}  // namespace tolvan
