/*
 * Sends project, investigation, recent item and storage calls to the box. Saves take the id from
 * the record they send, and the two storage actions post an empty record. investigationRevision is
 * the conditional read: the caller keeps the last revision it saw and gets nullopt while that is
 * still current.
 */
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

TOLVAN_WORKSPACE_WIRE(TOLVAN_WIRE_REMOTE, RemoteWorkspaceClient)

Project RemoteWorkspaceClient::saveProject(const Project& project) {
    return box_.call(wire::saveProject, project.id, project);
}

std::optional<Investigation> RemoteWorkspaceClient::investigationRevision(const Uuid& investigationId,
                                                                          std::optional<std::int64_t> knownRevision) {
    // A missing revision counts as 0, here and in the comparison below.
    const std::int64_t known = knownRevision.value_or(0);
    const std::string target = wire::investigationRevision.target({investigationId.text()}) +
                               RemoteUrl::queryString({{"revision", std::to_string(known)}});
    // The revision goes out both as a query item and as a tag, so 7 is sent as revision=7 and as
    // the ETag made from 7.
    const HttpResponse answer = box_.send(wire::investigationRevision.method, target, std::nullopt,
                                          {{"If-None-Match", RemoteUrl::revisionETag(known)}});
    if (answer.status == 304) return std::nullopt;
    // A sync loop polls this; an odd answer here starts no version check.
    Investigation fetched = box_.decodeAnswer<Investigation>(answer.body, false);
    // Covers a full answer that brings nothing new: with 7 known, a fetched 7 gives nullopt and an
    // 8 is returned.
    if (fetched.revision.value_or(0) == known) return std::nullopt;
    return fetched;
}

Investigation RemoteWorkspaceClient::saveInvestigation(const Investigation& investigation) {
    return box_.call(wire::saveInvestigation, investigation.id, investigation);
}

std::vector<RecentItem> RemoteWorkspaceClient::setRecent(const std::vector<RecentItem>& items,
                                                         const std::string& projectId) {
    // The project id goes first here, the reverse of the method's own parameters, because the body
    // comes last.
    return box_.call(wire::setRecent, projectId, items);
}

MemoryFreed RemoteWorkspaceClient::freeMemory() {
    return box_.request<MemoryFreed>(wire::freeMemory.method, wire::freeMemory.target(), RemoteConnection::Empty{});
}

DiskCleaned RemoteWorkspaceClient::cleanDisk() {
    return box_.request<DiskCleaned>(wire::cleanDisk.method, wire::cleanDisk.target(), RemoteConnection::Empty{});
}

}  // namespace tolvan
