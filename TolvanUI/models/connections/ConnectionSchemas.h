#pragma once
// The window's database connections and what it learned of their schemas:
// looking a connection up, loading the list from the box, saving and
// deleting through the box, and loading a connection's schema at most once
// at a time per connection. A loaded schema is not fetched again unless
// asked; a failed load is not retried for 30 s unless asked, and its banner
// shows only when asked, new or worded differently. The lists themselves and
// the selection stay on the project list. GUI thread only;
// tasks check this object (QPointer) after every await.

#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/DBSchema.h"
#include "TolvanCore/sql/SchemaFailures.h"
#include "TolvanCore/text/SyntaxToken.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/SchemaReads.h"

namespace tolvan {
struct SaveConnection;
}

namespace tolvan::ui {

class Clock;
class ProjectList;
class Reporter;

class ConnectionSchemas : public SchemaReads {
    Q_OBJECT
public:
    using IdentifierKinds = SchemaReads::IdentifierKinds;

    ConnectionSchemas(ProjectList& projects, Reporter& reporter, ClientCalls calls, Clock& clock,
                      QObject* parent = nullptr);
    ~ConnectionSchemas() override;
    ConnectionSchemas(const ConnectionSchemas&) = delete;
    ConnectionSchemas& operator=(const ConnectionSchemas&) = delete;

    // The window's clock, for the connection sheets' waits.
    Clock& clock() const { return clock_; }

    const DBConnection* connection(const std::string& id) const override;

    const std::map<std::string, DBSchema>& schemas() const { return schemas_; }
    const DBSchema* schema(const std::string& id) const override;
    // Connections whose schema load runs now.
    const std::set<std::string>& loadingSchema() const { return loadingSchema_; }
    bool isLoadingSchema(const std::string& id) const { return loadingSchema_.contains(id); }
    bool hasSchemaLoad(const std::string& id) const { return schemaLoads_.contains(id); }
    const SchemaFailures& schemaFailures() const { return failures_; }
    // Connections a forced load was asked for that has not finished yet.
    const std::set<std::string>& schemaAsked() const { return schemaAsked_; }

    // Reads the list; a failure goes to the error banner and changes nothing.
    // Keeps the selection when the project still holds it, else selects the
    // project's first connection or none.
    QCoro::Task<> loadConnections();
    // The ids of every connection the box stores, asked afresh: another
    // window or the command line may have added some since the list was
    // loaded. The window's list when the box cannot answer. Changes nothing.
    QCoro::Task<std::vector<std::string>> knownConnectionIds();
    // Saves on the box, adds a new connection to `project` (the window's own
    // when none) when `addToProject`, forgets the schema, reloads the list,
    // selects the connection and reloads its schema. The box's refusal comes
    // back, with nothing changed; none once saved.
    QCoro::Task<std::optional<APIError>> saveConnection(SaveConnection request, bool addToProject,
                                                        std::optional<std::string> project);
    // A failure goes to the error banner and changes nothing.
    QCoro::Task<> deleteConnection(std::string id);
    // A trial session with what `request` holds; the box stores nothing.
    QCoro::Task<std::expected<ConnectionTest, APIError>> testConnection(SaveConnection request);

    QCoro::Task<> ensureSchema(std::string id, bool force) override;
    // Starts ensureSchema without waiting for it.
    void wantSchema(const std::string& id);
    // A statement ran on the connection: its failure no longer holds a load back.
    void clearFailure(const std::string& id);

    std::shared_ptr<const IdentifierKinds> schemaIdentifiers(const std::string& id) override;

Q_SIGNALS:
    void loadingSchemaChanged();
    void schemaFailuresChanged();

private:
    QCoro::Task<> loadSchema(std::string id, bool force);
    void forgetSchema(const std::string& id);
    Timestamp wallNow() const;

    ProjectList& projects_;
    Reporter& reporter_;
    ClientCalls calls_;
    Clock& clock_;
    std::map<std::string, DBSchema> schemas_;
    std::map<std::string, std::shared_ptr<const IdentifierKinds>> identifierCache_;
    std::set<std::string> loadingSchema_;
    std::map<std::string, TaskHandle<>> schemaLoads_;
    SchemaFailures failures_;
    std::set<std::string> schemaAsked_;
};

}  // namespace tolvan::ui
