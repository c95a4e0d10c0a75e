#pragma once
// The in-process client of projects, saved workspaces and recent items, and
// of the box's storage: its report and clean-ups.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanWorkspaceClient.h"
#include "TolvanDaemon/client/local/RoutedCalls.h"

namespace tolvan {

class DaemonServices;
class InvestigationStore;
class ProjectStore;
class StorageService;

TOLVAN_ROUTED_CLIENT(RoutedWorkspaceClient, TolvanWorkspaceClient, TOLVAN_WORKSPACE_WIRE)

class LocalWorkspaceClient : public RoutedWorkspaceClient {
public:
    explicit LocalWorkspaceClient(const DaemonServices& services);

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
    std::shared_ptr<InvestigationStore> investigations_;
    std::shared_ptr<ProjectStore> projectStore_;
    std::shared_ptr<StorageService> storage_;
};

}  // namespace tolvan
