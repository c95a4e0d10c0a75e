// The routes of saved connections and of the databases behind them. Handlers
// are thin: decode, apply the caller's road (this computer, another device,
// an agent), call the database service, answer its record.

#include <charconv>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/client/wire/DBWriteWire.h"
#include "TolvanCore/client/wire/DatabaseWire.h"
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
#include "TolvanCore/export/ExportFormat.h"
#include "TolvanCore/export/ExportRequest.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/CellValue.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/query/TailPage.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/text/TextLines.h"
#include "TolvanCore/workspace/AgentQuery.h"
#include "TolvanCore/workspace/ProjectSharing.h"
#include "TolvanCore/write/WriteRequest.h"
#include "TolvanCore/write/WriteResult.h"
#include "TolvanDaemon/base/AgentQueryLog.h"
#include "TolvanDaemon/base/RemoteWriteLog.h"
#include "TolvanDaemon/database/ExportStream.h"
#include "TolvanDaemon/database/operations/DatabaseServices.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Gates.h"
#include "TolvanDaemon/routes/RemoteGate.h"
#include "TolvanDaemon/routes/RouteParameters.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/WireRoutes.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {
namespace {

// One wording for the three places that turn a write away: agentQuery, routes::query and
// routes::writeRows.
constexpr const char* kSocketWrite =
    "the unix socket is the agents' door (tolvand mcp): it never writes to a database, whatever the connection "
    "allows";

// Over a unix socket: the remote address is a unix-domain one, or else the
// channel's own local address is.
bool overUnixSocket(const RequestContext& context) {
    if (const auto& remote = context.remoteAddress()) return remote->isUnix();
    if (const auto& local = context.localAddress()) return local->isUnix();
    return false;
}

bool isAgent(const RequestContext& context) {
    return context.principal() && context.principal()->kind == Principal::Kind::Agent;
}

// The whole text must be a number that fits 64 bits: 12 and -1 are read, while 12a, +5, an empty
// text and an overflowing number give none, the same answer as for a missing parameter.
std::optional<std::int64_t> integerQuery(const RequestContext& context, std::string_view name) {
    const auto text = context.query(name);
    if (!text) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// A required integer: the HTTP layer's own wording for one that is missing
// or not a number.
std::int64_t requiredInteger(const RequestContext& context, std::string_view name) {
    // Asked first because integerQuery gives none both for a missing parameter and for one that is
    // no number, and the two have different messages.
    if (!context.query(name)) throw DaemonError::invalid("Expected parameter does not exist");
    if (auto value = integerQuery(context, name)) return *value;
    throw DaemonError::invalid("Parameter '" + std::string(name) + "' can not be converted to the expected type (Int)");
}

// The connection's id from the path goes in as the gate's checkout, the field in which a compose
// action puts its root.
RemoteGate gateFor(const RequestContext& context, std::shared_ptr<RemoteWriteLog> log, std::string action) {
    return RemoteGate{.log = std::move(log),
                      .from = context.origin(),
                      .action = std::move(action),
                      .checkout = context.pathParam("id")};
}

// The first line of what a client would read for the error.
std::optional<std::string> clientFirstLine(std::exception_ptr error) {
    // Wrapping comes first so that an exception of another type also yields the message of a
    // DaemonError, and the log reads like the answer.
    return firstNonEmptyLine(DaemonError::wrapping(error).apiError().message);
}

// The agents' road: read-only whatever the request holds, and one log entry
// for every query, answered or refused, before the answer leaves.
ResultPage agentQuery(DatabaseServices& databases, AgentQueryLog& log, const std::string& id,
                      const QueryRequest& request) {
    // Taken before the lookup, so the time logged for a failed query includes it. The steady clock
    // does not jump when the system time is set.
    const auto started = std::chrono::steady_clock::now();
    // The lookup only serves the log entry, for the name and the dialect. Its failure is swallowed
    // so that a query on an unknown connection still gets an entry, with the id standing in for
    // the name.
    const std::optional<DBConnection> connection = [&]() -> std::optional<DBConnection> {
        try {
            return databases.service().connection(id);
        } catch (...) {
            return std::nullopt;  // simply unknown
        }
    }();
    // Used only to shorten the statement for the log, so a fixed family will do when the
    // connection is unknown.
    const SQLDialect dialect{connection ? connection->kind.dialect() : SQLDialect::Family::Postgres};
    AgentQuery entry{.id = Uuid::random(),
                     .connection = id,
                     .connectionName = connection ? connection->name : id,
                     .statement = AgentQuery::shortStatement(request.sql, dialect, AgentQuery::kStatementLimit)};
    const auto elapsedMs = [&] {
        return static_cast<std::int64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
    };
    try {
        // Thrown inside the try so that a refused write reaches the catch below and is logged like
        // any other failure.
        if (request.write) throw DaemonError::forbidden(kSocketWrite);
        ResultPage page = databases.runs().agentQuery(id, request);
        // A complete page knows its total row count and duration. For one still incomplete, only
        // the rows in hand can be counted and the time is measured here: a first page of 500 rows
        // out of a larger result is logged as 500.
        if (const auto* complete = page.state.complete()) {
            entry.rows = complete->rowCount;
            entry.durationMs = complete->durationMs;
        } else {
            entry.rows = static_cast<std::int64_t>(page.rows.size());
            entry.durationMs = elapsedMs();
        }
        entry.at = Timestamp::now();
        log.record(entry);
        return page;
    } catch (...) {
        entry.durationMs = elapsedMs();
        entry.error = clientFirstLine(std::current_exception());
        entry.at = Timestamp::now();
        log.record(entry);
        // Rethrown as it was, so logging does not change what the caller gets.
        throw;
    }
}

}  // namespace

// What the routes below stand on: the group and what registerConnectionRoutes is given.
struct routes::Connections {
    RouteGroup& v1;
    // This service holds the connection records, schemas and buffered results; the next one groups
    // bundles, browsing, runs, grid saves and exports. Several routes need both.
    std::shared_ptr<DatabaseService> database;
    std::shared_ptr<DatabaseServices> databases;
    std::shared_ptr<ProjectStore> projects;
    std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> remoteWrites;
    std::shared_ptr<AgentQueryLog> agentQueries;
};

void routes::connections(const Connections& at, Serves<wire::connections>) {
    // Each handler copies the shared pointers it uses, because the struct is a local of
    // registerConnectionRoutes and is gone when requests arrive. A captured reference to it would
    // dangle.
    route(at.v1, wire::connections, [database = at.database](RequestContext&) { return database->connections(); });
}

void routes::saveConnection(const Connections& at, Serves<wire::saveConnection>) {
    route(at.v1, wire::saveConnection, [database = at.database](RequestContext& context) {
        const auto sent = decodeBody<SaveConnection>(context);
        // The id stands in the path and in the body. A mismatch is refused before the save, so a
        // request cannot change a record other than the one it addresses.
        if (sent.connection.id != context.pathParam("id")) {
            throw DaemonError::invalid("id in body does not match the path");
        }
        // Only this computer (the admin socket) picks SQLite files and sets a
        // connection's access; anyone else's save passes the service's guard.
        database->save(sent, isThisComputer(context.principal()));
        // Only the connection part of the sent body goes back, not the whole SaveConnection.
        return sent.connection;
    });
}

void routes::deleteConnection(const Connections& at, Serves<wire::deleteConnection>) {
    route(at.v1, wire::deleteConnection, [database = at.database, projects = at.projects](RequestContext& context) {
        const std::string& id = context.pathParam("id");
        // The connection goes first: if this throws, the project still lists it. In the other
        // order a failed deletion would leave a living connection that had lost its membership.
        database->deleteConnection(id);
        projects->removeMember(id, ProjectSharing::Kind::Connection);
    });
}

void routes::testConnection(const Connections& at, Serves<wire::testConnection>) {
    route(at.v1, wire::testConnection, [database = at.database](RequestContext& context) {
        // Tests the record as sent, which need not be saved yet. The service learns whether the
        // caller is this computer, just as it does for a save.
        return database->test(decodeBody<SaveConnection>(context), isThisComputer(context.principal()));
    });
}

void routes::testSavedConnection(const Connections& at, Serves<wire::testSavedConnection>) {
    // Only the id is taken from the request, so what gets tested is the stored record.
    route(at.v1, wire::testSavedConnection,
          [database = at.database](RequestContext& context) { return database->testSaved(context.pathParam("id")); });
}

void routes::exportConnections(const Connections& at, Serves<wire::exportConnections>) {
    route(at.v1, wire::exportConnections, [databases = at.databases](RequestContext& context) {
        const auto request = decodeBody<ExportConnectionsRequest>(context);
        const bool local = isThisComputer(context.principal());
        // Refused openly instead of quietly leaving the passwords out, so the caller learns why.
        // An encrypted request from elsewhere passes this check and goes on with local false.
        if (!local && request.passwords == PasswordExport::Plain) {
            throw DaemonError::invalid("plain password export is only allowed from this machine, use encrypted");
        }
        // Passwords leave only from this computer, sealed or not: the service
        // leaves them out of anyone else's bundle.
        return jsonResponse(
            databases->bundles().exportConnections(request.ids, request.passwords, request.passphrase, local));
    });
}

void routes::importConnectionFile(const Connections& at, Serves<wire::importConnectionFile>) {
    route(at.v1, wire::importConnectionFile, [databases = at.databases](RequestContext& context) {
        const auto request = decodeBody<ImportConnectionsRequest>(context);
        // As with a save, the service is told whether the caller is this computer.
        return jsonResponse(databases->bundles().importConnections(request, isThisComputer(context.principal())));
    });
}

// Nothing is saved: the client reviews what was read.
void routes::importConnections(const Connections& at, Serves<wire::importConnections>) {
    route(at.v1, wire::importConnections, [database = at.database](RequestContext& context) {
        return database->importConnection(decodeBody<ImportRequest>(context).text);
    });
}

void routes::schema(const Connections& at, Serves<wire::schema>) {
    route(at.v1, wire::schema, [database = at.database](RequestContext& context) {
        // Only the exact value counts: refresh=true is read as no refresh.
        const bool refresh = context.query("refresh") == "1";
        // The schema is obtained before the tags are compared, so a match spares the encoding and
        // the transfer but not this call.
        const auto [schema, etag] = database->schema(context.pathParam("id"), refresh);
        // Exact text only: no list or weak form is read.
        if (context.header("If-None-Match") == etag) {
            // The 304 repeats the tag and has no body; the client goes on using the copy it holds
            // under that tag.
            Response unchanged{.status = 304};
            unchanged.setHeader("ETag", etag);
            return unchanged;
        }
        Response answer = jsonResponse(schema);
        answer.setHeader("ETag", etag);
        return answer;
    });
}

void routes::browse(const Connections& at, Serves<wire::browse>) {
    route(at.v1, wire::browse, [databases = at.databases](RequestContext& context) {
        return databases->browse().browse(context.pathParam("id"), decodeBody<BrowseRequest>(context));
    });
}

// Takes the same body as browse and tableDDL, so a client can send one request to all three. The
// count has a route of its own, so a page need not wait for it.
void routes::count(const Connections& at, Serves<wire::count>) {
    route(at.v1, wire::count, [databases = at.databases](RequestContext& context) {
        return databases->browse().count(context.pathParam("id"), decodeBody<BrowseRequest>(context));
    });
}

void routes::tableDDL(const Connections& at, Serves<wire::tableDDL>) {
    route(at.v1, wire::tableDDL, [databases = at.databases](RequestContext& context) {
        return databases->browse().tableDDL(context.pathParam("id"), decodeBody<BrowseRequest>(context));
    });
}

void routes::query(const Connections& at, Serves<wire::query>) {
    route(at.v1, wire::query,
          [database = at.database, databases = at.databases, remoteWrites = at.remoteWrites,
           agentQueries = at.agentQueries](RequestContext& context) {
              const auto request = decodeBody<QueryRequest>(context);
              const std::string& id = context.pathParam("id");
              // Must stay ahead of the other branches: an agent's plain query would otherwise take
              // the ordinary run below and leave no entry in the agents' log.
              if (isAgent(context)) return jsonResponse(agentQuery(*databases, *agentQueries, id, request));
              // A request without a write part is a read and needs neither the socket check nor
              // the gate.
              if (!request.write) return jsonResponse(databases->runs().query(id, request));
              // Agents have been answered above, so this stops the remaining callers on a unix
              // socket before the gate is even made.
              if (overUnixSocket(context)) throw DaemonError::forbidden(kSocketWrite);
              // The action text tells the two kinds of write apart: apply set gives "sql apply",
              // otherwise "sql run".
              const RemoteGate gate = gateFor(context, remoteWrites, request.write->apply ? "sql apply" : "sql run");
              // Both steps go in as functions, so neither the connection lookup nor the run has
              // happened when the gate takes over. Calling either one beforehand would put its
              // errors outside the gate.
              return jsonResponse(gate.connectionWrite([&] { return database->connection(id); },
                                                       [&] { return databases->runs().query(id, request); }));
          });
}

void routes::writeRows(const Connections& at, Serves<wire::writeRows>) {
    route(at.v1, wire::writeRows,
          [database = at.database, databases = at.databases, remoteWrites = at.remoteWrites](RequestContext& context) {
              const auto request = decodeBody<WriteRequest>(context);
              const std::string& id = context.pathParam("id");
              // Unlike the query route, this one has no reading form, so the check applies to
              // every request, with apply set or not.
              if (overUnixSocket(context)) throw DaemonError::forbidden(kSocketWrite);
              const RemoteGate gate = gateFor(context, remoteWrites, request.apply ? "grid apply" : "grid save");
              return jsonResponse(gate.connectionWrite([&] { return database->connection(id); },
                                                       [&] { return databases->gridSave().write(id, request); }));
          });
}

void routes::tail(const Connections& at, Serves<wire::tail>) {
    route(at.v1, wire::tail, [databases = at.databases](RequestContext& context) {
        // The body has the same shape as that of the query route, but the answer is a TailPage
        // instead of a ResultPage.
        return databases->runs().tail(context.pathParam("id"), decodeBody<QueryRequest>(context));
    });
}

void routes::exportResult(const Connections& at, Serves<wire::exportResult>) {
    route(at.v1, wire::exportResult, [databases = at.databases](RequestContext& context) {
        const auto request = decodeBody<ExportRequest>(context);
        // An unknown connection or a failed start fails here, before any header.
        auto bytes = std::make_shared<ExportBytes>(databases->exports().exportResult(context.pathParam("id"), request));
        // The handler returns before the bytes are sent, so the writing function shares ownership
        // of the export and keeps it alive until the function itself is dropped.
        Response answer = Response::streamed(std::string(contentType(request.format)), [bytes](ChunkWriter& out) {
            while (auto chunk = ExportStream::next(*bytes)) {
                // Chunks are pulled one at a time as the writer takes them, so this route never
                // gathers the whole export. A refused write ends the loop, and no further chunk is
                // produced.
                if (!out.write(*chunk)) return;
            }
        });
        answer.setHeader("Content-Disposition",
                         "attachment; filename=\"export." + std::string(fileExtension(request.format)) + "\"");
        return answer;
    });
}

void routes::resultPage(const Connections& at, Serves<wire::resultPage>) {
    route(at.v1, wire::resultPage, [database = at.database](RequestContext& context) {
        const Uuid result = uuidParameter(context, "result");
        // Written straight from the buffered rows: a page of large cells
        // would otherwise be held as a record and a JSON value besides. What
        // it will take counts against what the client may leave unread
        // before it is built, so many pages asked at once are refused rather
        // than built together.
        std::shared_ptr<void> reserved;
        // A malformed number falls back just as a missing one does: limit=abc asks for 500 rows,
        // offset=x starts at 0. A negative one is passed on as it is. The function given last
        // fills the reservation while pageText runs, so it is still empty before this call.
        Response response = jsonTextResponse(database->pageText(
            result, integerQuery(context, "offset").value_or(0), integerQuery(context, "limit").value_or(500),
            [&](std::int64_t bytes) { reserved = context.reserveAnswerBytes(bytes); }));
        // The reservation has to live as long as the unsent answer. Released when the handler
        // returns, its bytes would count as free while the client still had them to read, and
        // further pages could be built on top.
        response.holdUntilWritten(std::move(reserved));
        return response;
    });
}

void routes::resultCell(const Connections& at, Serves<wire::resultCell>) {
    route(at.v1, wire::resultCell, [database = at.database](RequestContext& context) {
        const Uuid result = uuidParameter(context, "result");
        // Row and column have no defaults, unlike a page's offset and limit: a fallback would
        // answer with a cell nobody asked for.
        const std::int64_t row = requiredInteger(context, "row");
        const std::int64_t column = requiredInteger(context, "column");
        return CellValue{database->cell(result, row, column)};
    });
}

void routes::releaseResult(const Connections& at, Serves<wire::releaseResult>) {
    // Pages and cells are read from the same service by this id, so a client releases a result
    // only after its last read.
    route(at.v1, wire::releaseResult,
          [database = at.database](RequestContext& context) { database->release(uuidParameter(context, "result")); });
}

void registerConnectionRoutes(RouteGroup& v1, std::shared_ptr<DatabaseService> database,
                              std::shared_ptr<DatabaseServices> databases, std::shared_ptr<ProjectStore> projects,
                              std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> remoteWrites,
                              std::shared_ptr<AgentQueryLog> agentQueries) {
    // The struct lives only for this call. The handlers keep their own shared pointers, while the
    // route group is held by reference and must outlive the call.
    const routes::Connections at{v1, database, databases, projects, remoteWrites, agentQueries};
    routes::connections(at, {});
    routes::saveConnection(at, {});
    routes::deleteConnection(at, {});
    routes::testConnection(at, {});
    routes::testSavedConnection(at, {});
    routes::exportConnections(at, {});
    routes::importConnectionFile(at, {});
    routes::importConnections(at, {});
    routes::schema(at, {});
    routes::browse(at, {});
    routes::count(at, {});
    routes::tableDDL(at, {});
    routes::query(at, {});
    routes::writeRows(at, {});
    routes::tail(at, {});
    routes::exportResult(at, {});

    // Registered by its path, without a wire type as the other routes have, so a change to the
    // path or the answer has to be made here and in its readers by hand.
    v1.get("/agent-queries", [agentQueries](RequestContext& context) {
        // The entries hold statements and connection names from all agent queries, whichever
        // connection they ran on, so no other device may read them.
        if (!isThisComputer(context.principal())) {
            throw DaemonError::invalid("the log of agent queries is read on this machine");
        }
        return jsonResponse(agentQueries->entries());
    });
    routes::resultPage(at, {});
    routes::resultCell(at, {});
    routes::releaseResult(at, {});
}

}  // namespace tolvan
