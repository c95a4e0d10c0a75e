/*
 * Turns a connection found in environment files into a database record, translating compose hosts
 * to the published local port. The address and the same-database test both rely on ConnectionMatch
 * for comparing or folding hosts. For the test, each record is first expanded into a full
 * connection.
 */
#include "TolvanCore/git/worktrees/WorktreeDB.h"

#include "TolvanCore/compose/ComposeProject.h"
#include "TolvanCore/db/ConnectionMatch.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kWorktreeDBFields = [](auto& v, auto& field) {
    field("host", v.host);
    field("port", v.port);
    field("database", v.database);
    field("kind", v.kind);
    field("connection", v.connection);
    field("sameAsMain", v.sameAsMain);
};

}  // namespace

WorktreeDB WorktreeDB::match(const DBConnection& found, const ComposeProject* compose) {
    WorktreeDB db;
    db.host = found.host;
    db.port = found.port;
    db.database = found.database;
    db.kind = found.kind;
    // A SQLite database is a file, so it has no host or port to translate.
    if (found.kind.isSQLite() || compose == nullptr) return db;
    for (const ComposeServiceSpec& service : compose->services) {
        // Either the service name or the container name may match. With host "db", port 5432 and a
        // service "db" publishing that port as 15432, the result is localhost:15432; when nothing
        // is published, host and port stay as found.
        if (service.name != found.host && service.containerName != found.host) continue;
        // Only the first matching service counts, even when it publishes nothing.
        if (const auto published = service.publishedPort(found.port)) {
            db.host = "localhost";
            db.port = *published;
        }
        break;
    }
    return db;
}

// Only kind, host, port and database (also used as the name) come from this record; the rest are
// fixed values, so two records never differ in them when sameDatabase compares their connections.
DBConnection WorktreeDB::asConnection() const {
    DBConnection c;
    c.id = "env";
    c.name = database;
    c.kind = kind;
    c.host = host;
    c.port = port;
    c.database = database;
    c.user = "";
    c.sslmode = "prefer";
    c.environment = DBEnvironment::Local;
    c.maxRows = 100000;
    c.timeoutSeconds = 30;
    c.maxConnections = 3;
    c.idleTimeoutSeconds = 3600;
    c.access = DBAccess::ReadOnly;
    c.remoteWrites = false;
    c.agentQueries.reset();
    return c;
}

std::string WorktreeDB::address() const {
    if (kind.isSQLite()) return database;
    // Only the shown text uses the normalized host; the stored `host` stays unchanged.
    return ConnectionMatch::normalizedHost(host) + ":" + std::to_string(port) + "/" + database;
}

bool WorktreeDB::sameDatabase(const WorktreeDB& a, const WorktreeDB& b) {
    return ConnectionMatch::sameDatabase(a.asConnection(), b.asConnection());
}

void to_json(nlohmann::json& j, const WorktreeDB& v) { encodeRecord(j, v, kWorktreeDBFields); }
void from_json(const nlohmann::json& j, WorktreeDB& v) { decodeRecord(j, v, kWorktreeDBFields, "WorktreeDB"); }

}  // namespace tolvan
