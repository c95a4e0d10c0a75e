#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanWorkspaceClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeWorkspaceClient : public virtual TolvanWorkspaceClient, public virtual FakeScript {
public:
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
};

}  // namespace tolvan::testing
