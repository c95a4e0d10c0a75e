#pragma once
// The engine of a database connection. Known engines are cases; any other
// engine text is carried unchanged so a newer peer's kind survives a round
// trip. Written on the wire as its name. Plain value.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

class DBKind {
public:
    enum class Case : std::uint8_t { Postgres, Sqlite, Mysql, Mariadb, Unknown };

    DBKind(Case c = Case::Postgres) : case_(c == Case::Unknown ? Case::Postgres : c) {}
    static DBKind postgres() { return Case::Postgres; }
    static DBKind sqlite() { return Case::Sqlite; }
    static DBKind mysql() { return Case::Mysql; }
    static DBKind mariadb() { return Case::Mariadb; }
    static DBKind unknown(std::string name) { return DBKind(Case::Unknown, std::move(name)); }

    // Exactly "postgres", "sqlite", "mysql" or "mariadb" (case-sensitive);
    // any other text is an unknown kind carrying it.
    static DBKind fromName(std::string_view name);

    Case value() const { return case_; }
    std::string name() const;
    bool isSQLite() const { return case_ == Case::Sqlite; }

    bool operator==(const DBKind&) const = default;

private:
    DBKind(Case c, std::string name) : case_(c), unknownName_(std::move(name)) {}

    Case case_;
    std::string unknownName_;  // only for Unknown
};

void to_json(nlohmann::json& j, const DBKind& v);
void from_json(const nlohmann::json& j, DBKind& v);

}  // namespace tolvan
