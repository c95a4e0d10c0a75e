#pragma once
// The remote client of projects, saved workspaces, recent items and the box's storage: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include "TolvanCore/client/TolvanWorkspaceClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteWorkspaceClient : public virtual TolvanWorkspaceClient {
public:
    explicit RemoteWorkspaceClient(RemoteConnection& box) : box_(box) {}

    std::vector<Project> projects() override;
    Project saveProject(const Project& project) override;
    void deleteProject(const std::string& projectId) override;
    std::vector<InvestigationSummary> investigations(const std::string& projectId) override;
    Investigation investigation(const Uuid& investigationId) override;
    std::optional<Investigation> investigationRevision(const Uuid& investigationId,
                                                       std::optional<std::int64_t> knownRevision) override;
    Investigation createInvestigation(const NewInvestigation& request) override;
    Investigation saveInvestigation(const Investigation& investigation) override;
    void deleteInvestigation(const Uuid& investigationId) override;
    std::vector<RecentItem> recent(const std::string& projectId) override;
    std::vector<RecentItem> setRecent(const std::vector<RecentItem>& items, const std::string& projectId) override;
    StorageReport storage() override;
    MemoryFreed freeMemory() override;
    DiskCleaned cleanDisk() override;
    StorageRules setStorageRules(const StorageRules& rules) override;

private:
    RemoteConnection& box_;
};

}  // namespace tolvan
