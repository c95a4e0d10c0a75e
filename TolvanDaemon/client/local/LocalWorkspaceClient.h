#pragma once
// The in-process client of projects, saved workspaces and recent items, and
// of the box's storage: its report and clean-ups.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanWorkspaceClient.h"

namespace tolvan {

class DaemonServices;
class InvestigationStore;
class ProjectStore;
class StorageService;

class LocalWorkspaceClient : public virtual TolvanWorkspaceClient {
public:
    explicit LocalWorkspaceClient(const DaemonServices& services);

    TOLVAN_WORKSPACE_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    std::shared_ptr<InvestigationStore> investigations_;
    std::shared_ptr<ProjectStore> projectStore_;
    std::shared_ptr<StorageService> storage_;
};

}  // namespace tolvan
