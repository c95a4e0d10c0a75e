/*
 * Holds the edited connection as a value and funnels each field setter through one copy, compare
 * and commit step, so an edit that changes nothing stays silent. The port and password texts live
 * beside the connection and have their own signal; both kinds of edit move the same revision
 * counter. The port therefore exists twice, as text and as the connection's number, and setPort
 * changes only the text.
 */
#include "TolvanUI/models/connections/ConnectionDraft.h"

#include <optional>
#include <utility>

#include "TolvanUI/models/connections/ConnectionSheetTexts.h"

namespace tolvan::ui {

ConnectionDraft::ConnectionDraft() : connection_(ConnectionSheetTexts::newConnection()) {}

ConnectionDraft::~ConnectionDraft() = default;

// Fills the port text from the connection's number; the password text and the revision stay as
// they were.
void ConnectionDraft::load(const DBConnection& connection) {
    connection_ = connection;
    port_ = QString::number(connection_.port);
}

// The edit runs on a copy, and the member is replaced before the signal goes out, so a listener
// reads the new values.
void ConnectionDraft::editConnection(const std::function<void(DBConnection&)>& edit) {
    DBConnection copy = connection_;
    edit(copy);
    if (copy == connection_) return;
    connection_ = std::move(copy);
    ++revision_;
    Q_EMIT connectionChanged();
}

void ConnectionDraft::setConnection(const DBConnection& connection) {
    editConnection([&](DBConnection& c) { c = connection; });
}

void ConnectionDraft::setName(const QString& name) {
    editConnection([&](DBConnection& c) { c.name = name.toStdString(); });
}

void ConnectionDraft::setHost(const QString& host) {
    editConnection([&](DBConnection& c) { c.host = host.toStdString(); });
}

void ConnectionDraft::setDatabase(const QString& database) {
    editConnection([&](DBConnection& c) { c.database = database.toStdString(); });
}

void ConnectionDraft::setUser(const QString& user) {
    editConnection([&](DBConnection& c) { c.user = user.toStdString(); });
}

void ConnectionDraft::setSslmode(const std::string& sslmode) {
    editConnection([&](DBConnection& c) { c.sslmode = sslmode; });
}

// Changing to SQLite leaves the port text alone; leaving SQLite sets it to the new kind's default.
void ConnectionDraft::setKind(const DBKind& kind) {
    const DBKind old = connection_.kind;
    if (kind == old) return;
    const auto defaultPort = [](const DBKind& k) { return k.defaultPort().value_or(5432); };
    std::optional<QString> port;
    if (!kind.isSQLite()) {
        // A port still at the old kind's default (or none) follows the new
        // kind; one the user typed stays.
        const auto typed = ConnectionSheetTexts::parsePort(port_);
        // With an old default of 5432, the text "5432" is replaced while "6000" stays.
        if (port_.isEmpty() || old.isSQLite() || (typed && *typed == defaultPort(old)))
            port = QString::number(defaultPort(kind));
    }
    editConnection([&](DBConnection& c) {
        c.kind = kind;
        if (kind.isSQLite()) {
            // An absolute path is kept as the database file; a plain database name is dropped.
            if (!c.database.starts_with('/')) c.database.clear();
            return;
        }
        if (old.isSQLite()) {
            c.database.clear();  // a file path is no database name
            if (c.host.empty()) c.host = "localhost";
        }
    });
    // Comes after the kind is stored, so listeners to the port signal already see the new kind.
    if (port) setPort(*port);
}

void ConnectionDraft::setEnvironment(DBEnvironment environment) {
    editConnection([&](DBConnection& c) {
        if (c.environment == environment) return;
        // An idle time the user picked stays; the old default follows the new one.
        if (c.idleTimeoutSeconds == defaultIdleTimeoutSeconds(c.environment))
            c.idleTimeoutSeconds = defaultIdleTimeoutSeconds(environment);
        // Must follow the comparison above, which needs the old environment to know its default
        // idle time.
        c.environment = environment;
    });
}

void ConnectionDraft::setAccess(DBAccess access) {
    editConnection([&](DBConnection& c) {
        c.access = access;
        // Going back to another access later does not bring remote writes back.
        if (access == DBAccess::ReadOnly) c.remoteWrites = false;
    });
}

void ConnectionDraft::setRemoteWrites(bool on) {
    // Asking for remote writes on a read-only connection stores false, which is no change if it
    // was false already.
    editConnection([&](DBConnection& c) { c.remoteWrites = on && c.access != DBAccess::ReadOnly; });
}

void ConnectionDraft::setAgentQueries(bool on) {
    editConnection([&](DBConnection& c) { c.agentQueries = on ? std::optional(true) : std::nullopt; });
}

void ConnectionDraft::setMaxConnections(std::int64_t count) {
    editConnection([&](DBConnection& c) { c.maxConnections = count; });
}

void ConnectionDraft::setIdleTimeout(std::int64_t seconds) {
    editConnection([&](DBConnection& c) { c.idleTimeoutSeconds = seconds; });
}

void ConnectionDraft::setPort(const QString& port) {
    if (port == port_) return;
    port_ = port;
    ++revision_;
    Q_EMIT portOrPasswordChanged();
}

void ConnectionDraft::setPassword(const QString& password) {
    if (password == password_) return;
    password_ = password;
    ++revision_;
    Q_EMIT portOrPasswordChanged();
}

}  // namespace tolvan::ui
