#include "TolvanUI/models/app/AgentNotifier.h"

#include "TolvanCore/workspace/AgentSignal.h"
#include "TolvanUI/models/app/AgentNotice.h"
#include "TolvanUI/models/runtime/SystemActions.h"

namespace tolvan::ui {

AgentNotifier::AgentNotifier(SystemActions& system, std::function<bool()> isActive)
    : system_(system), isActive_(std::move(isActive)) {}

void AgentNotifier::post(const GitWorktree& worktree, const AgentSignal& signal) {
    // In front the user sees the worktree's mark; a signal seen then is
    // never told later either, since callers report changed signals only.
    if (isActive_ && isActive_()) return;
    const AgentNotice notice = AgentNotice::of(worktree, signal);
    if (!posted_.insert(notice.identifier).second) return;
    system_.notify(QString::fromStdString(notice.title), QString::fromStdString(notice.body.value_or("")));
}

}  // namespace tolvan::ui
