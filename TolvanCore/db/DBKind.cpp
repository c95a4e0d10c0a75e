/*
 * Turns an engine's text into a case and answers what depends on the engine: labels, port, SQL
 * dialect and TLS choices. parse keeps unrecognised text in the object and text() returns it, so
 * such a kind passes through from_json and to_json unchanged. The lookups treat it as Postgres for
 * port, dialect, namespace and TLS modes, but show its own text as name and badge.
 */
#include "TolvanCore/db/DBKind.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Has no row for Unknown: parse can then never hand that case to the public constructor, which
// would turn it into Postgres, and text() has to handle it before the lookup.
constexpr EnumName<DBKind::Case> kDBKindKindNames[] = {
    {DBKind::Case::Postgres, "postgres"},
    {DBKind::Case::Sqlite, "sqlite"},
    {DBKind::Case::Mysql, "mysql"},
    {DBKind::Case::Mariadb, "mariadb"},
};

constexpr SSLModeChoice kPostgresSSLModes[] = {
    {"disable", "disable"},     {"prefer", "prefer"},           {"require", "require"},
    {"verify-ca", "verify-ca"}, {"verify-full", "verify-full"},
};

// The values repeat those of kPostgresSSLModes because they are what sslmode stores; only the
// labels use MySQL's words.
constexpr SSLModeChoice kMySQLSSLModes[] = {
    {"disable", "DISABLED"},
    {"prefer", "PREFERRED"},
    {"require", "REQUIRED"},
    {"verify-ca", "VERIFY_CA"},
    {"verify-full", "VERIFY_IDENTITY"},
};

}  // namespace

DBKind DBKind::parse(std::string_view text) {
    if (const auto known = enumFromName(text, kDBKindKindNames)) return DBKind(*known);
    return unknown(std::string(text));
}

std::span<const DBKind> DBKind::known() {
    // Static because the returned span only points at the array, which has to outlive the call.
    static const std::array<DBKind, 4> kinds = {postgres(), sqlite(), mysql(), mariadb()};
    return kinds;
}

std::string DBKind::text() const {
    if (case_ == Case::Unknown) return unknownText_;
    return std::string(enumToName(case_, kDBKindKindNames));
}

std::string DBKind::displayName() const {
    switch (case_) {
        case Case::Postgres: return "PostgreSQL";
        case Case::Sqlite: return "SQLite";
        case Case::Mysql: return "MySQL";
        case Case::Mariadb: return "MariaDB";
        case Case::Unknown: break;
    }
    return unknownText_;
}

std::string DBKind::badge() const {
    switch (case_) {
        case Case::Postgres: return "pg";
        case Case::Sqlite: return "sqlite";
        case Case::Mysql: return "mysql";
        case Case::Mariadb: return "maria";
        case Case::Unknown: break;
    }
    return unknownText_;
}

std::string_view DBKind::namespaceLabel() const {
    return case_ == Case::Mysql || case_ == Case::Mariadb ? "database" : "schema";
}

std::optional<std::int64_t> DBKind::defaultPort() const {
    switch (case_) {
        case Case::Sqlite: return std::nullopt;
        case Case::Mysql:
        case Case::Mariadb: return 3306;
        case Case::Postgres:
        case Case::Unknown: break;
    }
    // Postgres and unknown kinds both end here; only SQLite has no port.
    return 5432;
}

SQLDialect::Family DBKind::dialect() const {
    switch (case_) {
        case Case::Sqlite: return SQLDialect::Family::Sqlite;
        case Case::Mysql: return SQLDialect::Family::Mysql;
        case Case::Mariadb: return SQLDialect::Family::Mariadb;
        case Case::Postgres:
        case Case::Unknown: break;
    }
    return SQLDialect::Family::Postgres;
}

std::span<const SSLModeChoice> DBKind::sslModes() const {
    switch (case_) {
        case Case::Sqlite: return {};
        case Case::Mysql:
        case Case::Mariadb: return kMySQLSSLModes;
        case Case::Postgres:
        case Case::Unknown: break;
    }
    return kPostgresSSLModes;
}

void to_json(nlohmann::json& j, const DBKind& v) { j = v.text(); }

void from_json(const nlohmann::json& j, DBKind& v) {
    // Checked first so that a number or null raises DecodeError, with v unchanged, and not the
    // JSON library's own type error.
    if (!j.is_string()) throw DecodeError("expected a text, found " + coding::typeName(j));
    v = DBKind::parse(j.get_ref<const std::string&>());
}

}  // namespace tolvan
