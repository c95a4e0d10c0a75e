#pragma once
// Projects, the saved workspaces and recent items of each, and the box's
// storage (what its indexes and caches hold, and the rules that bound them).
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvan {

struct Uuid;
struct Project;
struct Investigation;
struct InvestigationSummary;
struct NewInvestigation;
struct RecentItem;
struct StorageReport;
struct MemoryFreed;
struct DiskCleaned;
struct StorageRules;

class TolvanWorkspaceClient {
public:
    virtual ~TolvanWorkspaceClient() = default;

    virtual std::vector<Project> projects() = 0;
    virtual Project saveProject(const Project& project) = 0;
    virtual void deleteProject(const std::string& projectId) = 0;
    virtual std::vector<InvestigationSummary> investigations(const std::string& projectId) = 0;
    virtual Investigation investigation(const Uuid& investigationId) = 0;
    // None when the box's revision is `knownRevision` (no revision counts as 0).
    virtual std::optional<Investigation> investigationRevision(const Uuid& investigationId,
                                                               std::optional<std::int64_t> knownRevision) = 0;
    virtual Investigation createInvestigation(const NewInvestigation& request) = 0;
    virtual Investigation saveInvestigation(const Investigation& investigation) = 0;
    virtual void deleteInvestigation(const Uuid& investigationId) = 0;
    virtual std::vector<RecentItem> recent(const std::string& projectId) = 0;
    virtual std::vector<RecentItem> setRecent(const std::vector<RecentItem>& items, const std::string& projectId) = 0;
    virtual StorageReport storage() = 0;
    virtual MemoryFreed freeMemory() = 0;
    virtual DiskCleaned cleanDisk() = 0;
    virtual StorageRules setStorageRules(const StorageRules& rules) = 0;
};

}  // namespace tolvan
