#include "tests/support/client/FakeDatabaseClient.h"

#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/db/ConnectionBundle.h"
#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/DBSchema.h"
#include "TolvanCore/db/ImportConnectionsRequest.h"
#include "TolvanCore/db/ImportConnectionsResult.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/db/PasswordExport.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/TableDDL.h"
#include "TolvanCore/export/ExportRequest.h"
#include "TolvanCore/export/ExportStats.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/CellValue.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/query/TailPage.h"

namespace tolvan::testing {

std::vector<DBConnection> FakeDatabaseClient::connections() {
    return respond<std::vector<DBConnection>>("connections", argList());
}

DBConnection FakeDatabaseClient::saveConnection(const SaveConnection& connection) {
    return respond<DBConnection>("saveConnection", argList(connection));
}

void FakeDatabaseClient::deleteConnection(const std::string& connectionId) {
    respond<void>("deleteConnection", argList(connectionId));
}

ImportedConnection FakeDatabaseClient::importConnections(const std::string& pastedText) {
    return respond<ImportedConnection>("importConnections", argList(pastedText));
}

ConnectionTest FakeDatabaseClient::testSavedConnection(const std::string& connectionId) {
    return respond<ConnectionTest>("testSavedConnection", argList(connectionId));
}

ConnectionTest FakeDatabaseClient::testConnection(const SaveConnection& connection) {
    return respond<ConnectionTest>("testConnection", argList(connection));
}

ConnectionBundle FakeDatabaseClient::exportConnections(const std::optional<std::vector<std::string>>& connectionIds,
                                                       PasswordExport passwords,
                                                       const std::optional<std::string>& passphrase) {
    return respond<ConnectionBundle>("exportConnections", argList(connectionIds, passwords, passphrase));
}

ImportConnectionsResult FakeDatabaseClient::importConnectionFile(const ImportConnectionsRequest& request) {
    return respond<ImportConnectionsResult>("importConnectionFile", argList(request));
}

DBSchema FakeDatabaseClient::schema(const std::string& connectionId, bool refresh) {
    return respond<DBSchema>("schema", argList(connectionId, refresh));
}

BrowsePage FakeDatabaseClient::browse(const std::string& connectionId, const BrowseRequest& request) {
    return respond<BrowsePage>("browse", argList(connectionId, request));
}

RowCount FakeDatabaseClient::count(const std::string& connectionId, const BrowseRequest& request) {
    return respond<RowCount>("count", argList(connectionId, request));
}

TableDDL FakeDatabaseClient::tableDDL(const std::string& connectionId, const BrowseRequest& request) {
    return respond<TableDDL>("tableDDL", argList(connectionId, request));
}

ResultPage FakeDatabaseClient::query(const std::string& connectionId, const QueryRequest& request) {
    return respond<ResultPage>("query", argList(connectionId, request));
}

ResultPage FakeDatabaseClient::resultPage(const Uuid& resultId, std::int64_t offset, std::int64_t limit) {
    return respond<ResultPage>("resultPage", argList(resultId, offset, limit));
}

CellValue FakeDatabaseClient::resultCell(const Uuid& resultId, std::int64_t row, std::int64_t column) {
    return respond<CellValue>("resultCell", argList(resultId, row, column));
}

void FakeDatabaseClient::releaseResult(const Uuid& resultId) { respond<void>("releaseResult", argList(resultId)); }

TailPage FakeDatabaseClient::tail(const std::string& connectionId, const QueryRequest& request) {
    return respond<TailPage>("tail", argList(connectionId, request));
}

ExportStats FakeDatabaseClient::exportResult(const std::string& connectionId, const ExportRequest& request,
                                             const std::filesystem::path& destination) {
    return respond<ExportStats>("exportResult", argList(connectionId, request, destination));
}

}  // namespace tolvan::testing
