/*
 * Hands each read to one of the three client areas held by reference and returns what the client
 * gives back. Only connections() builds its own result, copying the chosen fields of each
 * DBConnection into a ConnectionName; query() alters a copy of the request before passing it on.
 * No method catches anything, so a failed client call leaves through the reader to its caller.
 */
#include "mcp-server/WorkspaceReader.h"

#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/client/TolvanWorkspaceClient.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"

namespace tolvan {

namespace {

// The last path component: a trailing "/" is ignored, a text without "/" stays.
std::string lastPathComponent(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Without this return, "/" would come out empty, since the text after its only slash is empty.
    if (path == "/") return path;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<Project> BoxReader::projects() { return workspaces_.projects(); }

std::vector<InvestigationSummary> BoxReader::workspaces(const std::string& project) {
    return workspaces_.investigations(project);
}

Investigation BoxReader::workspace(const Uuid& id) { return workspaces_.investigation(id); }

// Fields are copied one by one, so a field added to DBConnection stays out of an agent's view
// until it is copied here on purpose.
std::vector<ConnectionName> BoxReader::connections() {
    std::vector<ConnectionName> names;
    for (const DBConnection& connection : databases_.connections()) {
        ConnectionName name;
        name.id = connection.id;
        name.name = connection.name;
        name.kind = connection.kind.text();
        name.environment = std::string(rawText(connection.environment));
        // An SQLite database is a file, so only its name goes out: "/data/app/shop.db" becomes
        // "shop.db". Other kinds pass their database name unchanged.
        name.database = connection.kind.value() == DBKind::Case::Sqlite ? lastPathComponent(connection.database)
                                                                        : connection.database;
        name.agentQueries = connection.allowsAgentQueries();
        names.push_back(std::move(name));
    }
    return names;
}

DBSchema BoxReader::schema(const std::string& connection) { return databases_.schema(connection, false); }

ResultPage BoxReader::query(const std::string& connection, const QueryRequest& request) {
    // Whatever a caller put there, the box only ever sees a read.
    QueryRequest read = request;
    // The request is const, so the write is dropped from a copy; the rest goes on as the caller
    // set it.
    read.write.reset();
    return databases_.query(connection, read);
}

GitDiffSummary BoxReader::diffFiles(const std::string& repo, const std::string& from, const std::string& to,
                                    bool mergeBase) {
    return git_.diffFiles(repo, from, to, mergeBase, GitDiffPart::Files);
}

}  // namespace tolvan
