#pragma once
// The sync loop, the revision check, reading an unreadable workspace again
// or starting empty beside it, and the ways out of a conflict. Losing sides
// are always kept as copies on the box, so no choice here drops anybody's
// cards. Held by the sync, whose state it reads and sets; its coroutines
// check the sync (QPointer), then the sync epoch, after every await. GUI
// thread only.

#include <cstdint>
#include <expected>
#include <string>

#include <QCoroTask>
#include <QPointer>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

class Clock;
class WorkspaceSync;

class WorkspaceSyncLoop {
public:
    explicit WorkspaceSyncLoop(WorkspaceSync& sync);
    WorkspaceSyncLoop(const WorkspaceSyncLoop&) = delete;
    WorkspaceSyncLoop& operator=(const WorkspaceSyncLoop&) = delete;

    // The loop itself, holding the sync weakly: a save, a read again or a
    // revision check per tick, and now and then a look at the file cards.
    static QCoro::Task<> run(QPointer<WorkspaceSync> sync, CancelToken token, Clock* clock);

    QCoro::Task<> checkRemoteWorkspace();
    QCoro::Task<std::expected<Investigation, APIError>> readOpenWorkspace();
    QCoro::Task<> loadUnloadedWorkspace();
    QCoro::Task<bool> keepCardsInNewWorkspace(Investigation snapshot, std::uint64_t epoch);
    QCoro::Task<> reloadRemoteWorkspace();
    QCoro::Task<> overwriteRemoteWorkspace();
    QCoro::Task<> retryWorkspaceRead();
    QCoro::Task<> startEmptyWorkspace();

private:
    QCoro::Task<> readAgain();
    QCoro::Task<std::expected<Investigation, APIError>> keepCopy(Investigation source, std::string title);

    WorkspaceSync& sync_;
};

}  // namespace tolvan::ui
