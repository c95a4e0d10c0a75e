#pragma once
// The seven reads the MCP tools make of a box, and their one implementation
// over a client of the box protocol. The reader adds only three things to the
// client: connections reduced to what an agent may see, queries that never
// carry a write, and diffs read for their changed files. Calls are blocking
// and throw the client's APIError unchanged; BoxReader keeps no state, so it
// may be called from several threads.

#include <optional>
#include <string>
#include <vector>

namespace tolvan {

class TolvanDatabaseClient;
class TolvanGitClient;
class TolvanWorkspaceClient;
struct Uuid;
struct Project;
struct InvestigationSummary;
struct Investigation;
struct DBSchema;
struct QueryRequest;
struct ResultPage;
struct GitDiffSummary;

// A connection as agents see it: no host, port, user, password or access setting.
struct ConnectionName {
    std::string id;
    std::string name;
    std::string kind;                     // "postgres", "sqlite", "mysql", "mariadb" or an unknown kind's own text
    std::string environment;              // "local", "staging", "production"
    std::optional<std::string> database;  // for SQLite the file name alone
    bool agentQueries = false;
    bool operator==(const ConnectionName&) const = default;
};

class WorkspaceReader {
public:
    virtual ~WorkspaceReader() = default;
    virtual std::vector<Project> projects() = 0;
    virtual std::vector<InvestigationSummary> workspaces(const std::string& project) = 0;
    virtual Investigation workspace(const Uuid& id) = 0;
    virtual std::vector<ConnectionName> connections() = 0;
    virtual DBSchema schema(const std::string& connection) = 0;
    virtual ResultPage query(const std::string& connection, const QueryRequest& request) = 0;
    virtual GitDiffSummary diffFiles(const std::string& repo, const std::string& from, const std::string& to,
                                     bool mergeBase) = 0;
};

class BoxReader final : public WorkspaceReader {
public:
    // The three areas of one client that the reads call; they must outlive the reader.
    BoxReader(TolvanWorkspaceClient& workspaces, TolvanDatabaseClient& databases, TolvanGitClient& git)
        : workspaces_(workspaces), databases_(databases), git_(git) {}

    std::vector<Project> projects() override;
    std::vector<InvestigationSummary> workspaces(const std::string& project) override;
    Investigation workspace(const Uuid& id) override;
    std::vector<ConnectionName> connections() override;
    DBSchema schema(const std::string& connection) override;
    ResultPage query(const std::string& connection, const QueryRequest& request) override;
    GitDiffSummary diffFiles(const std::string& repo, const std::string& from, const std::string& to,
                             bool mergeBase) override;

private:
    TolvanWorkspaceClient& workspaces_;
    TolvanDatabaseClient& databases_;
    TolvanGitClient& git_;
};

}  // namespace tolvan
