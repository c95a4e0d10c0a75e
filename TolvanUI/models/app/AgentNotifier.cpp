#include "TolvanUI/models/app/AgentNotifier.h"

#include "TolvanCore/workspace/AgentSignal.h"
#include "TolvanUI/models/app/AgentNotice.h"
#include "TolvanUI/models/runtime/AppState.h"
#include "TolvanUI/models/runtime/SystemActions.h"

namespace tolvan::ui {

AgentNotifier::AgentNotifier(SystemActions& system, AppState& appState) : system_(system), appState_(appState) {}

void AgentNotifier::post(const GitWorktree& worktree, const AgentSignal& signal) {
    // In front the user sees the worktree's mark; a signal seen then is
    // never told later either, since callers report changed signals only.
    if (appState_.isActive()) return;
    const AgentNotice notice = AgentNotice::of(worktree, signal);
    if (!posted_.insert(notice.identifier).second) return;
    system_.notify(QString::fromStdString(notice.title), QString::fromStdString(notice.body.value_or("")));
}

}  // namespace tolvan::ui
