#pragma once
// Small helpers of the end-to-end tests over the real box: a saved SQLite
// connection to a fixture file, and the first cell a statement answers.

#include <filesystem>
#include <optional>
#include <string>

#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"

namespace tolvan::testing {

inline SaveConnection sqliteConnection(const std::string& id, const std::filesystem::path& file,
                                       DBAccess access = DBAccess::ReadOnly) {
    SaveConnection connection;
    connection.connection.id = id;
    connection.connection.name = id;
    connection.connection.kind = DBKind::sqlite();
    connection.connection.host = "";
    connection.connection.database = file.string();
    connection.connection.access = access;
    return connection;
}

// Reads outside any card, releasing the box's result at once.
inline std::optional<std::string> firstCell(TolvanDatabaseClient& client, const std::string& connectionId,
                                            const std::string& sql) {
    QueryRequest request;
    request.sql = sql;
    const ResultPage page = client.query(connectionId, request);
    client.releaseResult(page.resultID);
    if (page.rows.empty() || page.rows.front().empty()) return std::nullopt;
    return page.rows.front().front();
}

}  // namespace tolvan::testing
