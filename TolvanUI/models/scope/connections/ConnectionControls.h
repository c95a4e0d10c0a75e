#pragma once
// The window's connections as its connection sheets, import, sidebar
// section and project pane work them, beyond the cards' schema reads: the
// schemas loaded and loading and the failed loads, loading the list,
// the ids the box stores, saving, deleting and trying a connection, and
// asking for a schema without waiting. Implemented by the window's
// ConnectionSchemas; tasks that hold it past an await hold a QPointer. GUI
// thread only.

#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCoroTask>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/sql/SchemaFailures.h"
#include "TolvanUI/models/scope/SchemaReads.h"

namespace tolvan {
struct SaveConnection;
}

namespace tolvan::ui {

class Clock;

class ConnectionControls : public SchemaReads {
    Q_OBJECT
public:
    explicit ConnectionControls(QObject* parent = nullptr) : SchemaReads(parent) {}

    // The window's clock, for the connection sheets' waits.
    virtual Clock& clock() const = 0;

    virtual const std::map<std::string, DBSchema>& schemas() const = 0;
    // Connections whose schema load runs now.
    virtual const std::set<std::string>& loadingSchema() const = 0;
    virtual const SchemaFailures& schemaFailures() const = 0;

    // Reads the list; a failure goes to the error banner and changes nothing.
    // Keeps the selection when the project still holds it, else selects the
    // project's first connection or none.
    virtual QCoro::Task<> loadConnections() = 0;
    // The ids of every connection the box stores, asked afresh: another
    // window or the command line may have added some since the list was
    // loaded. The window's list when the box cannot answer. Changes nothing.
    virtual QCoro::Task<std::vector<std::string>> knownConnectionIds() = 0;
    // Saves on the box, adds a new connection to `project` (the window's own
    // when none) when `addToProject`, forgets the schema, reloads the list,
    // selects the connection and reloads its schema. The box's refusal comes
    // back, with nothing changed; none once saved.
    virtual QCoro::Task<std::optional<APIError>> saveConnection(SaveConnection request, bool addToProject,
                                                                std::optional<std::string> project) = 0;
    // A failure goes to the error banner and changes nothing.
    virtual QCoro::Task<> deleteConnection(std::string id) = 0;
    // A trial session with what `request` holds; the box stores nothing.
    virtual QCoro::Task<std::expected<ConnectionTest, APIError>> testConnection(SaveConnection request) = 0;

    // Starts ensureSchema without waiting for it.
    virtual void wantSchema(const std::string& id) = 0;
    // A statement ran on the connection: its failure no longer holds a load back.
    virtual void clearFailure(const std::string& id) = 0;

Q_SIGNALS:
    void loadingSchemaChanged();
    void schemaFailuresChanged();
};

}  // namespace tolvan::ui
