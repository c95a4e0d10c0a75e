#pragma once
// The SQL family of a connection and everything the system writes differently
// per family (quoting, bind markers, literals, paging, read-only sessions).
// A plain value holding only its family; every operation is a pure function
// and may run on any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

struct SQLDialect {
    enum class Family : std::uint8_t { Postgres, Sqlite, Mysql, Mariadb };

    Family family = Family::Postgres;

    static const SQLDialect postgres;
    static const SQLDialect sqlite;
    static const SQLDialect mysql;
    static const SQLDialect mariadb;

    // "postgres", "sqlite", "mysql", "mariadb".
    static std::string_view rawValue(Family family);
    // Exact, lower-case match of a raw value; anything else gives no family.
    static std::optional<Family> familyFromRaw(std::string_view raw);

    constexpr bool isMySQLFamily() const { return family == Family::Mysql || family == Family::Mariadb; }
    constexpr bool supportsReturning() const { return family == Family::Postgres || family == Family::Sqlite; }

    std::string quoteIdentifier(std::string_view name) const;
    std::string qualifiedName(std::string_view schema, std::string_view table) const;
    // n counts from 1.
    std::string parameterMarker(int n) const;
    std::string stringLiteral(std::string_view text) const;
    std::string castToText(std::string_view expression) const;
    std::string likeFilter(std::string_view expression, std::string_view pattern, bool caseInsensitive) const;
    std::string paging(std::int64_t limit, std::int64_t offset) const;
    std::string insertDefaultRow(std::string_view table) const;
    // Ends in a blank and goes directly in front of the statement; none for SQLite.
    std::optional<std::string> explainPrefix() const;
    std::string versionQuery() const;
    std::optional<std::string> defaultSchema() const;
    // Whether a column of this type may serve in an equality condition.
    bool canCompare(std::string_view type) const;
    std::vector<std::string> readOnlyStatements(std::int64_t timeoutMs) const;
    // One SET statement for the MySQL family; the empty text elsewhere.
    std::string sessionLimits(bool readOnly, std::int64_t statementMs, std::optional<std::int64_t> lockWaitMs) const;

    constexpr bool operator==(const SQLDialect&) const = default;
};

inline constexpr SQLDialect SQLDialect::postgres{SQLDialect::Family::Postgres};
inline constexpr SQLDialect SQLDialect::sqlite{SQLDialect::Family::Sqlite};
inline constexpr SQLDialect SQLDialect::mysql{SQLDialect::Family::Mysql};
inline constexpr SQLDialect SQLDialect::mariadb{SQLDialect::Family::Mariadb};

}  // namespace tolvan

template <>
struct std::hash<tolvan::SQLDialect> {
    std::size_t operator()(const tolvan::SQLDialect& d) const noexcept {
        return std::hash<std::string_view>{}(tolvan::SQLDialect::rawValue(d.family));
    }
};
