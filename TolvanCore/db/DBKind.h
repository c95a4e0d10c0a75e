#pragma once
// The engine of a database connection. Known engines are cases; any other
// engine text is carried unchanged so a newer peer's kind survives a round
// trip. Written on the wire as its text. Plain value.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/sql/SQLDialect.h"

namespace tolvan {

// One TLS choice offered for a kind: the stored `sslmode` value and its label.
struct SSLModeChoice {
    std::string_view value;
    std::string_view label;
    bool operator==(const SSLModeChoice&) const = default;
};

class DBKind {
public:
    enum class Case : std::uint8_t { Postgres, Sqlite, Mysql, Mariadb, Unknown };

    DBKind(Case c = Case::Postgres) : case_(c == Case::Unknown ? Case::Postgres : c) {}
    static DBKind postgres() { return Case::Postgres; }
    static DBKind sqlite() { return Case::Sqlite; }
    static DBKind mysql() { return Case::Mysql; }
    static DBKind mariadb() { return Case::Mariadb; }
    static DBKind unknown(std::string text) { return DBKind(Case::Unknown, std::move(text)); }

    // Exactly "postgres", "sqlite", "mysql" or "mariadb" (case-sensitive);
    // any other text is an unknown kind carrying it.
    static DBKind parse(std::string_view text);
    // postgres, sqlite, mysql, mariadb.
    static std::span<const DBKind> known();

    Case value() const { return case_; }
    // The wire form and printed description; an unknown kind's own text.
    std::string text() const;

    // An unknown kind behaves like Postgres wherever a value is needed, but
    // shows its own text.
    std::string displayName() const;                  // "PostgreSQL", "SQLite", "MySQL", "MariaDB"
    std::string badge() const;                        // "pg", "sqlite", "mysql", "maria"
    std::string_view namespaceLabel() const;          // "schema" or, for the MySQL family, "database"
    std::optional<std::int64_t> defaultPort() const;  // none for SQLite
    bool isSQLite() const { return case_ == Case::Sqlite; }
    SQLDialect::Family dialect() const;
    // Empty for SQLite; labels in the Postgres or the MySQL wording.
    std::span<const SSLModeChoice> sslModes() const;

    bool operator==(const DBKind&) const = default;

private:
    DBKind(Case c, std::string text) : case_(c), unknownText_(std::move(text)) {}

    Case case_;
    std::string unknownText_;  // only for Unknown
};

void to_json(nlohmann::json& j, const DBKind& v);
void from_json(const nlohmann::json& j, DBKind& v);

}  // namespace tolvan

template <>
struct std::hash<tolvan::DBKind> {
    std::size_t operator()(const tolvan::DBKind& k) const noexcept {
        return std::hash<std::string>{}(k.text()) ^ static_cast<std::size_t>(k.value());
    }
};
