#pragma once
// The engine of a database connection. Known engines are cases; any other
// engine text is carried unchanged so a newer peer's kind survives a round
// trip. Plain value.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

class DBKind {
public:
    enum class Case { Postgres, Sqlite, Mysql, Mariadb, Unknown };

    DBKind(Case c = Case::Postgres) : case_(c == Case::Unknown ? Case::Postgres : c) {}
    static DBKind unknown(std::string text) { return DBKind(Case::Unknown, std::move(text)); }

    // Exactly "postgres", "sqlite", "mysql" or "mariadb" (case-sensitive);
    // any other text is an unknown kind carrying it.
    static DBKind parse(std::string_view text);

    Case value() const { return case_; }
    std::string text() const;
    bool isSQLite() const { return case_ == Case::Sqlite; }

    bool operator==(const DBKind&) const = default;

private:
    DBKind(Case c, std::string text) : case_(c), unknownText_(std::move(text)) {}

    Case case_;
    std::string unknownText_;  // only for Unknown
};

void to_json(nlohmann::json& j, const DBKind& v);
void from_json(const nlohmann::json& j, DBKind& v);

}  // namespace tolvan
