/*
 * Decides which agent signals deserve a notification and sends each one once. signalsToTell()
 * compares two lists of worktrees without touching any state, and post() then handles a single
 * signal. The two filters are separate: the first drops signals already listed or looked at, the
 * second drops identifiers already sent.
 */
#include "TolvanUI/models/repos/AgentNotifier.h"

#include <algorithm>

#include "TolvanCore/git/worktrees/AgentSignal.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/repos/AgentNotice.h"
#include "TolvanUI/models/runtime/SystemActions.h"

namespace tolvan::ui {

AgentNotifier::AgentNotifier(SystemActions& system, std::function<bool()> isActive)
    : system_(system), isActive_(std::move(isActive)) {}

void AgentNotifier::post(const GitWorktree& worktree, const AgentSignal& signal) {
    // In front the user sees the worktree's mark; a signal seen then is
    // never told later either, since callers report changed signals only.
    if (isActive_ && isActive_()) return;
    const AgentNotice notice = AgentNotice::of(worktree, signal);
    // insert() reports false for an identifier already in the set, which covers the same signal
    // arriving through a second window.
    if (!posted_.insert(notice.identifier).second) return;
    system_.notify(QString::fromStdString(notice.title), QString::fromStdString(notice.body.value_or("")));
}

std::vector<GitWorktree> AgentNotifier::signalsToTell(const std::optional<std::vector<GitWorktree>>& previous,
                                                      const std::vector<GitWorktree>& current,
                                                      const std::map<std::string, Timestamp>& seen) {
    std::vector<GitWorktree> out;
    // With no earlier list to compare with, every old signal would look new.
    if (!previous) return out;
    for (const GitWorktree& worktree : current) {
        if (!worktree.signal || worktree.signal->state == AgentSignal::State::Working) continue;
        const Timestamp at = worktree.signal->at;
        const bool known = std::any_of(previous->begin(), previous->end(), [&](const GitWorktree& before) {
            // Only the time is compared: a second "done" at a later time is news, a changed text
            // at the same time is not.
            return before.id == worktree.id && before.signal && before.signal->at == at;
        });
        const auto looked = seen.find(worktree.id);
        // Equality counts as looked at, because the seen mark is set to the signal's own time: a
        // mark of 100 hides a signal at 100 but not one at 101.
        if (known || (looked != seen.end() && looked->second >= at)) continue;
        out.push_back(worktree);
    }
    return out;
}

}  // namespace tolvan::ui
