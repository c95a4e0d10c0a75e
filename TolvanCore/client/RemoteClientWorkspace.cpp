// RemoteClient's calls on projects, saved workspaces and recent items.

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClient.h"
#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"

namespace tolvan {

std::vector<Project> RemoteClient::projects() { return request<std::vector<Project>>("GET", "v1/projects"); }

// The project's own id forms the path, so saving under another id addresses another project.
Project RemoteClient::saveProject(const Project& project) {
    return request<Project>("PUT", "v1/projects/" + pathSegment(project.id), project);
}

void RemoteClient::deleteProject(const std::string& projectId) {
    sendNothing("DELETE", "v1/projects/" + pathSegment(projectId));
}

std::vector<InvestigationSummary> RemoteClient::investigations(const std::string& projectId) {
    return request<std::vector<InvestigationSummary>>("GET", "v1/investigations" + queryString({{"project", projectId}}));
}

Investigation RemoteClient::investigation(const Uuid& investigationId) {
    return request<Investigation>("GET", "v1/investigations/" + investigationId.text());
}

// Returns nullopt when the box has nothing newer than the known revision. As in
// readFileIfChanged(), the known value is sent as a query item and as If-None-Match, and the
// status and the body are both checked.
std::optional<Investigation> RemoteClient::investigationRevision(const Uuid& investigationId,
                                                                 std::optional<std::int64_t> knownRevision) {
    // No known revision is treated as 0, so the request has the same form on the first poll as on
    // later ones.
    const std::int64_t known = knownRevision.value_or(0);
    const HttpResponse answer =
        send("GET", "v1/investigations/" + investigationId.text() + queryString({{"revision", std::to_string(known)}}),
             std::nullopt, {{"If-None-Match", revisionETag(known)}});
    // A 304 has no body to decode, so it must be handled first.
    if (answer.status == 304) return std::nullopt;
    // A sync loop polls this; an odd answer here starts no version check.
    Investigation fetched = decodeAnswer<Investigation>(answer.body, false);
    // Covers a box that answers 200 with the full body regardless. With known 4, a body at
    // revision 4 gives nullopt and one at 5 is returned; a body without a revision counts as 0.
    if (fetched.revision.value_or(0) == known) return std::nullopt;
    return fetched;
}

Investigation RemoteClient::createInvestigation(const NewInvestigation& request) {
    return this->request<Investigation>("POST", "v1/investigations", request);
}

// The body carries the revision the caller holds. The answer is the box's own copy, so take the
// revision for the next poll from there.
Investigation RemoteClient::saveInvestigation(const Investigation& investigation) {
    return request<Investigation>("PUT", "v1/investigations/" + investigation.id.text(), investigation);
}

void RemoteClient::deleteInvestigation(const Uuid& investigationId) {
    sendNothing("DELETE", "v1/investigations/" + investigationId.text());
}

std::vector<RecentItem> RemoteClient::recent(const std::string& projectId) {
    return request<std::vector<RecentItem>>("GET", "v1/recent" + queryString({{"project", projectId}}));
}

// The list is the whole body of a PUT and the project stands in the query. Use the returned list,
// since the box may answer with something other than what was sent.
std::vector<RecentItem> RemoteClient::setRecent(const std::vector<RecentItem>& items, const std::string& projectId) {
    return request<std::vector<RecentItem>>("PUT", "v1/recent" + queryString({{"project", projectId}}), items);
}

}  // namespace tolvan
