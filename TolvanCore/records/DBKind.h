#pragma once
// The kind of a database: one of the four families the box serves, or any
// other kind kept by its raw name. Written on the wire as that name.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct DBKind {
    enum class Case : std::uint8_t { Unknown, Postgres, Sqlite, Mysql, Mariadb };

    Case value = Case::Unknown;
    std::string raw;  // the name of an unknown kind; empty for the known ones

    static DBKind postgres() { return {Case::Postgres, {}}; }
    static DBKind sqlite() { return {Case::Sqlite, {}}; }
    static DBKind mysql() { return {Case::Mysql, {}}; }
    static DBKind mariadb() { return {Case::Mariadb, {}}; }
    static DBKind unknown(std::string raw) { return {Case::Unknown, std::move(raw)}; }
    // "postgres", "sqlite", "mysql", "mariadb" give those kinds; anything else is unknown.
    static DBKind fromName(const std::string& name);
    std::string name() const;

    bool operator==(const DBKind&) const = default;
};

void to_json(nlohmann::json& j, const DBKind& v);
void from_json(const nlohmann::json& j, DBKind& v);

}  // namespace tolvan
