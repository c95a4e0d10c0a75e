/*
 * Answers the database client interface with direct calls on service objects, on top of a base
 * class that the macro call supplies. The class adds just three shared pointers to that base, so
 * copies work on the same services. Its methods fall into those that act on a saved connection by
 * id and those that act on a held result by its own id.
 */
#pragma once
// The in-process client of saved connections and the databases behind them:
// this computer's own road, so saves, tests and imports are local, queries
// take the ordinary road, and no gate or log applies.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanDaemon/client/local/RoutedCalls.h"

namespace tolvan {

// Forward declarations are enough here because shared_ptr can be copied and destroyed while its
// target type is incomplete. The full types are included by the .cpp file, which makes the calls.
class DaemonServices;
class DatabaseService;
class DatabaseServices;
class ProjectStore;

// Has to stay above the class, which derives from the RoutedDatabaseClient named here.
TOLVAN_ROUTED_CLIENT(RoutedDatabaseClient, TolvanDatabaseClient, TOLVAN_DATABASE_WIRE)

class LocalDatabaseClient : public RoutedDatabaseClient {
public:
    explicit LocalDatabaseClient(const DaemonServices& services);

    std::vector<DBConnection> connections() override;
    DBConnection saveConnection(const SaveConnection& connection) override;
    void deleteConnection(const std::string& connectionId) override;
    ImportedConnection importConnections(const std::string& pastedText) override;
    ConnectionTest testSavedConnection(const std::string& connectionId) override;
    ConnectionTest testConnection(const SaveConnection& connection) override;
    ConnectionBundle exportConnections(const std::optional<std::vector<std::string>>& connectionIds,
                                       PasswordExport passwords, const std::optional<std::string>& passphrase) override;
    ImportConnectionsResult importConnectionFile(const ImportConnectionsRequest& request) override;
    DBSchema schema(const std::string& connectionId, bool refresh) override;
    BrowsePage browse(const std::string& connectionId, const BrowseRequest& request) override;
    RowCount count(const std::string& connectionId, const BrowseRequest& request) override;
    TableDDL tableDDL(const std::string& connectionId, const BrowseRequest& request) override;
    ResultPage query(const std::string& connectionId, const QueryRequest& request) override;
    ResultPage resultPage(const Uuid& resultId, std::int64_t offset, std::int64_t limit) override;
    CellValue resultCell(const Uuid& resultId, std::int64_t row, std::int64_t column) override;
    void releaseResult(const Uuid& resultId) override;
    TailPage tail(const std::string& connectionId, const QueryRequest& request) override;
    // Writes to a path on this computer and replaces a file already there. It throws when the file
    // can't be opened or a write falls short.
    ExportStats exportResult(const std::string& connectionId, const ExportRequest& request,
                             const std::filesystem::path& destination) override;

private:
    // Used only when a connection is deleted, to take it out of the projects.
    std::shared_ptr<ProjectStore> projectStore_;
    std::shared_ptr<DatabaseService> database_;
    std::shared_ptr<DatabaseServices> databases_;
};

}  // namespace tolvan
