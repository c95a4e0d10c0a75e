/*
 * Settles a row in two passes: first the look any worktree would get, then, for a missing one that
 * is not active, an override that takes back part of it. The override has to come last, because it
 * replaces values the first pass set.
 */
#include "TolvanUI/models/repos/WorktreeRowLook.h"

#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {

WorktreeRowLook WorktreeRowLook::make(const GitWorktree& worktree, bool active, bool unseen,
                                      std::vector<AgentDetailPart> parts, int changedCount) {
    WorktreeRowLook look;
    look.active = active;
    look.agentRow = worktree.isAgent && !active;
    const bool dot = look.agentRow && unseen;
    if (look.agentRow) look.parts = std::move(parts);
    // The first match wins, and `unseen` without an agent row is ignored: a plain inactive
    // worktree with `unseen` true still shows Folder.
    look.symbol = dot ? Symbol::Unseen : active ? Symbol::Active : worktree.isAgent ? Symbol::Agent : Symbol::Folder;
    look.title = QString::fromStdString(worktree.title());
    if (worktree.branch) {
        const QString branch = QString::fromStdString(*worktree.branch);
        if (branch != look.title) look.name = branch;
    } else if (worktree.head) {
        // A head shorter than seven characters is taken whole.
        look.name = QString::fromStdString(worktree.head->substr(0, 7));
    }
    if (changedCount >= 1 && !active) look.changed = changedCount;
    if (worktree.missing && !active) {
        // Nothing of it is left to open: it says so, and its menu removes it.
        look.missing = true;
        look.agentRow = false;
        // Without parts, height() gives 22 instead of 36.
        look.parts.clear();
        look.name = QStringLiteral("missing");
        look.changed.reset();
        look.symbol = worktree.isAgent ? Symbol::Agent : Symbol::Folder;
    }
    return look;
}

QString WorktreeRowLook::workHereHelp(const GitWorktree& worktree) {
    const QString key = KeyText::command("go.search");
    // Both markers are filled in one pass, so a "%1" inside the worktree's name stays as it is.
    return QStringLiteral("Files, %1 and the changes follow %2 in this window.")
        .arg(key.isEmpty() ? QStringLiteral("search") : key, QString::fromStdString(worktree.name));
}

}  // namespace tolvan::ui
