#pragma once
// Turning stored workspaces into the open one: a workspace opened or read
// again, another device's save taken in, the open cards dropped. Card
// building never suspends, so each apply runs in one turn of the GUI thread
// and nothing else ever sees a half-applied workspace. Held by the sync,
// whose state it sets. GUI thread only.

#include <memory>
#include <vector>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"

namespace tolvan::ui {

class WorkspaceCard;
class WorkspaceSync;

class WorkspaceApply {
public:
    explicit WorkspaceApply(WorkspaceSync& sync);
    WorkspaceApply(const WorkspaceApply&) = delete;
    WorkspaceApply& operator=(const WorkspaceApply&) = delete;

    void applyInvestigation(const Investigation& stored, const Uuid& targetId, bool keepOpen);
    void applyRemoteInvestigation(const Investigation& stored);
    // The open cards go without a save (their project is gone); the target
    // stays until forgetTarget.
    void dropOpenCards();

private:
    void teardownCards(const std::vector<std::shared_ptr<WorkspaceCard>>& cards);
    void markElsewhere(const std::shared_ptr<WorkspaceCard>& card, bool closed);

    WorkspaceSync& sync_;
};

}  // namespace tolvan::ui
