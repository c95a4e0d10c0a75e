#pragma once
// What one worktree row of the repository section shows: its symbol (the
// unseen dot, the active mark, an agent's or a folder), its title, the
// trailing branch or short head and changed count, and an agent's detail
// parts on a second line. Pure; any thread.

#include <optional>
#include <vector>

#include <QString>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/repos/AgentDetail.h"

namespace tolvan::ui {

struct WorktreeRowLook {
    enum class Symbol { Unseen, Active, Agent, Folder };
    static constexpr int kHeight = 22;
    static constexpr int kHeightWithDetails = 36;

    Symbol symbol = Symbol::Folder;
    QString title;
    bool active = false;
    // Not active and made by an agent: no trailing texts, no Work Here.
    bool agentRow = false;
    // Its folder is gone: "missing" in place of the branch, no Work Here.
    bool missing = false;
    // The branch when it differs from the title, the short head when
    // detached; empty otherwise. Not shown on agent rows.
    QString name;
    // Shown only for an inactive worktree with changes.
    std::optional<int> changed;
    std::vector<AgentDetailPart> parts;

    int height() const { return parts.empty() ? kHeight : kHeightWithDetails; }
    // Hovering offers "Work Here" in place of the trailing texts.
    bool offersWorkHere() const { return !active && !agentRow && !missing; }

    // `unseen` and `parts` count only on agent rows.
    static WorktreeRowLook make(const GitWorktree& worktree, bool active, bool unseen,
                                std::vector<AgentDetailPart> parts, int changedCount);
    static QString workHereHelp(const GitWorktree& worktree);
};

}  // namespace tolvan::ui
