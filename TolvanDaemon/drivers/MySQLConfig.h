#pragma once
// Where and as whom a MySQL or MariaDB session logs in. Plain value; never
// coded to JSON or logged: it carries the password in the clear.

#include <cstdint>
#include <optional>
#include <string>

namespace tolvan {

struct MySQLConfig {
    std::string host;
    std::int64_t port = 3306;
    std::string database;  // may be empty
    std::string user;
    std::optional<std::string> password;
    // "disable", "prefer", "require", "verify-ca" or "verify-full"; any
    // other text behaves as "prefer".
    std::string sslmode = "prefer";

    bool operator==(const MySQLConfig&) const = default;
};

}  // namespace tolvan
