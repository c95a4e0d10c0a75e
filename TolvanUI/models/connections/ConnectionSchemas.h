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
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/sql/SchemaFailures.h"
#include "TolvanCore/text/SyntaxToken.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/connections/ConnectionControls.h"

namespace tolvan {
struct SaveConnection;
}

namespace tolvan::ui {

class Clock;
class ProjectList;
class Reporter;

class ConnectionSchemas final : public ConnectionControls {
    Q_OBJECT
public:
    using IdentifierKinds = SchemaReads::IdentifierKinds;

    ConnectionSchemas(ProjectList& projects, Reporter& reporter, ClientCalls calls, Clock& clock,
                      QObject* parent = nullptr);
    ~ConnectionSchemas() override;
    ConnectionSchemas(const ConnectionSchemas&) = delete;
    ConnectionSchemas& operator=(const ConnectionSchemas&) = delete;

    Clock& clock() const override { return clock_; }

    const DBConnection* connection(const std::string& id) const override;

    const std::map<std::string, DBSchema>& schemas() const override { return schemas_; }
    const DBSchema* schema(const std::string& id) const override;
    const std::set<std::string>& loadingSchema() const override { return loadingSchema_; }
    bool isLoadingSchema(const std::string& id) const { return loadingSchema_.contains(id); }
    bool hasSchemaLoad(const std::string& id) const { return schemaLoads_.contains(id); }
    const SchemaFailures& schemaFailures() const override { return failures_; }
    // Connections a forced load was asked for that has not finished yet.
    const std::set<std::string>& schemaAsked() const { return schemaAsked_; }

    QCoro::Task<> loadConnections() override;
    QCoro::Task<std::vector<std::string>> knownConnectionIds() override;
    QCoro::Task<std::optional<APIError>> saveConnection(SaveConnection request, bool addToProject,
                                                        std::optional<std::string> project) override;
    QCoro::Task<> deleteConnection(std::string id) override;
    QCoro::Task<std::expected<ConnectionTest, APIError>> testConnection(SaveConnection request) override;

    QCoro::Task<> ensureSchema(std::string id, bool force) override;
    void wantSchema(const std::string& id) override;
    void clearFailure(const std::string& id) override;

    std::shared_ptr<const IdentifierKinds> schemaIdentifiers(const std::string& id) override;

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
