#pragma once
// A saved database connection: where the database is, how to log in, and the
// box's limits and rules for it. Plain value; its id is a slug (slugify in
// TolvanCore/text/Slug.h). The password is never part of it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/db/DBEnvironment.h"
#include "TolvanCore/db/DBKind.h"

namespace tolvan {

struct DBConnection {
    std::string id;
    std::string name;
    DBKind kind;
    std::string host = "localhost";  // empty for SQLite
    std::int64_t port = 5432;        // whatever the kind
    std::string database;            // the file path for SQLite
    std::string user;
    std::string sslmode = "prefer";  // kept as written; normalizedSSLMode gives the canonical form
    DBEnvironment environment = DBEnvironment::Local;
    std::int64_t maxRows = 100000;
    std::int64_t timeoutSeconds = 30;
    std::int64_t maxConnections = 3;
    // The default follows the environment (defaultIdleTimeoutSeconds); a
    // connection built for staging or production sets it along with it.
    std::int64_t idleTimeoutSeconds = 3600;
    DBAccess access = DBAccess::ReadOnly;
    bool remoteWrites = false;
    std::optional<bool> agentQueries;  // absent: never set

    bool allowsWrites() const { return access != DBAccess::ReadOnly; }
    bool allowsAgentQueries() const { return agentQueries.value_or(false); }
    // The connection's label where an error names it: "orders
    // (orders.sqlite)", "shop (db.local:5432)", or the name alone.
    std::string placeLabel() const;

    bool operator==(const DBConnection&) const = default;
};

// The canonical sslmode ("disable", "prefer", "require", "verify-ca",
// "verify-full") for the ways URLs, env files and tools write a TLS mode;
// nothing for a text it does not know. Case and "_" do not matter; blanks do.
std::optional<std::string> normalizedSSLMode(std::string_view text);

void to_json(nlohmann::json& j, const DBConnection& v);
void from_json(const nlohmann::json& j, DBConnection& v);

}  // namespace tolvan
