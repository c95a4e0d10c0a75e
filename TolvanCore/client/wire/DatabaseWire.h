#pragma once
// Database connections, their schemas, browsing and queries on the wire (see
// WireOp.h).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/client/wire/WireOp.h"

namespace tolvan {

struct Uuid;
struct DBConnection;
struct SaveConnection;
struct ImportedConnection;
struct ImportRequest;
struct ConnectionTest;
enum class PasswordExport;
struct ConnectionBundle;
struct ExportConnectionsRequest;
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

// clang-format off
#define TOLVAN_DATABASE_WIRE(OP, C)                                                                                  \
    OP(C, plain, std::vector<DBConnection>, connections, void, "GET", "/connections", (), (), ())                    \
    /* Sent to the path of the connection's own id. */                                                                \
    OP(C, own, DBConnection, saveConnection, SaveConnection, "PUT", "/connections/:id", (),                          \
       (const SaveConnection& connection), (connection))                                                              \
    OP(C, plain, void, deleteConnection, void, "DELETE", "/connections/:id", (), (const std::string& connectionId),  \
       (connectionId))                                                                                                \
    /* Reads one connection from pasted text (a URL, a .env line, ...). */                                            \
    OP(C, own, ImportedConnection, importConnections, ImportRequest, "POST", "/connections/import", (),              \
       (const std::string& pastedText), (pastedText))                                                                 \
    OP(C, plain, ConnectionTest, testSavedConnection, void, "POST", "/connections/:id/test", (),                     \
       (const std::string& connectionId), (connectionId))                                                             \
    OP(C, plain, ConnectionTest, testConnection, SaveConnection, "POST", "/connections/test", (),                    \
       (const SaveConnection& connection), (connection))                                                              \
    /* No ids exports every connection. */                                                                            \
    OP(C, own, ConnectionBundle, exportConnections, ExportConnectionsRequest, "POST", "/connections/export", (),     \
       (const std::optional<std::vector<std::string>>& connectionIds, PasswordExport passwords,                       \
        const std::optional<std::string>& passphrase),                                                                \
       (connectionIds, passwords, passphrase))                                                                        \
    /* Imports a bundle that exportConnections made. */                                                               \
    OP(C, plain, ImportConnectionsResult, importConnectionFile, ImportConnectionsRequest,                            \
       "POST", "/connections/import-file", (), (const ImportConnectionsRequest& request), (request))                  \
    /* Answered from the client's cache when the box says the schema is unchanged (If-None-Match); a refresh sends  \
       "refresh" as "1" and no tag. */                                                                                \
    OP(C, own, DBSchema, schema, void, "GET", "/db/:id/schema", ("refresh"),                                         \
       (const std::string& connectionId, bool refresh), (connectionId, refresh))                                      \
    OP(C, plain, BrowsePage, browse, BrowseRequest, "POST", "/db/:id/browse", (),                                    \
       (const std::string& connectionId, const BrowseRequest& request), (connectionId, request))                      \
    OP(C, plain, RowCount, count, BrowseRequest, "POST", "/db/:id/count", (),                                        \
       (const std::string& connectionId, const BrowseRequest& request), (connectionId, request))                      \
    /* The server's own creating text of the table `request` names (only its schema and table are read); no text    \
       for an engine that keeps none. Fails with "unsupported" on a box that lacks it. */                             \
    OP(C, own, TableDDL, tableDDL, BrowseRequest, "POST", "/db/:id/ddl", (),                                         \
       (const std::string& connectionId, const BrowseRequest& request), (connectionId, request))                      \
    OP(C, plain, ResultPage, query, QueryRequest, "POST", "/db/:id/query", (),                                       \
       (const std::string& connectionId, const QueryRequest& request), (connectionId, request))                       \
    /* The query items go in this order ("offset", then "limit"), not sorted. */                                      \
    OP(C, own, ResultPage, resultPage, void, "GET", "/db/results/:result", ("offset", "limit"),                      \
       (const Uuid& resultId, std::int64_t offset, std::int64_t limit), (resultId, offset, limit))                    \
    /* The query items go in this order ("row", then "column"), not sorted. */                                        \
    OP(C, own, CellValue, resultCell, void, "GET", "/db/results/:result/cell", ("row", "column"),                    \
       (const Uuid& resultId, std::int64_t row, std::int64_t column), (resultId, row, column))                        \
    OP(C, plain, void, releaseResult, void, "DELETE", "/db/results/:result", (), (const Uuid& resultId),             \
       (resultId))                                                                                                    \
    OP(C, plain, TailPage, tail, QueryRequest, "POST", "/db/:id/tail", (),                                           \
       (const std::string& connectionId, const QueryRequest& request), (connectionId, request))                       \
    /* Writes the exported rows to `destination`, replacing a file there; the answer is the file, not a record. */   \
    OP(C, own, ExportStats, exportResult, ExportRequest, "POST", "/db/:id/export", (),                               \
       (const std::string& connectionId, const ExportRequest& request, const std::filesystem::path& destination),     \
       (connectionId, request, destination))
// clang-format on

namespace wire {
TOLVAN_DATABASE_WIRE(TOLVAN_WIRE_ROW, _)
}  // namespace wire

// The route of each row, in TolvanDaemon/routes/DatabaseRoutes.cpp (see Serves).
namespace routes {
struct Connections;
void connections(const Connections&, Serves<wire::connections>);
void saveConnection(const Connections&, Serves<wire::saveConnection>);
void deleteConnection(const Connections&, Serves<wire::deleteConnection>);
void importConnections(const Connections&, Serves<wire::importConnections>);
void testSavedConnection(const Connections&, Serves<wire::testSavedConnection>);
void testConnection(const Connections&, Serves<wire::testConnection>);
void exportConnections(const Connections&, Serves<wire::exportConnections>);
void importConnectionFile(const Connections&, Serves<wire::importConnectionFile>);
void schema(const Connections&, Serves<wire::schema>);
void browse(const Connections&, Serves<wire::browse>);
void count(const Connections&, Serves<wire::count>);
void tableDDL(const Connections&, Serves<wire::tableDDL>);
void query(const Connections&, Serves<wire::query>);
void resultPage(const Connections&, Serves<wire::resultPage>);
void resultCell(const Connections&, Serves<wire::resultCell>);
void releaseResult(const Connections&, Serves<wire::releaseResult>);
void tail(const Connections&, Serves<wire::tail>);
void exportResult(const Connections&, Serves<wire::exportResult>);
}  // namespace routes
TOLVAN_DATABASE_WIRE(TOLVAN_WIRE_SERVED, _)

}  // namespace tolvan
