#pragma once
// The project's saved workspaces as the sidebar lists them, the row whose
// name is being edited, and a count raised each time the open workspace
// should be shown in that list. GUI thread only; a refresh checks the list
// (QPointer) after its await.

#include <optional>
#include <vector>

#include <QCoroTask>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/scope/workspace/SavedWorkspaces.h"

namespace tolvan::ui {

class ProjectScope;

class WorkspaceList final : public SavedWorkspaces {
    Q_OBJECT
public:
    WorkspaceList(ClientCalls calls, const ProjectScope& scope, QObject* parent = nullptr);

    const std::vector<InvestigationSummary>& investigations() const override { return investigations_; }
    // Lists the project's workspaces again; a failed read keeps the list.
    QCoro::Task<> refresh();
    int reveal() const { return reveal_; }
    void raiseReveal();
    const std::optional<Uuid>& naming() const override { return naming_; }
    void setNaming(const std::optional<Uuid>& id) override;

Q_SIGNALS:
    void revealChanged();

private:
    ClientCalls calls_;
    const ProjectScope& scope_;
    std::vector<InvestigationSummary> investigations_;
    int reveal_ = 0;
    std::optional<Uuid> naming_;
};

}  // namespace tolvan::ui
