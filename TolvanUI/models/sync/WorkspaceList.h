#pragma once
// The project's saved workspaces as the sidebar lists them, the row whose
// name is being edited, and a count raised each time the open workspace
// should be shown in that list. GUI thread only; a refresh checks the list
// (QPointer) after its await.

#include <optional>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class ProjectScope;

class WorkspaceList : public QObject {
    Q_OBJECT
public:
    WorkspaceList(ClientCalls calls, const ProjectScope& scope, QObject* parent = nullptr);

    const std::vector<InvestigationSummary>& investigations() const { return investigations_; }
    // Lists the project's workspaces again; a failed read keeps the list.
    QCoro::Task<> refresh();
    int reveal() const { return reveal_; }
    void raiseReveal();
    const std::optional<Uuid>& naming() const { return naming_; }
    // The sidebar opens a row's name field with an id and closes it with none.
    void setNaming(const std::optional<Uuid>& id);

Q_SIGNALS:
    void investigationsChanged();
    void revealChanged();
    void namingChanged();

private:
    ClientCalls calls_;
    const ProjectScope& scope_;
    std::vector<InvestigationSummary> investigations_;
    int reveal_ = 0;
    std::optional<Uuid> naming_;
};

}  // namespace tolvan::ui
