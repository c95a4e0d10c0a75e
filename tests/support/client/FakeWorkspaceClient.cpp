#include "tests/support/client/FakeWorkspaceClient.h"

#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"

namespace tolvan::testing {

std::vector<Project> FakeWorkspaceClient::projects() { return respond<std::vector<Project>>("projects", argList()); }

Project FakeWorkspaceClient::saveProject(const Project& project) {
    return respond<Project>("saveProject", argList(project));
}

void FakeWorkspaceClient::deleteProject(const std::string& projectId) {
    respond<void>("deleteProject", argList(projectId));
}

std::vector<InvestigationSummary> FakeWorkspaceClient::investigations(const std::string& projectId) {
    return respond<std::vector<InvestigationSummary>>("investigations", argList(projectId));
}

Investigation FakeWorkspaceClient::investigation(const Uuid& investigationId) {
    return respond<Investigation>("investigation", argList(investigationId));
}

std::optional<Investigation> FakeWorkspaceClient::investigationRevision(const Uuid& investigationId,
                                                                        std::optional<std::int64_t> knownRevision) {
    return respond<std::optional<Investigation>>("investigationRevision", argList(investigationId, knownRevision));
}

Investigation FakeWorkspaceClient::createInvestigation(const NewInvestigation& request) {
    return respond<Investigation>("createInvestigation", argList(request));
}

Investigation FakeWorkspaceClient::saveInvestigation(const Investigation& investigation) {
    return respond<Investigation>("saveInvestigation", argList(investigation));
}

void FakeWorkspaceClient::deleteInvestigation(const Uuid& investigationId) {
    respond<void>("deleteInvestigation", argList(investigationId));
}

std::vector<RecentItem> FakeWorkspaceClient::recent(const std::string& projectId) {
    return respond<std::vector<RecentItem>>("recent", argList(projectId));
}

std::vector<RecentItem> FakeWorkspaceClient::setRecent(const std::vector<RecentItem>& items,
                                                       const std::string& projectId) {
    return respond<std::vector<RecentItem>>("setRecent", argList(items, projectId));
}

StorageReport FakeWorkspaceClient::storage() { return respond<StorageReport>("storage", argList()); }

MemoryFreed FakeWorkspaceClient::freeMemory() { return respond<MemoryFreed>("freeMemory", argList()); }

DiskCleaned FakeWorkspaceClient::cleanDisk() { return respond<DiskCleaned>("cleanDisk", argList()); }

StorageRules FakeWorkspaceClient::setStorageRules(const StorageRules& rules) {
    return respond<StorageRules>("setStorageRules", argList(rules));
}

}  // namespace tolvan::testing
