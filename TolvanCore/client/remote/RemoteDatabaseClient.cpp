/*
 * Implements the database area over the shared RemoteConnection. The wire table supplies the
 * regular operations, while those written out here build a request record, add a query string or
 * handle the answer themselves. schema revalidates a remembered copy by its ETag, and the map of
 * copies is the only state this class changes, under its mutex. exportResult goes straight to the
 * transport and writes the answer's body to a local file.
 */
#include "TolvanCore/client/remote/RemoteDatabaseClient.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/ImportRequest.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/bundles/ConnectionBundle.h"
#include "TolvanCore/db/bundles/ExportConnectionsRequest.h"
#include "TolvanCore/db/bundles/ImportConnectionsRequest.h"
#include "TolvanCore/db/bundles/ImportConnectionsResult.h"
#include "TolvanCore/db/bundles/PasswordExport.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/db/schema/TableDDL.h"
#include "TolvanCore/export/ExportRequest.h"
#include "TolvanCore/export/ExportStats.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/CellValue.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/query/TailPage.h"

namespace tolvan {

TOLVAN_DATABASE_WIRE(TOLVAN_WIRE_REMOTE, RemoteDatabaseClient)

DBConnection RemoteDatabaseClient::saveConnection(const SaveConnection& connection) {
    // The connection's own id fills the path, and the whole record is the body.
    return box_.call(wire::saveConnection, connection.connection.id, connection);
}

ImportedConnection RemoteDatabaseClient::importConnections(const std::string& pastedText) {
    return box_.call(wire::importConnections, ImportRequest{pastedText});
}

ConnectionBundle RemoteDatabaseClient::exportConnections(const std::optional<std::vector<std::string>>& connectionIds,
                                                         PasswordExport passwords,
                                                         const std::optional<std::string>& passphrase) {
    return box_.call(wire::exportConnections, ExportConnectionsRequest{connectionIds, passwords, passphrase});
}

// Sends the remembered tag, if there is one, and returns the remembered schema on a 304. Any other
// answer that send returns is decoded as a full schema and remembered under its new tag.
DBSchema RemoteDatabaseClient::schema(const std::string& connectionId, bool refresh) {
    std::optional<CachedSchema> cached;
    {
        // The lock covers only the lookup, not the exchange, so a slow box does not hold up other
        // callers. Two calls for one connection may therefore both fetch, and the later store
        // wins. The copied entry shares ownership of its schema, so it stays valid when another
        // thread replaces the map's entry.
        std::scoped_lock lock(mutex_);
        if (const auto it = schemas_.find(connectionId); it != schemas_.end()) cached = it->second;
    }
    HttpHeaders headers;
    // A refresh asks the box to read the schema again, so no tag may let it answer "unchanged".
    if (cached && !refresh) headers.emplace_back("If-None-Match", cached->etag);
    // Uses send, not call, because the status and the ETag header are needed here as well as the
    // body.
    const HttpResponse answer =
        box_.send(wire::schema.method, wire::schema.target({connectionId}) + (refresh ? "?refresh=1" : ""),
                  std::nullopt, headers);
    if (answer.status == 304 && cached) return *cached->schema;

    // Unlike the other calls, an unreadable schema fails with the decoder's own error.
    auto fresh = std::make_shared<const DBSchema>(decodeJson<DBSchema>(answer.body));
    // Without an ETag the schema is returned but not remembered, and an earlier entry stays as it
    // was.
    if (const std::optional<std::string> etag = answer.header("ETag")) {
        std::scoped_lock lock(mutex_);
        schemas_[connectionId] = CachedSchema{*etag, fresh};
    }
    return *fresh;
}

// The sentence is handed to orUnsupported along with the call, for a box that lacks this route.
TableDDL RemoteDatabaseClient::tableDDL(const std::string& connectionId, const BrowseRequest& request) {
    return orUnsupported("this box cannot show the server's own CREATE TABLE yet, update tolvanbox on it",
                         [&] { return box_.call(wire::tableDDL, connectionId, request); });
}

// The range travels in the query string: offset 200 and limit 100 give "?offset=200&limit=100"
// after the target.
ResultPage RemoteDatabaseClient::resultPage(const Uuid& resultId, std::int64_t offset, std::int64_t limit) {
    return box_.request<ResultPage>(wire::resultPage.method, wire::resultPage.target({resultId.text()}) +
                                                                 "?offset=" + std::to_string(offset) +
                                                                 "&limit=" + std::to_string(limit));
}

CellValue RemoteDatabaseClient::resultCell(const Uuid& resultId, std::int64_t row, std::int64_t column) {
    return box_.request<CellValue>(wire::resultCell.method, wire::resultCell.target({resultId.text()}) +
                                                                "?row=" + std::to_string(row) +
                                                                "&column=" + std::to_string(column));
}

// Fetches the whole export into memory, writes it to a partial file and renames that to
// `destination`. Nothing touches the disk until the box has answered with a 2xx status.
ExportStats RemoteDatabaseClient::exportResult(const std::string& connectionId, const ExportRequest& request,
                                               const std::filesystem::path& destination) {
    HttpRequest post =
        box_.makeRequest(wire::exportResult.method, wire::exportResult.target({connectionId}), encodeJson(request));
    post.timeout = RemoteConnection::kExportTimeout;
    // A download of its own: the answer is the file, not a record, so it
    // skips the version gate and the retries of ordinary calls.
    HttpResponse answer;
    // Calling the transport directly bypasses the connection's error mapping, so transport
    // failures and refused statuses are mapped here by hand.
    try {
        answer = box_.activeTransport()->perform(post);
    } catch (const TransportError& error) {
        throw box_.transportError(error);
    }
    if (answer.status < 200 || answer.status > 299) throw box_.apiError(answer.body, answer.status);

    // Written beside the destination and renamed over it, so a failed write
    // leaves any earlier file there whole.
    std::filesystem::path partial = destination;
    // For rows.csv this gives rows.csv.partial- and a random id. It stays in the same directory,
    // so the rename does not normally cross file systems, and the id keeps overlapping exports to
    // one destination apart.
    partial += ".partial-" + Uuid::random().text();
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(answer.body.data(), static_cast<std::streamsize>(answer.body.size()));
        // Closing flushes the buffer, so a late failure such as a full disk shows in the stream
        // state before the rename. A file that failed to open is caught by the same check.
        out.close();
        if (!out) {
            // With an error_code the removal does not throw, so the write failure is what the
            // caller sees.
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw std::filesystem::filesystem_error("cannot write the export", partial,
                                                    std::make_error_code(std::errc::io_error));
        }
    }
    try {
        std::filesystem::rename(partial, destination);
    } catch (const std::filesystem::filesystem_error&) {
        // As above, a failed cleanup must not replace the rename's own error, which is rethrown.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw;
    }
    // The export is already in place, so a failed size query reports 0 bytes instead of throwing.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(destination, sizeError);
    return ExportStats{sizeError ? 0 : static_cast<std::int64_t>(size), std::nullopt};
}

}  // namespace tolvan
