/*
 * Splits a repository's worktrees with two filters that are exact opposites, so with the same list
 * and active id each worktree lands in one part and none is lost or doubled. The caller's
 * AgentSignalCalls then decide which agents' worktrees are unseen and which come first, and the
 * unseen ids of two moments can be compared for news.
 */
#include "TolvanUI/models/repos/AgentsGroupRows.h"

#include <algorithm>

namespace tolvan::ui {

const QString& AgentsGroupRows::headerHelp() {
    static const QString text = QStringLiteral(
        "Worktrees made by coding agents (.claude/worktrees, conductor, worktrunk, gtr, the project's own places). "
        "The ones done and not reviewed first, then the ones writing. A click on one reviews what it changed.");
    return text;
}

std::vector<GitWorktree> AgentsGroupRows::plainWorktrees(const std::vector<GitWorktree>& list,
                                                         const std::string& active) {
    std::vector<GitWorktree> out;
    for (const GitWorktree& w : list)
        if (!w.isAgent || w.id == active) out.push_back(w);
    return out;
}

std::vector<GitWorktree> AgentsGroupRows::agentWorktrees(const std::vector<GitWorktree>& list,
                                                         const std::string& active) {
    std::vector<GitWorktree> out;
    for (const GitWorktree& w : list)
        if (w.isAgent && w.id != active) out.push_back(w);
    return out;
}

std::vector<std::string> AgentsGroupRows::unseenIds(const std::vector<GitWorktree>& agents,
                                                    const AgentSignalCalls& calls) {
    std::vector<std::string> out;
    for (const GitWorktree& w : agents)
        if (calls.unseen(w)) out.push_back(w.id);
    return out;
}

std::vector<GitWorktree> AgentsGroupRows::ordered(std::vector<GitWorktree> agents, const AgentSignalCalls& calls,
                                                  Timestamp now) {
    if (!calls.agentQueueOrder) return agents;
    // Stable, so worktrees the queue ranks equal keep the list's order. One `now` serves the whole
    // sort: a clock read in each comparison could carry a worktree over the recency limit midway
    // and break the consistent ordering the sort needs.
    std::stable_sort(agents.begin(), agents.end(),
                     [&](const GitWorktree& a, const GitWorktree& b) { return calls.agentQueueOrder(a, b, now); });
    return agents;
}

bool AgentsGroupRows::hasNewSignal(const std::vector<std::string>& before, const std::vector<std::string>& now) {
    // From {a} to {a, c} is news; from {a, b} to {b}, or to an empty list, is not.
    return std::any_of(now.begin(), now.end(), [&](const std::string& id) {
        return std::find(before.begin(), before.end(), id) == before.end();
    });
}

}  // namespace tolvan::ui
