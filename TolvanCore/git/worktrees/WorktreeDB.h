#pragma once
// The database that a worktree's environment files name, and the rules that
// turn it into a connection, a short address and a same-database test.
// Plain value; the rules are pure.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/db/DBKind.h"

namespace tolvan {

struct ComposeProject;
struct DBConnection;

struct WorktreeDB {
    std::string host;
    std::int64_t port = 0;
    std::string database;
    DBKind kind;
    std::optional<std::string> connection;  // id of a saved connection to the same database
    std::optional<bool> sameAsMain;

    // The database of a connection found in the environment files. A host that
    // names a compose service publishing the port over TCP becomes
    // "localhost" with the published port; `connection` and `sameAsMain` stay
    // absent.
    static WorktreeDB match(const DBConnection& found, const ComposeProject* compose);

    // A connection record for this database (id "env", read-only defaults).
    DBConnection asConnection() const;

    // SQLite: the file path; otherwise host (loopback folded to "localhost"),
    // ":", port, "/" and the database as written.
    std::string address() const;

    static bool sameDatabase(const WorktreeDB& a, const WorktreeDB& b);

    bool operator==(const WorktreeDB&) const = default;
};

void to_json(nlohmann::json& j, const WorktreeDB& v);
void from_json(const nlohmann::json& j, WorktreeDB& v);

}  // namespace tolvan
