#pragma once
// A saved database connection: where the database is, how to log in, and the
// box's limits for it, with the two small enumerations only it carries.
// Plain value; its id is a slug.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/records/DBKind.h"

namespace tolvan {

// Read tolerantly: an environment this version does not know is production,
// the safest reading.
enum class DBEnvironment { Local, Staging, Production };

// Read tolerantly: anything but "direct" or "preview" is read-only.
enum class DBAccess { ReadOnly, Preview, Direct };

std::int64_t defaultIdleTimeoutSeconds(DBEnvironment environment);

struct DBConnection {
    std::string id;
    std::string name;
    DBKind kind;
    std::string host = "localhost";
    std::int64_t port = 5432;
    std::string database;  // the file path for SQLite
    std::string user;
    std::string sslmode = "prefer";
    DBEnvironment environment = DBEnvironment::Local;
    std::int64_t maxRows = 100000;
    std::int64_t timeoutSeconds = 30;
    std::int64_t maxConnections = 3;
    std::int64_t idleTimeoutSeconds = 3600;
    DBAccess access = DBAccess::ReadOnly;
    bool remoteWrites = false;
    std::optional<bool> agentQueries;

    bool operator==(const DBConnection&) const = default;
};

void to_json(nlohmann::json& j, const DBEnvironment& v);
void from_json(const nlohmann::json& j, DBEnvironment& v);
void to_json(nlohmann::json& j, const DBAccess& v);
void from_json(const nlohmann::json& j, DBAccess& v);
void to_json(nlohmann::json& j, const DBConnection& v);
void from_json(const nlohmann::json& j, DBConnection& v);

}  // namespace tolvan
