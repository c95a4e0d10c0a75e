#include "TolvanUI/models/sync/WorkspaceList.h"

#include <utility>

#include <QPointer>

#include "TolvanCore/client/TolvanWorkspaceClient.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/scope/ProjectScope.h"

namespace tolvan::ui {

WorkspaceList::WorkspaceList(ClientCalls calls, const ProjectScope& scope, QObject* parent)
    : SavedWorkspaces(parent), calls_(std::move(calls)), scope_(scope) {}

QCoro::Task<> WorkspaceList::refresh() {
    QPointer<WorkspaceList> self(this);
    if (!scope_.projectId()) co_return;
    auto listWorkspaces = [p = *scope_.projectId()](TolvanWorkspaceClient& c) { return c.investigations(p); };
    auto listed = co_await calls_.run(std::move(listWorkspaces));
    if (!self || !listed) co_return;
    setIfChanged<SavedWorkspaces>(this, investigations_, std::move(*listed), &SavedWorkspaces::investigationsChanged);
}

void WorkspaceList::raiseReveal() {
    ++reveal_;
    Q_EMIT revealChanged();
}

void WorkspaceList::setNaming(const std::optional<Uuid>& id) {
    setIfChanged<SavedWorkspaces>(this, naming_, id, &SavedWorkspaces::namingChanged);
}

}  // namespace tolvan::ui
