/*
 * Keeps connection records in a map that mirrors a JSON file, with the passwords apart from them
 * in the secret store. A change edits the map first, then rewrites the file, and touches the
 * secret store last; a rollback guard puts the map back if an error comes before keep(). Readers
 * copy records out under the same mutex, so no caller holds a reference into the map.
 */
#include "TolvanDaemon/database/ConnectionStore.h"

#include <algorithm>
#include <utility>

#include "TolvanCore/text/Slug.h"
#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/base/StateRollback.h"
#include "TolvanDaemon/devices/SecretStore.h"

namespace tolvan {
namespace {

DaemonError unknown(const std::string& id) { return DaemonError::notFound("no connection " + echoed(id)); }

}  // namespace

ConnectionStore::ConnectionStore(const std::filesystem::path& folder, std::shared_ptr<SecretStore> secrets, LogSink log)
    : file_(folder, kFileName), secrets_(std::move(secrets)) {
    // No other thread can reach the store yet; the lock keeps the rule that loadLocked runs with
    // mutex_ held.
    std::scoped_lock lock(mutex_);
    loadLocked(log ? log : standardErrorSink());
}

void ConnectionStore::loadLocked(const LogSink& log) {
    // A file the box cannot read whole must not keep it from starting: the
    // file is kept aside for its owner and the readable connections stay.
    connections_ = file_.loadReadable(log, "connections");
}

// The name and the database do not count: a new database on the same server keeps its password,
// while a port changed from 5432 to 5433 makes another endpoint.
bool ConnectionStore::sameEndpoint(const DBConnection& a, const DBConnection& b) {
    return a.kind == b.kind && a.host == b.host && a.port == b.port && a.user == b.user;
}

std::vector<DBConnection> ConnectionStore::list() const {
    std::vector<DBConnection> out;
    {
        std::scoped_lock lock(mutex_);
        out.reserve(connections_.size());
        for (const auto& [id, connection] : connections_) out.push_back(connection);
    }
    // The file's order: by name as a file browser sorts, ties by id.
    std::stable_sort(out.begin(), out.end(), [](const DBConnection& a, const DBConnection& b) {
        // The map hands records over by ascending id and the stable sort keeps that order for
        // equal names, so ids need no comparison here.
        return localizedStandardCompare(a.name, b.name) < 0;
    });
    return out;
}

DBConnection ConnectionStore::connection(const std::string& id) const {
    std::scoped_lock lock(mutex_);
    auto found = connections_.find(id);
    if (found == connections_.end()) throw unknown(id);
    return found->second;
}

std::optional<DBConnection> ConnectionStore::find(const std::string& id) const {
    std::scoped_lock lock(mutex_);
    auto found = connections_.find(id);
    if (found == connections_.end()) return std::nullopt;
    return found->second;
}

void ConnectionStore::checkEndpoint(const DBConnection& connection) {
    if (connection.kind.isSQLite()) return;
    // 1 and 65535 pass, 0 and 65536 are refused.
    if (connection.port < 1 || connection.port > 65535)
        throw DaemonError::invalid("connection port must be a number from 1 to 65535");
}

void ConnectionStore::save(const DBConnection& connection, const std::optional<std::string>& password,
                           bool forgetPasswordOnNewEndpoint) {
    if (!isValidSlug(connection.id)) throw DaemonError::invalid("connection id must be a slug like falcon-local");
    checkEndpoint(connection);
    std::scoped_lock lock(mutex_);
    StateRollback rollback(connections_);
    bool movedEndpoint = false;
    if (auto old = connections_.find(connection.id); old != connections_.end()) {
        // Compared before the new record overwrites the old one. An id not saved yet leaves this
        // false.
        movedEndpoint = !sameEndpoint(old->second, connection);
    }
    connections_.insert_or_assign(connection.id, connection);
    // The file goes before the password: if this write fails, the secret store has not been
    // touched.
    file_.save(connections_);
    try {
        if (password) {
            secrets_->write(secretKey(connection.id), password);
        } else if (forgetPasswordOnNewEndpoint && movedEndpoint) {
            secrets_->remove(secretKey(connection.id));
        }
    } catch (...) {
        // A record without its password would send the old one to the new
        // endpoint: the old record comes back, on disk too where it still can.
        try {
            // A failure here is swallowed, so the caller gets the error that started the undoing.
            file_.save(rollback.before());
        } catch (const std::exception&) {}
        throw;
    }
    rollback.keep();
}

void ConnectionStore::remove(const std::string& id) {
    std::scoped_lock lock(mutex_);
    StateRollback rollback(connections_);
    if (connections_.erase(id) == 0) throw unknown(id);
    file_.save(connections_);
    // From here the removal stands, even if the secret store throws on the next line.
    rollback.keep();
    secrets_->remove(secretKey(id));
}

DBTarget ConnectionStore::target(const std::string& id) const {
    std::scoped_lock lock(mutex_);
    auto found = connections_.find(id);
    if (found == connections_.end()) throw unknown(id);
    // Read under the same lock as the record, so the two come from the same save.
    return DBTarget{found->second, secrets_->read(secretKey(id))};
}

std::optional<std::string> ConnectionStore::password(const std::string& id) const {
    std::scoped_lock lock(mutex_);
    if (!connections_.contains(id)) return std::nullopt;
    return secrets_->read(secretKey(id));
}

}  // namespace tolvan
