/*
 * Builds the pieces of SQL text that differ between PostgreSQL, SQLite, MySQL and MariaDB. The
 * methods branch on the family and return text; none of them talks to a database. Names and string
 * values are quoted here, but expressions, patterns and table names handed to the other builders
 * are inserted as they are, so the caller quotes them first. readOnlyStatements() relies on
 * sessionLimits() for the MySQL family.
 */
#include "TolvanCore/sql/SQLDialect.h"

#include <array>
#include <charconv>

#include "TolvanCore/json/EnumNames.h"

namespace tolvan {
namespace {

// Read in both directions, by rawValue() and familyFromRaw(), and through rawValue() by the
// std::hash of the dialect; a new family needs an entry here.
constexpr EnumName<SQLDialect::Family> kFamilyNames[] = {
    {SQLDialect::Family::Postgres, "postgres"},
    {SQLDialect::Family::Sqlite, "sqlite"},
    {SQLDialect::Family::Mysql, "mysql"},
    {SQLDialect::Family::Mariadb, "mariadb"},
};

// Doubling the quote inside the name keeps it from ending the name early: a"b becomes "a""b".
std::string quoted(std::string_view name, char quote) {
    std::string out;
    out.reserve(name.size() + 2);
    out.push_back(quote);
    for (char c : name) {
        out.push_back(c);
        if (c == quote) out.push_back(quote);
    }
    out.push_back(quote);
    return out;
}

// Shortest plain decimal that reads back to the same double, with at least
// one digit after the point ("30.0", "1.5", "100000.0"): seconds with a
// fraction, never the exponent form ("1e+05") that the shortest text of a
// large limit would otherwise take.
std::string secondsText(double seconds) {
    std::array<char, 400> buffer{};  // the longest fixed form of a double fits
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::fixed);
    // to_chars writes no closing NUL, so the text ends at result.ptr.
    std::string text(buffer.data(), result.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

}  // namespace

std::string_view SQLDialect::rawValue(Family family) { return enumToName(family, kFamilyNames); }

std::optional<SQLDialect::Family> SQLDialect::familyFromRaw(std::string_view raw) {
    return enumFromName(raw, kFamilyNames);
}

std::string SQLDialect::quoteIdentifier(std::string_view name) const {
    return quoted(name, isMySQLFamily() ? '`' : '"');
}

std::string SQLDialect::qualifiedName(std::string_view schema, std::string_view table) const {
    // SQLite's main schema is left out, so main and t give "t", while temp and t give "temp"."t".
    if (family == Family::Sqlite && (schema == "main" || schema.empty())) return quoteIdentifier(table);
    return quoteIdentifier(schema) + "." + quoteIdentifier(table);
}

// The MySQL family has no numbered markers, so n is dropped there: values must be bound in the
// order their markers appear, and a value used twice is bound twice.
std::string SQLDialect::parameterMarker(int n) const {
    switch (family) {
        case Family::Postgres: return std::string("$").append(std::to_string(n));
        case Family::Sqlite: return std::string("?").append(std::to_string(n));
        case Family::Mysql:
        case Family::Mariadb: break;
    }
    return "?";
}

std::string SQLDialect::stringLiteral(std::string_view text) const {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    for (char c : text) {
        out.push_back(c);
        // O'Brien becomes 'O''Brien'. The MySQL family reads a backslash in a string as an escape
        // by default, so it is doubled there as well.
        if (c == '\'') out.push_back('\'');
        else if (c == '\\' && isMySQLFamily()) out.push_back('\\');
    }
    out.push_back('\'');
    return out;
}

std::string SQLDialect::castToText(std::string_view expression) const {
    switch (family) {
        // The :: operator binds more tightly than arithmetic, so a compound expression must arrive
        // in parentheses: a + b would cast only b.
        case Family::Postgres: return std::string(expression) + "::text";
        case Family::Sqlite: return "CAST(" + std::string(expression) + " AS TEXT)";
        case Family::Mysql:
        case Family::Mariadb: break;
    }
    return "CAST(" + std::string(expression) + " AS CHAR)";
}

// The cast lets columns of other types, such as numbers, be matched as text. `pattern` is SQL, a
// literal or a bind marker, and not the bare search text. Only PostgreSQL has ilike; elsewhere
// both sides are lowered.
std::string SQLDialect::likeFilter(std::string_view expression, std::string_view pattern, bool caseInsensitive) const {
    const std::string cast = castToText(expression);
    if (family == Family::Postgres) return cast + (caseInsensitive ? " ilike " : " like ") + std::string(pattern);
    if (caseInsensitive) return "lower(" + cast + ") like lower(" + std::string(pattern) + ")";
    return cast + " like " + std::string(pattern);
}

std::string SQLDialect::paging(std::int64_t limit, std::int64_t offset) const {
    std::string out = "limit " + std::to_string(limit);
    // Zero and negative offsets add nothing: limit 50 with offset 0 is "limit 50".
    if (offset >= 1) out += " offset " + std::to_string(offset);
    return out;
}

std::string SQLDialect::insertDefaultRow(std::string_view table) const {
    // MySQL and MariaDB do not accept DEFAULT VALUES; an empty column list with an empty value
    // list does the same.
    if (isMySQLFamily()) return "INSERT INTO " + std::string(table) + " () VALUES ()";
    return "INSERT INTO " + std::string(table) + " DEFAULT VALUES";
}

std::optional<std::string> SQLDialect::explainPrefix() const {
    switch (family) {
        case Family::Postgres: return "explain (format json) ";
        case Family::Sqlite: return std::nullopt;
        case Family::Mysql:
        case Family::Mariadb: break;
    }
    return "explain format=json ";
}

std::string SQLDialect::versionQuery() const {
    switch (family) {
        case Family::Postgres: return "show server_version";
        case Family::Sqlite: return "select sqlite_version()";
        case Family::Mysql:
        case Family::Mariadb: break;
    }
    return "select version()";
}

std::optional<std::string> SQLDialect::defaultSchema() const {
    switch (family) {
        case Family::Postgres: return "public";
        case Family::Sqlite: return "main";
        case Family::Mysql:
        case Family::Mariadb: break;
    }
    // In MySQL and MariaDB a schema is a database, so no fixed name fits.
    return std::nullopt;
}

bool SQLDialect::canCompare(std::string_view type) const {
    if (family != Family::Postgres) return true;
    // An array is judged by its element type: "json[]" is refused like "json".
    if (type.ends_with("[]")) type.remove_suffix(2);
    // PostgreSQL has no = operator for json, xml or point, for example. Names match exactly and in
    // lower case, so "jsonb" passes.
    static constexpr std::string_view kIncomparable[] = {"json", "xml",  "point",   "line",  "lseg",
                                                         "box",  "path", "polygon", "circle"};
    for (std::string_view name : kIncomparable)
        if (type == name) return false;
    return true;
}

std::vector<std::string> SQLDialect::readOnlyStatements(std::int64_t timeoutMs) const {
    switch (family) {
        // SET LOCAL lasts until the transaction ends, so it has to follow BEGIN.
        case Family::Postgres: return {"BEGIN READ ONLY", "SET LOCAL statement_timeout = " + std::to_string(timeoutMs)};
        case Family::Sqlite: return {};
        case Family::Mysql:
        case Family::Mariadb: break;
    }
    // The SET comes first so that its values hold when the transaction starts. They belong to the
    // session and outlast the transaction; sessionLimits() with `readOnly` false turns writing
    // back on.
    return {sessionLimits(true, timeoutMs, std::nullopt), "START TRANSACTION READ ONLY"};
}

std::string SQLDialect::sessionLimits(bool readOnly, std::int64_t statementMs,
                                      std::optional<std::int64_t> lockWaitMs) const {
    if (!isMySQLFamily()) return {};
    const bool maria = family == Family::Mariadb;
    // A negative limit becomes 0, which both servers take as no limit.
    const std::int64_t limit = statementMs < 0 ? 0 : statementMs;
    std::string out = "SET ";
    out += maria ? "SESSION tx_read_only = " : "SESSION transaction_read_only = ";
    out += readOnly ? "ON" : "OFF";
    out += ", ";
    // MariaDB counts this limit in seconds and MySQL in milliseconds: 1500 is written as 1.5 for
    // the first and 1500 for the second.
    if (maria) out += "SESSION max_statement_time = " + secondsText(static_cast<double>(limit) / 1000.0);
    else out += "SESSION max_execution_time = " + std::to_string(limit);
    if (lockWaitMs) {
        const std::int64_t ms = *lockWaitMs;
        // Rounded up to whole seconds and at least 1: 1 ms gives 1, 1000 gives 1 and 1500 gives
        // (1500 + 999) / 1000 = 2.
        const std::int64_t seconds = ms <= 0 ? 1 : (ms + 999) / 1000;
        out += ", SESSION innodb_lock_wait_timeout = " + std::to_string(seconds);
        // The InnoDB setting covers row locks, this one metadata locks, so both are set to the
        // same wait.
        out += ", SESSION lock_wait_timeout = " + std::to_string(seconds);
    }
    return out;
}

}  // namespace tolvan
