/*
 * Turns pasted text into a connection record by one of two routes. A single line with a known
 * scheme goes through the URL readers; anything else is parsed into a key map, which may itself
 * hold a URL and rejoin the first route. SQLite ends in sqliteConnection on both routes, since it
 * has a file path instead of host, port and user. Whatever cannot be used ends in the same Error,
 * and details that are merely missing get defaults. No state is kept between calls; the tables
 * below are constant.
 */
#include "TolvanCore/db/ConnectionImport.h"

#include <filesystem>

#include "TolvanCore/text/PlainNumber.h"
#include "TolvanCore/text/Slug.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/Uri.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

using Keys = std::vector<std::string_view>;

// In this and the lists below, order is priority: firstValue takes the leftmost key that has a
// non-empty value, so moving a key changes which setting wins.
const Keys kURLKeys = {"DATABASE_URL", "DB_URL"};
const Keys kEngineKeys = {"DB_CONNECTION", "DB_ENGINE", "DATABASE_ENGINE"};
// The marker lists are consulted only when no engine key names a kind; the values of these keys do
// not matter there, only that they are not empty.
const Keys kMariaDBMarkers = {"MARIADB_DATABASE", "MARIADB_USER"};
const Keys kMySQLMarkers = {"MYSQL_DATABASE", "MYSQL_USER"};
const Keys kSQLiteFileKeys = {"DB_DATABASE", "DATABASE_NAME", "DB_NAME"};
const Keys kDatabaseKeys = {"DB_DATABASE", "DATABASE_NAME",  "DB_NAME",         "PGDATABASE",
                            "POSTGRES_DB", "MYSQL_DATABASE", "MARIADB_DATABASE"};
const Keys kHostKeys = {"DB_HOST", "DATABASE_HOST", "PGHOST", "MYSQL_HOST", "MARIADB_HOST"};
const Keys kPortKeys = {"DB_PORT", "DATABASE_PORT", "PGPORT", "MYSQL_PORT", "MARIADB_PORT"};
const Keys kUserKeys = {"DB_USERNAME", "DB_USER",       "DATABASE_USER", "DATABASE_USERNAME",
                        "PGUSER",      "POSTGRES_USER", "MYSQL_USER",    "MARIADB_USER"};
const Keys kTLSKeys = {"DB_SSLMODE", "PGSSLMODE", "DATABASE_SSLMODE"};
const Keys kPasswordKeys = {"DB_PASSWORD",       "DATABASE_PASSWORD", "PGPASSWORD",
                            "POSTGRES_PASSWORD", "MYSQL_PASSWORD",    "MARIADB_PASSWORD"};

// Compared exactly and case-sensitively with the decoded name of a query item.
constexpr std::string_view kTLSItemNames[] = {"sslmode", "ssl-mode", "sslMode", "ssl_mode", "ssl"};

struct SchemeKind {
    std::string_view scheme;
    DBKind::Case kind;
};

// Matched against the whole lowercased scheme, unlike engine names, which are matched by
// substring.
constexpr SchemeKind kSchemes[] = {
    {"postgres", DBKind::Case::Postgres}, {"postgresql", DBKind::Case::Postgres}, {"pgsql", DBKind::Case::Postgres},
    {"mysql", DBKind::Case::Mysql},       {"mysql2", DBKind::Case::Mysql},        {"mysqli", DBKind::Case::Mysql},
    {"mariadb", DBKind::Case::Mariadb},   {"sqlite", DBKind::Case::Sqlite},       {"sqlite3", DBKind::Case::Sqlite},
    {"file", DBKind::Case::Sqlite},
};

// Being noreturn, it lets callers dereference an optional right after the check that calls it.
[[noreturn]] void nothingFound() { throw ConnectionImport::Error{}; }

// Every form starts from the same limits and rules: a local, read-only
// connection with the box's default limits, which are the record's own.
DBConnection foundConnection() { return DBConnection{}; }

// SQLite would fall into the 5432 branch, but sqliteConnection sets its own port of 0 and does not
// ask here.
std::int64_t defaultPort(const DBKind& kind) {
    return kind.value() == DBKind::Case::Mysql || kind.value() == DBKind::Case::Mariadb ? 3306 : 5432;
}

// Any id that is present wins, even an empty one; the slug is made only when there is none.
std::string idFor(const std::optional<std::string>& id, std::string_view name) { return id ? *id : slugify(name); }

std::string_view withoutLeadingSlashes(std::string_view path) {
    while (path.starts_with('/')) path.remove_prefix(1);
    return path;
}

// Trailing slashes go first because a path ending in one has an empty filename. "/data/app.sqlite"
// gives "app"; a lone "/" is kept and gives an empty name, which the caller must replace.
std::string lastComponentWithoutExtension(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    const std::filesystem::path p{std::string(path)};
    return p.filename().stem().string();
}

bool hasLineBreak(std::string_view text) { return splitLines(text).size() > 1; }

}  // namespace

ImportedConnection ConnectionImport::find(std::string_view text, const std::optional<std::string>& id,
                                          const std::optional<std::string>& baseDirectory) {
    const std::string_view trimmed = trimWhitespaceAndLineEnds(text);
    if (!hasLineBreak(trimmed) && kindOfScheme(trimmed)) return connectionFromURL(trimmed, id, baseDirectory);
    return connectionFromEnv(parseEnv(trimmed), id, baseDirectory);
}

ImportedConnection ConnectionImport::find(const std::vector<std::string>& envFiles,
                                          const std::optional<std::string>& id,
                                          const std::optional<std::string>& baseDirectory) {
    if (envFiles.size() == 1) return find(std::string_view(envFiles.front()), id, baseDirectory);
    // A later file overwrites a key even with an empty value. If the first file sets DB_HOST=db
    // and the second DB_HOST=, the merged value is empty, firstValue passes over it, and the host
    // may end up as localhost. An empty list of files leaves the map empty and ends in Error.
    Env merged;
    for (const std::string& text : envFiles)
        for (auto& [key, value] : parseEnv(text)) merged[key] = std::move(value);
    return connectionFromEnv(merged, id, baseDirectory);
}

ConnectionImport::Env ConnectionImport::parseEnv(std::string_view text) {
    Env env;
    for (std::string_view line : splitLines(text)) {
        line = trimBlanks(line);
        if (line.empty() || line.starts_with('#') || line.find('=') == std::string_view::npos) continue;
        if (line.starts_with("export ")) line.remove_prefix(7);
        // Leading equals signs are skipped, so "=A=b" sets A to "b". "=A" has no separator left
        // afterwards and sets A to an empty value.
        const std::size_t keyStart = line.find_first_not_of('=');
        if (keyStart == std::string_view::npos) continue;  // only "=": no key, no value
        line.remove_prefix(keyStart);
        const std::size_t equals = line.find('=');
        const std::string_view key = trimBlanks(line.substr(0, equals));
        std::string_view value =
            equals == std::string_view::npos ? std::string_view() : trimBlanks(line.substr(equals + 1));
        if (key.empty()) continue;
        // The size test keeps a value that is a single quote character from being treated as both
        // ends of a pair.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // A key repeated within one text keeps its last value.
        env[std::string(key)] = std::string(value);
    }
    return env;
}

std::optional<std::string> ConnectionImport::firstValue(const std::vector<std::string_view>& keys, const Env& env) {
    for (std::string_view key : keys) {
        const auto it = env.find(std::string(key));
        if (it != env.end() && !it->second.empty()) return it->second;
    }
    return std::nullopt;
}

// Only the part before the colon is looked at, so "file:rel/path" qualifies without slashes, and a
// result here does not mean the rest of the URL is valid.
std::optional<DBKind> ConnectionImport::kindOfScheme(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string scheme = lowercased(text.substr(0, colon));
    for (const SchemeKind& s : kSchemes)
        if (s.scheme == scheme) return DBKind(s.kind);
    return std::nullopt;
}

std::optional<DBKind> ConnectionImport::kindOfEngine(std::string_view text) {
    const std::string engine = lowercased(text);
    const auto has = [&engine](std::string_view part) { return engine.find(part) != std::string::npos; };
    // The order settles names that contain more than one of these words: a text with both
    // "mariadb" and "mysql" is MariaDB.
    if (has("sqlite")) return DBKind::sqlite();
    if (has("mariadb")) return DBKind::mariadb();
    if (has("mysql")) return DBKind::mysql();
    if (has("pgsql") || has("postgres")) return DBKind::postgres();
    return std::nullopt;
}

ImportedConnection ConnectionImport::connectionFromURL(std::string_view url, const std::optional<std::string>& id,
                                                       const std::optional<std::string>& baseDirectory) {
    const std::optional<DBKind> kind = kindOfScheme(url);
    if (!kind) nothingFound();
    if (kind->isSQLite()) return connectionFromSQLiteURL(url, id, baseDirectory);

    const std::optional<Uri> uri = Uri::parse(url);
    if (!uri || uri->host.empty()) nothingFound();
    const std::optional<std::string> host = percentDecode(uri->host);
    const std::optional<std::string> database = percentDecode(withoutLeadingSlashes(uri->path));
    if (!host || host->empty() || !database) nothingFound();

    ImportedConnection found{foundConnection(), std::nullopt};
    DBConnection& c = found.connection;
    c.kind = *kind;
    c.host = *host;
    c.port = uri->port ? *uri->port : defaultPort(*kind);
    c.database = *database;
    if (uri->userInfo) {
        const std::string_view info = *uri->userInfo;
        const std::size_t colon = info.find(':');
        const std::optional<std::string> user = percentDecode(info.substr(0, colon));
        if (!user) nothingFound();
        c.user = *user;
        // Without a colon the password stays absent, which differs from a password that is
        // present.
        if (colon != std::string_view::npos) {
            found.password = percentDecode(info.substr(colon + 1));
            if (!found.password) nothingFound();
        }
    }
    if (uri->query) {
        std::string_view query = *uri->query;
        while (!query.empty()) {
            const std::size_t amp = query.find('&');
            const std::string_view item = query.substr(0, amp);
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
            const std::size_t equals = item.find('=');
            const std::string name =
                percentDecode(item.substr(0, equals)).value_or(std::string(item.substr(0, equals)));
            bool isTLSItem = false;
            for (std::string_view tls : kTLSItemNames) isTLSItem = isTLSItem || name == tls;
            if (!isTLSItem) continue;
            // The first TLS item decides, even when its value is not a mode.
            if (equals != std::string_view::npos) {
                const std::string_view raw = item.substr(equals + 1);
                if (const auto mode = normalizedSSLMode(percentDecode(raw).value_or(std::string(raw))))
                    c.sslmode = *mode;
            }
            break;
        }
    }
    // A URL may leave out the database; the host then supplies the name, and through it the id,
    // while the database stays empty.
    c.name = c.database.empty() ? c.host : c.database;
    c.id = idFor(id, c.name);
    return found;
}

ImportedConnection ConnectionImport::connectionFromSQLiteURL(std::string_view url, const std::optional<std::string>& id,
                                                             const std::optional<std::string>& baseDirectory) {
    const std::size_t colon = url.find(':');
    std::string_view path = colon == std::string_view::npos ? url : url.substr(colon + 1);
    // The query is cut before decoding, so an escaped question mark remains part of the file name.
    path = path.substr(0, path.find('?'));
    // The four-slash form must be tested first, as it also starts with two. "////abs" loses three
    // and "///abs" loses two, both giving "/abs"; "//rel" gives "rel", and a path with fewer
    // slashes is left alone.
    if (path.starts_with("////")) path.remove_prefix(3);
    else if (path.starts_with("//")) path.remove_prefix(2);
    const std::string decoded = percentDecode(path).value_or(std::string(path));
    // Tested after the query is gone, so "file::memory:?cache=shared" is refused too.
    if (decoded.empty() || decoded == ":memory:") nothingFound();
    return sqliteConnection(decoded, id, baseDirectory);
}

ImportedConnection ConnectionImport::sqliteConnection(std::string_view path, const std::optional<std::string>& id,
                                                      const std::optional<std::string>& baseDirectory) {
    std::string resolved(path);
    if (!path.starts_with('/') && baseDirectory) {
        // The join is purely textual: base "/srv/app" with "../data/x.db" gives "/srv/data/x.db"
        // without touching the disk or following links. Absolute paths skip this step and are not
        // normalized.
        resolved = (std::filesystem::path(*baseDirectory) / std::string(path)).lexically_normal().string();
        while (resolved.size() > 1 && resolved.ends_with('/')) resolved.pop_back();
    }
    ImportedConnection found{foundConnection(), std::nullopt};
    DBConnection& c = found.connection;
    c.kind = DBKind::sqlite();
    c.host = "";
    c.port = 0;
    c.database = resolved;
    c.user = "";
    c.name = lastComponentWithoutExtension(resolved);
    if (c.name.empty()) c.name = "sqlite";
    c.id = idFor(id, c.name);
    return found;
}

ImportedConnection ConnectionImport::connectionFromEnv(const Env& env, const std::optional<std::string>& id,
                                                       const std::optional<std::string>& baseDirectory) {
    // A URL with an unknown scheme is ignored and the separate keys are read instead. Once the
    // scheme is known the URL decides alone: a broken one ends in Error, and the separate host,
    // user and password keys are not consulted.
    if (const auto url = firstValue(kURLKeys, env); url && kindOfScheme(*url))
        return connectionFromURL(*url, id, baseDirectory);

    std::optional<DBKind> kind;
    if (const auto engine = firstValue(kEngineKeys, env)) kind = kindOfEngine(*engine);
    // Returns before the server keys are read, so no password is carried over. The fallback path
    // is relative and therefore joined to the base directory when there is one.
    if (kind && kind->isSQLite())
        return sqliteConnection(firstValue(kSQLiteFileKeys, env).value_or("database/database.sqlite"), id,
                                baseDirectory);
    // Also reached when an engine is set but not recognized. With no marker either, PostgreSQL is
    // assumed, so a file holding only DB_DATABASE=shop gives shop on localhost, port 5432.
    if (!kind) {
        if (firstValue(kMariaDBMarkers, env)) kind = DBKind::mariadb();
        else if (firstValue(kMySQLMarkers, env)) kind = DBKind::mysql();
        else kind = DBKind::postgres();
    }

    // The one setting without a default here: a server connection from separate keys needs a
    // database name.
    const std::optional<std::string> database = firstValue(kDatabaseKeys, env);
    if (!database) nothingFound();

    ImportedConnection found{foundConnection(), firstValue(kPasswordKeys, env)};
    DBConnection& c = found.connection;
    c.kind = *kind;
    c.database = *database;
    c.name = *database;
    c.id = idFor(id, *database);
    c.host = firstValue(kHostKeys, env).value_or("localhost");
    const std::optional<std::string> port = firstValue(kPortKeys, env);
    // A port that does not parse is treated like a missing one and gives the default of the kind.
    c.port = port ? parsePlainInteger(*port).value_or(defaultPort(*kind)) : defaultPort(*kind);
    // With no TLS key the record's own default stays; a key whose value is not a known mode sets
    // "prefer". In a URL, an unknown mode leaves the default instead.
    if (const auto tls = firstValue(kTLSKeys, env)) c.sslmode = normalizedSSLMode(*tls).value_or("prefer");
    c.user = firstValue(kUserKeys, env).value_or("");
    return found;
}

}  // namespace tolvan
