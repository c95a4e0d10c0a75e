#pragma once
// The SQL dialect of a connection. Plain value.

namespace tolvan {

struct SQLDialect {
    enum class Family { Postgres, Sqlite, Mysql, Mariadb };
    Family family = Family::Postgres;
    bool operator==(const SQLDialect&) const = default;
};

}  // namespace tolvan
