#pragma once
// Saved connections and the work on one database: its schema, browsing,
// counting, queries and their buffered results, tails and exports.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvan {

struct Uuid;
struct DBConnection;
struct SaveConnection;
struct ImportedConnection;
struct ConnectionTest;
enum class PasswordExport;
struct ConnectionBundle;
struct ImportConnectionsRequest;
struct ImportConnectionsResult;
struct DBSchema;
struct BrowseRequest;
struct BrowsePage;
struct RowCount;
struct TableDDL;
struct QueryRequest;
struct ResultPage;
struct CellValue;
struct TailPage;
struct ExportRequest;
struct ExportStats;

class TolvanDatabaseClient {
public:
    virtual ~TolvanDatabaseClient() = default;

    virtual std::vector<DBConnection> connections() = 0;
    virtual DBConnection saveConnection(const SaveConnection& connection) = 0;
    virtual void deleteConnection(const std::string& connectionId) = 0;
    // Reads one connection from pasted text (a URL, a .env line, ...).
    virtual ImportedConnection importConnections(const std::string& pastedText) = 0;
    virtual ConnectionTest testSavedConnection(const std::string& connectionId) = 0;
    virtual ConnectionTest testConnection(const SaveConnection& connection) = 0;
    // No ids exports every connection.
    virtual ConnectionBundle exportConnections(const std::optional<std::vector<std::string>>& connectionIds,
                                               PasswordExport passwords,
                                               const std::optional<std::string>& passphrase) = 0;
    // Imports a bundle that exportConnections made.
    virtual ImportConnectionsResult importConnectionFile(const ImportConnectionsRequest& request) = 0;
    virtual DBSchema schema(const std::string& connectionId, bool refresh) = 0;
    virtual BrowsePage browse(const std::string& connectionId, const BrowseRequest& request) = 0;
    virtual RowCount count(const std::string& connectionId, const BrowseRequest& request) = 0;
    // The server's own creating text of the table `request` names (only its
    // schema and table are read); no text for an engine that keeps none.
    virtual TableDDL tableDDL(const std::string& connectionId, const BrowseRequest& request) = 0;
    virtual ResultPage query(const std::string& connectionId, const QueryRequest& request) = 0;
    virtual ResultPage resultPage(const Uuid& resultId, std::int64_t offset, std::int64_t limit) = 0;
    virtual CellValue resultCell(const Uuid& resultId, std::int64_t row, std::int64_t column) = 0;
    virtual void releaseResult(const Uuid& resultId) = 0;
    virtual TailPage tail(const std::string& connectionId, const QueryRequest& request) = 0;
    // Writes the exported rows to `destination`, replacing a file there.
    virtual ExportStats exportResult(const std::string& connectionId, const ExportRequest& request,
                                     const std::filesystem::path& destination) = 0;
};

}  // namespace tolvan
