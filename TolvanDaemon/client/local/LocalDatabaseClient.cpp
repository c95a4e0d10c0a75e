/*
 * Hands each database call to a service object shared within this process and gives back its
 * answer. Work on single connections, schemas and held results goes to database_, while bundles,
 * browsing, query runs and exports are reached through databases_. All calls but the plain
 * connection list run as a lambda inside inProcess. Two methods do more than forward: deleting a
 * connection also clears its project membership, and exporting a result drains a stream of chunks
 * into a file. The client keeps nothing between calls except its pointers to the services.
 */
#include "TolvanDaemon/client/local/LocalDatabaseClient.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/bundles/ConnectionBundle.h"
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
#include "TolvanCore/workspace/ProjectSharing.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/local/InProcessCall.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/database/ExportBytes.h"
#include "TolvanDaemon/database/ExportStream.h"
#include "TolvanDaemon/database/operations/DatabaseServices.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {

// The base gets the whole services object, while this class keeps just the three pointers it
// calls. They share ownership, so the services outlive the client and its copies even if the
// DaemonServices object passed in goes away.
LocalDatabaseClient::LocalDatabaseClient(const DaemonServices& services)
    : RoutedDatabaseClient(services),
      projectStore_(services.projects),
      database_(services.database),
      databases_(services.databases) {}

// The one call made outside inProcess, so an exception from the service would reach the caller
// exactly as it was thrown.
std::vector<DBConnection> LocalDatabaseClient::connections() { return database_->connections(); }

DBConnection LocalDatabaseClient::saveConnection(const SaveConnection& connection) {
    // The lambda's return type is deduced by value, so the caller gets a copy and no reference
    // into its own argument.
    return inProcess([&] {
        database_->save(connection, true);
        // Answers the connection the caller passed in, not one read back from the service.
        // Anything the service changes while saving shows up only through a later connections()
        // call. If save throws, this line is not reached.
        return connection.connection;
    });
}

void LocalDatabaseClient::deleteConnection(const std::string& connectionId) {
    inProcess([&] {
        // The connection goes first. If this throws, the project membership below stays, so a
        // connection that still exists does not drop out of its projects.
        database_->deleteConnection(connectionId);
        // Membership is keyed by id and kind together, so the kind has to match the sort of thing
        // deleted: Connection here, where file roots use Folder and repositories use Repo.
        projectStore_->removeMember(connectionId, ProjectSharing::Kind::Connection);
    });
}

// The pasted text is passed on whole and comes back as one ImportedConnection, despite the plural
// name. Files with several connections go through importConnectionFile.
ImportedConnection LocalDatabaseClient::importConnections(const std::string& pastedText) {
    return inProcess([&] { return database_->importConnection(pastedText); });
}

ConnectionTest LocalDatabaseClient::testSavedConnection(const std::string& connectionId) {
    return inProcess([&] { return database_->testSaved(connectionId); });
}

// Takes the connection's details from the argument, so it can be called for one that was never
// saved; testSavedConnection has only an id and leaves the lookup to the service.
ConnectionTest LocalDatabaseClient::testConnection(const SaveConnection& connection) {
    return inProcess([&] { return database_->test(connection, true); });
}

// A missing list of ids and an empty list reach the service as two different values, and so do a
// missing and an empty passphrase. Keep them apart here, as the choice of what each means belongs
// to the service.
ConnectionBundle LocalDatabaseClient::exportConnections(const std::optional<std::vector<std::string>>& connectionIds,
                                                        PasswordExport passwords,
                                                        const std::optional<std::string>& passphrase) {
    return inProcess(
        [&] { return databases_->bundles().exportConnections(connectionIds, passwords, passphrase, true); });
}

ImportConnectionsResult LocalDatabaseClient::importConnectionFile(const ImportConnectionsRequest& request) {
    return inProcess([&] { return databases_->bundles().importConnections(request, true); });
}

DBSchema LocalDatabaseClient::schema(const std::string& connectionId, bool refresh) {
    // The service answers a larger value with the schema as one member; only that member is handed
    // on.
    return inProcess([&] { return database_->schema(connectionId, refresh).schema; });
}

BrowsePage LocalDatabaseClient::browse(const std::string& connectionId, const BrowseRequest& request) {
    return inProcess([&] { return databases_->browse().browse(connectionId, request); });
}

// Takes the same BrowseRequest as browse, so a caller can ask for a page and its count with one
// request object. The two are separate service calls, and rows may change between them.
RowCount LocalDatabaseClient::count(const std::string& connectionId, const BrowseRequest& request) {
    return inProcess([&] { return databases_->browse().count(connectionId, request); });
}

TableDDL LocalDatabaseClient::tableDDL(const std::string& connectionId, const BrowseRequest& request) {
    return inProcess([&] { return databases_->browse().tableDDL(connectionId, request); });
}

ResultPage LocalDatabaseClient::query(const std::string& connectionId, const QueryRequest& request) {
    return inProcess([&] { return databases_->runs().query(connectionId, request); });
}

ResultPage LocalDatabaseClient::resultPage(const Uuid& resultId, std::int64_t offset, std::int64_t limit) {
    // Results are addressed by their own id alone, here and in the cell and release calls, so no
    // connection id is needed once a result exists.
    return inProcess([&] { return database_->page(resultId, offset, limit); });
}

CellValue LocalDatabaseClient::resultCell(const Uuid& resultId, std::int64_t row, std::int64_t column) {
    // The service answers the bare cell value; the braces wrap it in the CellValue type that the
    // interface promises.
    return inProcess([&] { return CellValue{database_->cell(resultId, row, column)}; });
}

void LocalDatabaseClient::releaseResult(const Uuid& resultId) {
    inProcess([&] { database_->release(resultId); });
}

TailPage LocalDatabaseClient::tail(const std::string& connectionId, const QueryRequest& request) {
    return inProcess([&] { return databases_->runs().tail(connectionId, request); });
}

ExportStats LocalDatabaseClient::exportResult(const std::string& connectionId, const ExportRequest& request,
                                              const std::filesystem::path& destination) {
    return inProcess([&] {
        // Shared with the export, which gets its own reference, so the count can still be read
        // here once the stream has run out.
        auto counter = std::make_shared<ExportCounter>();
        // Asked for before the file is opened: if the export is refused here, an existing file at
        // the destination has not yet been truncated by the "wb" mode.
        ExportBytes bytes = databases_->exports().exportResult(connectionId, request, counter);
        std::FILE* out = std::fopen(destination.c_str(), "wb");
        if (!out) throw std::system_error(errno, std::generic_category(), "cannot open " + destination.string());
        // What was written stays when the stream or a write fails.
        std::int64_t total = 0;
        try {
            // Pulls one chunk at a time, so the whole export need not sit in memory. The loop ends
            // at the first empty answer from next.
            while (auto chunk = ExportStream::next(bytes)) {
                // A short count means the write failed. The exception takes errno while it is
                // built, before the fclose in the handler can change it.
                if (std::fwrite(chunk->data(), 1, chunk->size(), out) != chunk->size()) {
                    throw std::system_error(errno, std::generic_category(), "cannot write " + destination.string());
                }
                // Counts bytes, not rows: chunks of 4096 and 100 bytes give a total of 4196.
                total += static_cast<std::int64_t>(chunk->size());
            }
        } catch (...) {
            // The FILE pointer has no owner that closes it by itself, so it must be closed here
            // before the exception goes on.
            std::fclose(out);
            throw;
        }
        std::fclose(out);
        // The counter is read only after the loop has drained the stream, so it covers the whole
        // export. The byte total comes first and the counter's value second.
        return ExportStats{total, counter->value()};
    });
}

}  // namespace tolvan
