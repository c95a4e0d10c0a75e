/*
 * Builds the rows of the connections list and turns clicks and menu commands into changes of the
 * window's areas. Changes in those areas come in as signals, are gathered into one rebuild, and go
 * out as rowsChanged only when the new rows differ from the last. The rebuild also compares each
 * connection's open state with the one it last had, which decides the unforced schema loads.
 * Clicks go the other way: they change the selection, the folds or the collapsed set, and the rows
 * follow at the next rebuild.
 */
#include "TolvanUI/models/sidebar/ConnectionsSection.h"

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/connections/ConnectionControls.h"
#include "TolvanUI/models/scope/projects/ProjectControls.h"
#include "TolvanUI/models/scope/sidebar/SidebarControls.h"
#include "TolvanUI/models/sidebar/ConnectionRows.h"

namespace tolvan::ui {

// areas_ holds plain references, which cannot tell when their objects are gone. live_ watches the
// schemas area for that, so a method has to test it before it reaches into areas_.
ConnectionsSection::ConnectionsSection(Areas areas, QObject* parent)
    : QObject(parent), areas_(areas), live_(&areas.schemas) {
    ConnectionControls& schemas = areas_.schemas;
    connect(&areas_.projects, &ProjectScope::scopeChanged, this, &ConnectionsSection::scheduleRefresh);
    connect(&areas_.projects, &ProjectScope::selectedConnectionIdChanged, this, &ConnectionsSection::scheduleRefresh);
    connect(&schemas, &ConnectionControls::schemasChanged, this, &ConnectionsSection::scheduleRefresh);
    connect(&schemas, &ConnectionControls::loadingSchemaChanged, this, &ConnectionsSection::scheduleRefresh);
    connect(&schemas, &ConnectionControls::schemaFailuresChanged, this, &ConnectionsSection::scheduleRefresh);
    connect(&areas_.sidebar, &SidebarControls::foldsChanged, this, &ConnectionsSection::scheduleRefresh);
    // No signal announces the state already there, so the first build is requested by hand. rows()
    // stays empty until it has run.
    scheduleRefresh();
}

// Reads the current connections, not rows_, so it can be ahead of the rows while a rebuild is
// pending.
bool ConnectionsSection::isEmpty() const { return !live_ || areas_.projects.connections().empty(); }

void ConnectionsSection::scheduleRefresh() { refreshOnce_.request(); }

void ConnectionsSection::refresh() {
    // A direct call does the work of a pending request, which would otherwise build the same rows
    // a second time.
    refreshOnce_.cancel();
    if (!live_) return;
    const ConnectionControls& schemas = areas_.schemas;
    const ConnectionRows::Input input{areas_.projects.connections(),
                                      schemas.schemas(),
                                      schemas.loadingSchema(),
                                      schemas.schemaFailures(),
                                      areas_.projects.selectedConnectionId(),
                                      areas_.sidebar.folds(),
                                      collapsed_};
    std::vector<SidebarRow> rows = ConnectionRows::rows(input);

    // Each connection row asks for its schema when it appears open or opens;
    // a row that leaves the list and comes back asks again.
    std::map<std::string, bool> open;
    // Ids are copied because `rows` is moved away before the loads start.
    std::vector<std::string> wanted;
    for (const SidebarRow& row : rows) {
        if (row.kind != SidebarRow::Kind::Connection) continue;
        open[row.connectionId] = row.open;
        const auto before = shownOpen_.find(row.connectionId);
        // With a last shown open and b closed, a build that has a, b and a new c all open wants b
        // and c. A row that merely stays open asks for nothing.
        if (row.open && (before == shownOpen_.end() || !before->second)) wanted.push_back(row.connectionId);
    }
    // Replaced whole, not merged: a connection without a row is forgotten, which is what makes it
    // ask again on its return.
    shownOpen_ = std::move(open);
    // Only the signal depends on a difference. The open states above and the loads below are
    // handled on each build.
    if (rows != rows_) {
        rows_ = std::move(rows);
        Q_EMIT rowsChanged();
    }
    for (const std::string& id : wanted) loadSchema(id, false);
}

// Nothing waits for the load here. Its progress and outcome come back through the signals
// connected in the constructor.
void ConnectionsSection::loadSchema(const std::string& connectionId, bool force) {
    if (!live_) return;
    auto loading = areas_.schemas.ensureSchema(connectionId, force);
}

void ConnectionsSection::activate(int index) {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;
    // A copy, since the action may lead to a refresh that replaces rows_ while the row's strings
    // are still in use.
    const SidebarRow row = rows_[static_cast<std::size_t>(index)];
    switch (row.kind) {
        case SidebarRow::Kind::Connection: selectConnection(row.connectionId, row.open); break;
        case SidebarRow::Kind::Failure: retry(row.connectionId); break;
        case SidebarRow::Kind::Schema: toggleSchema(ConnectionRows::schemaKey(row.connectionId, row.schema)); break;
        case SidebarRow::Kind::Table: openTable(row.connectionId, row.schema, row.table); break;
        default: break;  // rows of other sections never stand here
    }
}

void ConnectionsSection::retry(const std::string& connectionId) { loadSchema(connectionId, true); }

// `wasOpen` is the state the row was drawn with. It has to come from before the selection, because
// selecting a production connection can open it by itself, and a state read afterwards would make
// the click fold it again.
void ConnectionsSection::selectConnection(const std::string& connectionId, bool wasOpen) {
    if (!live_) return;
    // The selection asks for the schema (unforced) by itself.
    areas_.projects.setSelectedConnectionId(connectionId);
    // Stores the reverse of the drawn state, so a click on an open row selects the connection and
    // folds it in one go.
    areas_.sidebar.setFold(connectionId, !wasOpen, SidebarFolds::List::Db);
    if (wasOpen) return;
    // Opening a connection whose load failed tries again at once.
    if (areas_.schemas.schemaFailures().failure(connectionId)) loadSchema(connectionId, true);
}

void ConnectionsSection::toggleSchema(const QString& key) {
    // erase returns 0 when the key was absent, and only then is it inserted: the first click
    // collapses the group, the second opens it.
    if (!collapsed_.erase(key)) collapsed_.insert(key);
    // collapsed_ belongs to this class and has no change signal, so the rebuild is requested here.
    scheduleRefresh();
}

void ConnectionsSection::openTable(const std::string& connectionId, const std::string& schema,
                                   const std::string& table) {
    if (!live_) return;
    const DBSchema* loaded = areas_.schemas.schema(connectionId);
    const DBTable* found = loaded ? loaded->table(schema, table) : nullptr;
    if (!found) return;  // the schema changed since the row was drawn
    areas_.cards.openers().showTableCard(connectionId, *found);
}

std::vector<MenuItemData> ConnectionsSection::menu(int index) const {
    if (!live_ || index < 0 || index >= static_cast<int>(rows_.size())) return {};
    const SidebarRow& row = rows_[static_cast<std::size_t>(index)];
    if (row.kind != SidebarRow::Kind::Connection) return {};
    // Looked up by id in the current list, as rows_ may lag behind it. A connection removed in the
    // meantime gets an empty menu.
    for (const DBConnection& connection : areas_.projects.connections())
        if (connection.id == row.connectionId) return ConnectionRows::connectionMenu(connection);
    return {};
}

// Takes the connection's id, not a row index, so a rebuild while the menu is open cannot shift the
// command to another row. Edit and remove change nothing here; they only emit. An unknown command
// is ignored.
void ConnectionsSection::choose(const QString& commandId, const std::string& connectionId) {
    if (!live_) return;
    if (commandId == QLatin1String(ConnectionRows::kNewSQLCard)) {
        areas_.cards.openers().openQueryCard(connectionId, std::string());
    } else if (commandId == QLatin1String(ConnectionRows::kEdit)) {
        Q_EMIT editWanted(QString::fromStdString(connectionId));
    } else if (commandId == QLatin1String(ConnectionRows::kReloadSchema)) {
        loadSchema(connectionId, true);
    } else if (commandId == QLatin1String(ConnectionRows::kRemove)) {
        Q_EMIT removalWanted(QString::fromStdString(connectionId));
    }
}

}  // namespace tolvan::ui
