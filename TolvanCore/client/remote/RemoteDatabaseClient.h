#pragma once
// The remote client of saved connections and the databases behind them: each call is one
// exchange with the box over a RemoteConnection that outlives it.
// Keeps each schema with its tag, so a schema the box reports unchanged
// is answered from here.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "TolvanCore/client/TolvanDatabaseClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteDatabaseClient : public virtual TolvanDatabaseClient {
public:
    explicit RemoteDatabaseClient(RemoteConnection& box) : box_(box) {}

    std::vector<DBConnection> connections() override;
    DBConnection saveConnection(const SaveConnection& connection) override;
    void deleteConnection(const std::string& connectionId) override;
    ImportedConnection importConnections(const std::string& pastedText) override;
    ConnectionTest testSavedConnection(const std::string& connectionId) override;
    ConnectionTest testConnection(const SaveConnection& connection) override;
    ConnectionBundle exportConnections(const std::optional<std::vector<std::string>>& connectionIds,
                                       PasswordExport passwords, const std::optional<std::string>& passphrase) override;
    ImportConnectionsResult importConnectionFile(const ImportConnectionsRequest& request) override;
    // A schema answer that does not decode fails with the DecodeError itself.
    DBSchema schema(const std::string& connectionId, bool refresh) override;
    BrowsePage browse(const std::string& connectionId, const BrowseRequest& request) override;
    RowCount count(const std::string& connectionId, const BrowseRequest& request) override;
    TableDDL tableDDL(const std::string& connectionId, const BrowseRequest& request) override;
    ResultPage query(const std::string& connectionId, const QueryRequest& request) override;
    ResultPage resultPage(const Uuid& resultId, std::int64_t offset, std::int64_t limit) override;
    CellValue resultCell(const Uuid& resultId, std::int64_t row, std::int64_t column) override;
    void releaseResult(const Uuid& resultId) override;
    TailPage tail(const std::string& connectionId, const QueryRequest& request) override;
    // A destination that cannot be written fails with the file system's error.
    ExportStats exportResult(const std::string& connectionId, const ExportRequest& request,
                             const std::filesystem::path& destination) override;

private:
    struct CachedSchema {
        std::string etag;
        std::shared_ptr<const DBSchema> schema;
    };

    RemoteConnection& box_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, CachedSchema> schemas_;
};

}  // namespace tolvan
