/*
 * Compares the database of a worktree's .env with the saved connections and with the main
 * checkout's database, and puts the result into words. `label` and `note` both start from
 * `savedConnection`, so they agree on which connection is meant. `label` returns at the first rule
 * that fits, while `note` gathers several lines, except for a likely compose service, which gets a
 * single one. A worktree without a database gets no label and an empty note.
 */
#include "TolvanUI/models/window/StatusDatabaseLook.h"

#include <filesystem>

#include "TolvanCore/db/ConnectionMatch.h"

namespace tolvan::ui {
namespace {

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// SQLite: the file name; servers: the database as written.
std::string shortDatabaseName(const WorktreeDB& db) {
    // For SQLite the folder is dropped, so "data/dev.sqlite" becomes "dev.sqlite". A path that
    // ends in a slash has no file name and is kept whole.
    if (!db.kind.isSQLite()) return db.database;
    const std::string name = std::filesystem::path(db.database).filename().string();
    return name.empty() ? db.database : name;
}

// Goes through QString so that letters outside ASCII are compared without regard to case as well.
bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<DBConnection> StatusDatabaseLook::savedConnection(const GitWorktree& worktree,
                                                                const std::vector<DBConnection>& saved) {
    // An id that no saved connection carries ends the same way as no id at all: none.
    if (!worktree.db || !worktree.db->connection) return std::nullopt;
    for (const DBConnection& c : saved)
        if (c.id == *worktree.db->connection) return c;
    return std::nullopt;
}

bool StatusDatabaseLook::looksLikeComposeService(const WorktreeDB& db) {
    if (db.kind.isSQLite() || db.host.empty()) return false;
    // A dot rules out full domain names and IPv4 addresses, a colon IPv6 addresses. What remains
    // is a bare name such as "db"; names that normalize to "localhost" are ruled out below.
    if (db.host.find('.') != std::string::npos || db.host.find(':') != std::string::npos) return false;
    return ConnectionMatch::normalizedHost(db.host) != "localhost";
}

std::optional<DatabaseLabel> StatusDatabaseLook::label(const GitWorktree& worktree,
                                                       const std::vector<DBConnection>& saved,
                                                       const std::optional<WorktreeDB>& mainDb) {
    if (!worktree.db) return std::nullopt;
    const WorktreeDB& db = *worktree.db;
    const auto connection = savedConnection(worktree, saved);
    // Tested before "= main", so a worktree that shares a production database with the main
    // checkout still shows the connection's name with the production mark.
    if (connection && connection->environment == DBEnvironment::Production)
        return DatabaseLabel{fromStd(connection->name), true};
    // An unknown `sameAsMain` counts as not the same, so the label claims "= main" only when that
    // was established.
    if (!worktree.isMain && db.sameAsMain.value_or(false)) return DatabaseLabel{QStringLiteral("= main"), false};
    if (connection) return DatabaseLabel{fromStd(connection->name), false};
    const std::string shortName = shortDatabaseName(db);
    // The main checkout has nothing to be compared with, so a server database is given with its
    // full address.
    if (worktree.isMain) return DatabaseLabel{fromStd(db.kind.isSQLite() ? shortName : db.address()), false};
    // Another worktree on a database of the main checkout's name: say where
    // it differs, the host or the port.
    if (mainDb && !mainDb->kind.isSQLite() && !db.kind.isSQLite() && equalIgnoringCase(mainDb->database, db.database)) {
        // With "app" on port 5432 in the main checkout, a worktree's "app" on 5433 reads "app
        // :5433". On an equal port the host is shown instead. When both differ, only the port is
        // named.
        if (mainDb->port == db.port)
            return DatabaseLabel{fromStd(shortName + " @" + ConnectionMatch::normalizedHost(db.host)), false};
        return DatabaseLabel{fromStd(shortName + " :" + std::to_string(db.port)), false};
    }
    // Left for SQLite worktrees, for other database names, and when the main checkout's database
    // is unknown or SQLite.
    return DatabaseLabel{fromStd(shortName), false};
}

QStringList StatusDatabaseLook::note(const GitWorktree& worktree, const std::vector<DBConnection>& saved) {
    if (!worktree.db) return {};
    const WorktreeDB& db = *worktree.db;
    const auto connection = savedConnection(worktree, saved);
    // A saved connection outranks the guess from the host's name. When the guess holds, its line
    // replaces all the others, including the comparison with the main checkout.
    if (!connection && looksLikeComposeService(db))
        return {QStringLiteral("Its .env names %1:%2/%3, a compose service this checkout has no compose file for.")
                    .arg(fromStd(db.host))
                    .arg(db.port)
                    .arg(fromStd(db.database))};
    QStringList lines{QStringLiteral("Its .env points at %1.").arg(fromStd(db.address()))};
    if (connection) {
        const bool production = connection->environment == DBEnvironment::Production;
        // Both texts go in through one `arg` call, so a "%2" inside a connection's name is not
        // taken for a placeholder.
        lines << QStringLiteral("It is your connection %1%2")
                     .arg(fromStd(connection->name),
                          production ? QStringLiteral(", production.") : QStringLiteral("."));
    } else if (const auto neighbour = ConnectionMatch::firstOnSameServer(db.asConnection(), saved)) {
        lines << QStringLiteral("Not one of your connections: another database on the server of your connection %1.")
                     .arg(fromStd(neighbour->name));
    } else {
        lines << QStringLiteral("Not one of your connections.");
    }
    // Three states: same, different, and unknown, which adds no line.
    if (db.sameAsMain) {
        lines << (*db.sameAsMain ? QStringLiteral("The same database as the main checkout.")
                                 : QStringLiteral("Not the main checkout's database."));
    }
    return lines;
}

QString StatusDatabaseLook::title(const GitWorktree& worktree) {
    return QStringLiteral("%1's database").arg(fromStd(worktree.name));
}

QString StatusDatabaseLook::toolTip(const GitWorktree& worktree) {
    return QStringLiteral("Which database %1's .env points at.").arg(fromStd(worktree.name));
}

std::vector<DatabaseAction> StatusDatabaseLook::actions(bool hasSavedConnection, bool canAdd) {
    if (hasSavedConnection) return {DatabaseAction::OpenInTables, DatabaseAction::EditConnection};
    if (canAdd) return {DatabaseAction::AddConnection};
    return {};
}

QString StatusDatabaseLook::actionTitle(DatabaseAction action) {
    switch (action) {
        case DatabaseAction::OpenInTables: return QStringLiteral("Open in Tables");
        case DatabaseAction::EditConnection: return QStringLiteral("Edit Connection\u2026");
        case DatabaseAction::AddConnection: return QStringLiteral("Add Connection\u2026");
    }
    // Reached only for a value outside the enumerators. The switch has no default, so compilers
    // that check for it can warn when a new action lacks a title.
    return {};
}

}  // namespace tolvan::ui
