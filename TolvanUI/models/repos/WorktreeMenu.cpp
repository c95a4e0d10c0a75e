/*
 * Builds the menu by appending, so the order of the pushes is the order of the entries. A missing
 * worktree leaves early with a short list; the others get the full one, where each optional block
 * brings its own divider, so leaving a block out never doubles a divider or puts one at an end.
 */
#include "TolvanUI/models/repos/WorktreeMenu.h"

namespace tolvan::ui {

std::vector<WorktreeMenuEntry> WorktreeMenu::entries(const GitWorktree& worktree, const WorktreeMenuFacts& facts) {
    using Item = WorktreeMenuEntry::Item;
    const WorktreeMenuEntry divider{Item::Divider, {}};
    std::vector<WorktreeMenuEntry> out;
    // A main worktree marked missing still gets the full menu.
    if (worktree.missing && !worktree.isMain) {
        // Its folder is gone: nothing to work in, compare or read, only to take
        // out of git's list.
        out.push_back({Item::CopyPath, QStringLiteral("Copy Path")});
        if (facts.ownBox) {
            out.push_back(divider);
            out.push_back({Item::Remove, QStringLiteral("Remove Worktree\u2026"), true, true});
        }
        return out;
    }
    if (facts.gitWritesAllowed && facts.active) {
        out.push_back({Item::GitActions, {}});
        out.push_back(divider);
    }
    // Stays in the list but is disabled for the checkout already in use.
    out.push_back({Item::WorkIn, QStringLiteral("Work in This Worktree"), !facts.active});
    out.push_back({Item::Compare, QStringLiteral("Compare with ") + QString::fromStdString(facts.reviewBase)});
    out.push_back({Item::UnstagedChanges, QStringLiteral("Unstaged Changes")});
    out.push_back({Item::Log, QStringLiteral("Log")});
    out.push_back(divider);
    if (facts.ownBox && !worktree.isMain) {
        out.push_back(
            {Item::CopyIgnored, QStringLiteral("Copy Ignored Files from the Main Worktree (.env, \u2026)\u2026")});
        out.push_back(divider);
    }
    if (facts.canAddConnection) {
        out.push_back({Item::AddConnection, QStringLiteral("Add Connection\u2026")});
        out.push_back(divider);
    }
    out.push_back({Item::CopyPath, QStringLiteral("Copy Path")});
    out.push_back({Item::Reveal, QStringLiteral("Show in File Manager")});
    // Remove comes last, so its divider goes before it, unlike the blocks above.
    if (facts.ownBox && !worktree.isMain) {
        out.push_back(divider);
        out.push_back({Item::Remove, QStringLiteral("Remove Worktree\u2026"), true, true});
    }
    return out;
}

}  // namespace tolvan::ui
