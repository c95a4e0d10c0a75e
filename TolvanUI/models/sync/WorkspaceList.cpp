/*
 * Keeps the sidebar's list of saved workspaces current in two ways: a full read replaces it, and a
 * confirmed save moves a single row. A counter of shown saves links the two, so a read overtaken
 * by a save still marks the list as behind.
 */
#include "TolvanUI/models/sync/WorkspaceList.h"

#include <algorithm>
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
    // If this is 3 and a save is shown during the read, the counter stands at 4 afterwards and the
    // list stays behind.
    const std::uint64_t shownBefore = savesShown_;
    auto listed = co_await calls_.run(std::move(listWorkspaces));
    if (!self || !listed) co_return;
    // A save shown while this read was out may be older in its answer: the
    // next full read brings it again.
    behind_ = savesShown_ != shownBefore;
    setIfChanged<SavedWorkspaces>(this, investigations_, std::move(*listed), &SavedWorkspaces::investigationsChanged);
}

void WorkspaceList::showSaved(const Investigation& saved) {
    if (!scope_.projectId() || saved.project != scope_.projectId()) return;
    ++savesShown_;
    behind_ = true;
    std::vector<InvestigationSummary> shown = investigations_;
    // The old row goes first, so a workspace saved again moves instead of appearing twice.
    std::erase_if(shown, [&](const InvestigationSummary& s) { return s.id == saved.id; });
    const InvestigationSummary row = InvestigationSummary::of(saved);
    // Finds the first row the saved one sorts ahead of; with none, it goes last.
    const auto after = std::find_if(shown.begin(), shown.end(), [&](const InvestigationSummary& s) {
        return InvestigationSummary::listedBefore(row, s);
    });
    shown.insert(after, row);
    setIfChanged<SavedWorkspaces>(this, investigations_, std::move(shown), &SavedWorkspaces::investigationsChanged);
}

void WorkspaceList::raiseReveal() {
    ++reveal_;
    Q_EMIT revealChanged();
}

void WorkspaceList::setNaming(const std::optional<Uuid>& id) {
    setIfChanged<SavedWorkspaces>(this, naming_, id, &SavedWorkspaces::namingChanged);
}

}  // namespace tolvan::ui
