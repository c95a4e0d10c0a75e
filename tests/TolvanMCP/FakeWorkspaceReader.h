/*
 * Answers each read straight from public fields that a test fills in beforehand, without files or
 * a connection. Failures are raised as APIError, switched on by a flag, by a missing answer or by
 * listing an id as unreadable. Query and diff calls also leave their last arguments behind for the
 * test to inspect.
 */
#pragma once
// A WorkspaceReader over records held in memory, with reads that can be made
// to fail, for the tools' tests.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "mcp-server/WorkspaceReader.h"

namespace tolvan::testing {

class FakeWorkspaceReader final : public WorkspaceReader {
public:
    std::vector<Project> projectList;
    std::map<std::string, std::vector<Uuid>> projectWorkspaces;  // project id -> workspace ids, newest first
    std::map<Uuid, Investigation> saved;
    // Ids in here still appear in workspaces() when a project lists them, but reading one throws,
    // which imitates a record that is listed and cannot be opened.
    std::set<Uuid> unreadableWorkspaces;
    std::vector<ConnectionName> connectionList;
    bool connectionsFail = false;
    DBSchema schemaAnswer;
    std::optional<ResultPage> queryAnswer;
    // Stays empty until query is called, so a test can also tell that no query was sent.
    std::optional<QueryRequest> lastQuery;
    std::optional<GitDiffSummary> diffAnswer;  // none: the diff read fails
    std::optional<bool> lastMergeBase;

    std::vector<Project> projects() override { return projectList; }
    std::vector<InvestigationSummary> workspaces(const std::string& project) override {
        std::vector<InvestigationSummary> out;
        // operator[] adds an empty entry for an unknown project, so the result is an empty list
        // and not an error.
        for (const Uuid& id : projectWorkspaces[project]) {
            // An id without a saved record is listed all the same, titled "gone", and workspace()
            // then throws not_found for it.
            if (const auto it = saved.find(id); it != saved.end()) out.push_back(InvestigationSummary::of(it->second));
            else out.push_back(InvestigationSummary{id, "gone", {}, 0, 0, project, std::nullopt});
        }
        return out;
    }
    Investigation workspace(const Uuid& id) override {
        const auto it = saved.find(id);
        if (it == saved.end() || unreadableWorkspaces.contains(id))
            throw APIError("not_found", "no saved workspace " + id.text());
        return it->second;
    }
    std::vector<ConnectionName> connections() override {
        if (connectionsFail) throw APIError("unreachable", "cannot reach localhost: gone");
        return connectionList;
    }
    DBSchema schema(const std::string&) override { return schemaAnswer; }
    ResultPage query(const std::string&, const QueryRequest& request) override {
        // Recorded before the possible throw, so a refused request can be examined too.
        lastQuery = request;
        if (!queryAnswer) throw APIError("forbidden", "agents may not query this connection");
        return *queryAnswer;
    }
    GitDiffSummary diffFiles(const std::string& repo, const std::string&, const std::string&, bool mergeBase) override {
        // Set ahead of the check for the same reason as in query; the two revisions are ignored.
        lastMergeBase = mergeBase;
        if (!diffAnswer) throw APIError("not_found", "no repository " + repo);
        return *diffAnswer;
    }
};

}  // namespace tolvan::testing
