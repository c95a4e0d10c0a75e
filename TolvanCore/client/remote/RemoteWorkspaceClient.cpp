#include "TolvanCore/client/remote/RemoteWorkspaceClient.h"

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"

namespace tolvan {

std::vector<Project> RemoteWorkspaceClient::projects() {
    return box_.request<std::vector<Project>>("GET", "v1/projects");
}

Project RemoteWorkspaceClient::saveProject(const Project& project) {
    return box_.request<Project>("PUT", "v1/projects/" + RemoteConnection::pathSegment(project.id), project);
}

void RemoteWorkspaceClient::deleteProject(const std::string& projectId) {
    box_.sendNothing("DELETE", "v1/projects/" + RemoteConnection::pathSegment(projectId));
}

std::vector<InvestigationSummary> RemoteWorkspaceClient::investigations(const std::string& projectId) {
    return box_.request<std::vector<InvestigationSummary>>(
        "GET", "v1/investigations" + RemoteConnection::queryString({{"project", projectId}}));
}

Investigation RemoteWorkspaceClient::investigation(const Uuid& investigationId) {
    return box_.request<Investigation>("GET", "v1/investigations/" + investigationId.text());
}

std::optional<Investigation> RemoteWorkspaceClient::investigationRevision(const Uuid& investigationId,
                                                                          std::optional<std::int64_t> knownRevision) {
    const std::int64_t known = knownRevision.value_or(0);
    const HttpResponse answer = box_.send("GET",
                                          "v1/investigations/" + investigationId.text() +
                                              RemoteConnection::queryString({{"revision", std::to_string(known)}}),
                                          std::nullopt, {{"If-None-Match", RemoteConnection::revisionETag(known)}});
    if (answer.status == 304) return std::nullopt;
    // A sync loop polls this; an odd answer here starts no version check.
    Investigation fetched = box_.decodeAnswer<Investigation>(answer.body, false);
    if (fetched.revision.value_or(0) == known) return std::nullopt;
    return fetched;
}

Investigation RemoteWorkspaceClient::createInvestigation(const NewInvestigation& request) {
    return box_.request<Investigation>("POST", "v1/investigations", request);
}

Investigation RemoteWorkspaceClient::saveInvestigation(const Investigation& investigation) {
    return box_.request<Investigation>("PUT", "v1/investigations/" + investigation.id.text(), investigation);
}

void RemoteWorkspaceClient::deleteInvestigation(const Uuid& investigationId) {
    box_.sendNothing("DELETE", "v1/investigations/" + investigationId.text());
}

std::vector<RecentItem> RemoteWorkspaceClient::recent(const std::string& projectId) {
    return box_.request<std::vector<RecentItem>>("GET",
                                                 "v1/recent" + RemoteConnection::queryString({{"project", projectId}}));
}

std::vector<RecentItem> RemoteWorkspaceClient::setRecent(const std::vector<RecentItem>& items,
                                                         const std::string& projectId) {
    return box_.request<std::vector<RecentItem>>(
        "PUT", "v1/recent" + RemoteConnection::queryString({{"project", projectId}}), items);
}

StorageReport RemoteWorkspaceClient::storage() { return box_.request<StorageReport>("GET", "v1/storage"); }

MemoryFreed RemoteWorkspaceClient::freeMemory() {
    return box_.request<MemoryFreed>("POST", "v1/storage/free-memory", RemoteConnection::Empty{});
}

DiskCleaned RemoteWorkspaceClient::cleanDisk() {
    return box_.request<DiskCleaned>("POST", "v1/storage/clean-disk", RemoteConnection::Empty{});
}

StorageRules RemoteWorkspaceClient::setStorageRules(const StorageRules& rules) {
    return box_.request<StorageRules>("PUT", "v1/storage/rules", rules);
}

}  // namespace tolvan
