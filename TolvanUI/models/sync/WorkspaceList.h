#pragma once
// The project's saved workspaces as the sidebar lists them, the row whose
// name is being edited, and a count raised each time the open workspace
// should be shown in that list. GUI thread only; a refresh checks the list
// (QPointer) after its await.

#include <cstdint>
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
    // A save the box took, shown from its answer without listing again: the
    // saved row takes the answer's title, counts, note and time and moves to
    // where the box lists it (a workspace of another project is left out).
    // What other windows saved meanwhile comes with the next full read.
    void showSaved(const Investigation& saved);
    // Whether a save was shown since the last full read, so that other
    // windows' saves may still be missing.
    bool behind() const { return behind_; }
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
    bool behind_ = false;
    std::uint64_t savesShown_ = 0;
};

}  // namespace tolvan::ui
