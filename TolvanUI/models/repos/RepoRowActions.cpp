/*
 * Carries out what the user does to a row of the repository section: clicks, the hover button, the
 * context menu and its choices. A row is found by its key, and its kind decides what happens. The
 * menu builders and choose are tied together only by the id strings, so an id added in one needs
 * its branch in the other. Actions go out to cards, Git steps, Git state or the section's hooks,
 * and an unset hook makes its action do nothing. The two loaders at the end refresh the status and
 * worktrees of open repositories.
 */
#include "TolvanUI/models/repos/RepoRowActions.h"

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitActionsMenu.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/repos/RepoBranchRows.h"
#include "TolvanUI/models/repos/RepoSection.h"
#include "TolvanUI/models/runtime/AwaitAll.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/GitStepAreas.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/scope/sidebar/SidebarControls.h"

namespace tolvan::ui {
namespace {

QString repoActionsQ(const std::string& text) { return QString::fromStdString(text); }

// The id is what choose compares later; the title is for display and may change freely.
MenuItemData repoActionsItem(const char* id, const QString& title, bool enabled = true) {
    return MenuItemData::action(QString::fromLatin1(id), title, enabled);
}

// The Git actions of a checkout, then a divider.
void repoActionsGitMenu(std::vector<MenuItemData>& items, const GitReads& state, const Clock& clock,
                        const std::string& checkout) {
    // The entries reflect the checkout's state at the moment the menu is built. The divider
    // follows even if the list is empty.
    const std::vector<MenuItemData> git = GitActionsMenu::items(GitActionsMenu::inputs(state, clock, checkout));
    items.insert(items.end(), git.begin(), git.end());
    items.push_back(MenuItemData::separator());
}

}  // namespace

// live_ is tested before the Git state is used, because the reference in areas_ cannot show that
// the state is gone.
RepoRowActions::RepoRowActions(RepoSection& section, RepoSection::Areas areas)
    : section_(section), areas_(areas), live_(&areas.git) {}

void RepoRowActions::activate(const QString& key, bool alt) {
    const RepoRow* found = section_.row(key);
    if (!found || !live_) return;
    // A copy, because folding or refreshing can rebuild the rows while the action runs, and the
    // pointer into them would then be stale.
    const RepoRow r = *found;
    switch (r.kind) {
        case RepoRow::Kind::Header: areas_.sidebar.setFold(r.repoId, !r.open, SidebarFolds::List::Git); break;
        // A group header keeps its group's name in the branch field, as RepoRow::groupHeader sets
        // it.
        case RepoRow::Kind::GroupHeader: section_.toggleGroup(r.branch); break;
        case RepoRow::Kind::Changes: showChanges(r.checkout); break;
        case RepoRow::Kind::Staged:
            areas_.cards.openers().openDiffCard(r.checkout, "HEAD", "INDEX", std::nullopt);
            break;
        case RepoRow::Kind::StashesHeader:
            // The new fold state shows only after a rebuild, so the refresh has to come second.
            section_.setStashesOpen(r.checkout, !r.open);
            section_.refresh();
            break;
        case RepoRow::Kind::Stash:
            if (r.stash) showStash(r.checkout, *r.stash);
            break;
        case RepoRow::Kind::Worktree:
            if (r.worktree) areas_.git.activateWorktree(*r.worktree, true);
            break;
        case RepoRow::Kind::Branch: section_.branches().openBranch(r.repoId, r.branch, alt); break;
        case RepoRow::Kind::AllBranches:
            if (hooks().openPalette) hooks().openPalette(QStringLiteral(":"), repoActionsQ(r.repoId));
            break;
        case RepoRow::Kind::Empty: section_.addRepo(); break;
        // These two kinds are handled elsewhere or have no click; they are listed so that the
        // switch covers all kinds.
        case RepoRow::Kind::GitMissing:
        case RepoRow::Kind::Agents: break;
    }
}

void RepoRowActions::pressHover(const QString& key) {
    const RepoRow* found = section_.row(key);
    // An empty label means that branchAction offered nothing, for instance on the current branch
    // or without Git writes. This test therefore also keeps those cases from starting a step.
    if (!found || !live_ || found->kind != RepoRow::Kind::Branch || found->hoverLabel.isEmpty()) return;
    // The step goes on after this function returns: a QCoro coroutine starts when called and is
    // not cancelled when its task object is dropped. The other unused task variables here rely on
    // the same.
    auto going = areas_.steps.goToCheckedOutWorktree(found->branch, found->repoId);
}

void RepoRowActions::showChanges(const std::string& checkout) {
    if (!live_) return;
    // Without Git writes the card for committing is no use, so a diff of the working tree against
    // the default branch opens, which only reads.
    if (section_.allowsGitWrites()) areas_.steps.openChanges(checkout);
    else areas_.cards.openers().openDiffCard(checkout, areas_.git.defaultBranch(checkout), "WORKTREE", std::nullopt);
}

void RepoRowActions::showStash(const std::string& checkout, const GitStash& stash) {
    if (!live_) return;
    // A stash is opened as the commit it is stored as. Without a hash there is nothing to open,
    // and the banner says so.
    if (stash.hash) areas_.git.openCommitCard(checkout, *stash.hash, std::nullopt);
    else areas_.reporter.setBanner(QString::fromLatin1(RepoSection::kNoStashHashText));
}

std::vector<MenuItemData> RepoRowActions::menu(const QString& key) const {
    const RepoRow* found = section_.row(key);
    if (!found || !live_) return {};
    // Kinds without a menu of their own give an empty list. The pointer is enough here, since
    // building a menu only reads the row.
    switch (found->kind) {
        case RepoRow::Kind::Header: return repositoryMenu(*found);
        case RepoRow::Kind::Branch: return branchMenu(*found);
        case RepoRow::Kind::Changes: return changesMenu(*found);
        case RepoRow::Kind::Stash: return stashMenu(*found);
        default: return {};
    }
}

std::vector<MenuItemData> RepoRowActions::repositoryMenu(const RepoRow& row) const {
    std::vector<MenuItemData> items;
    const std::optional<GitRepo> owner = section_.repo(row.repoId);
    // The row can outlast its repository in the list; it gets no menu then.
    if (!owner) return items;
    const std::string checkout = areas_.git.activeCheckout(row.repoId);
    const QString base = repoActionsQ(areas_.git.defaultBranch(row.repoId));
    if (section_.allowsGitWrites()) repoActionsGitMenu(items, areas_.git, areas_.clock, checkout);
    items.push_back(repoActionsItem("repo.compare", QStringLiteral("Compare with %1").arg(base)));
    items.push_back(repoActionsItem("repo.compareCommits", QStringLiteral("Compare Commits with %1").arg(base)));
    items.push_back(repoActionsItem("repo.unstaged", QStringLiteral("Unstaged Changes")));
    items.push_back(repoActionsItem("repo.log", QStringLiteral("Log")));
    // Both entries need the checkout's path, so they appear only while its worktree entry is
    // known. choose looks it up again.
    if (areas_.git.worktree(checkout)) {
        items.push_back(MenuItemData::separator());
        items.push_back(repoActionsItem("repo.copyPath", QStringLiteral("Copy Path")));
        items.push_back(repoActionsItem("repo.reveal", QStringLiteral("Show in File Manager")));
    }
    items.push_back(MenuItemData::separator());
    items.push_back(repoActionsItem("repo.reload", QStringLiteral("Reload Branches and Worktrees")));
    // A trust setting that was never made counts as not trusted and gives the title that starts
    // with "Trust". Both titles share one id.
    if (areas_.projects.ownBox())
        items.push_back(repoActionsItem("repo.drivers", owner->trustLocalDrivers.value_or(false)
                                                            ? QStringLiteral("This Repo's Own Filters\u2026")
                                                            : QStringLiteral("Trust This Repo's Own Filters\u2026")));
    items.push_back(MenuItemData::separator());
    items.push_back(repoActionsItem("repo.remove", QStringLiteral("Remove %1\u2026").arg(repoActionsQ(owner->name))));
    return items;
}

std::vector<MenuItemData> RepoRowActions::branchMenu(const RepoRow& row) const {
    std::vector<MenuItemData> items;
    const std::string checkout = areas_.git.activeCheckout(row.repoId);
    const QString name = repoActionsQ(row.branch);
    const std::string defaultBranch = areas_.git.defaultBranch(row.repoId);
    if (section_.allowsGitWrites()) {
        // The Git actions work on the active checkout, so they belong on the current branch's menu
        // only.
        if (row.current) repoActionsGitMenu(items, areas_.git, areas_.clock, checkout);
        const auto held = section_.holder(row.repoId, row.branch);
        if (held) {
            const QString holderName = repoActionsQ(held->name);
            if (held->isAgent)
                items.push_back(repoActionsItem("branch.review", QStringLiteral("Review %1").arg(holderName)));
            // Greyed out when the holder is the active checkout already. An agent's worktree gets
            // this entry below its Review entry.
            items.push_back(
                repoActionsItem("branch.workIn", QStringLiteral("Work in %1").arg(holderName), held->id != checkout));
        } else {
            items.push_back(repoActionsItem(
                "branch.switch", QStringLiteral("Switch %1 to %2").arg(section_.checkoutName(row.repoId), name)));
            if (areas_.projects.ownBox())
                items.push_back(repoActionsItem("branch.newWorktree", QStringLiteral("Open in a New Worktree")));
        }
        const std::vector<GitRef>* refs = areas_.git.refs().refs(row.repoId);
        // Refs that are not loaded give an empty map, which simply leaves out the pull entry.
        const auto byName = refs ? RepoSection::refsByName(*refs) : std::map<std::string, GitRef>{};
        const auto ref = byName.find(row.branch);
        if (ref != byName.end() && !ref->second.otherUpstream)
            items.push_back(
                repoActionsItem("branch.pull", held ? QStringLiteral("Pull %1").arg(name)
                                                    : QStringLiteral("Update %1 from Its Remote").arg(name)));
        items.push_back(repoActionsItem("branch.newBranch", QStringLiteral("New Branch from %1\u2026").arg(name)));
        // Git refuses to delete a branch that is checked out in a worktree, so a held branch gets
        // no entry, and neither does the default branch.
        if (areas_.projects.ownBox() && row.branch != defaultBranch && !held)
            items.push_back(repoActionsItem("branch.delete", QStringLiteral("Delete Branch\u2026")));
        items.push_back(MenuItemData::separator());
    }
    items.push_back(
        repoActionsItem("branch.compare", QStringLiteral("Compare with %1").arg(repoActionsQ(defaultBranch))));
    items.push_back(repoActionsItem("branch.log", QStringLiteral("Log of %1").arg(name)));
    items.push_back(repoActionsItem("branch.copy", QStringLiteral("Copy Branch Name")));
    items.push_back(MenuItemData::separator());
    items.push_back(repoActionsItem("branch.star", row.starred ? QStringLiteral("Unstar") : QStringLiteral("Star")));
    return items;
}

// Works with the row's own checkout, not the active one, because a changes row can stand for
// another checkout.
std::vector<MenuItemData> RepoRowActions::changesMenu(const RepoRow& row) const {
    std::vector<MenuItemData> items;
    if (section_.allowsGitWrites()) items.push_back(repoActionsItem("changes.open", QStringLiteral("Commit\u2026")));
    items.push_back(
        repoActionsItem("changes.compare",
                        QStringLiteral("Compare with %1").arg(repoActionsQ(areas_.git.defaultBranch(row.checkout)))));
    items.push_back(repoActionsItem("changes.unstaged", QStringLiteral("Unstaged Changes")));
    items.push_back(repoActionsItem("changes.reload", QStringLiteral("Reload Status")));
    return items;
}

std::vector<MenuItemData> RepoRowActions::stashMenu(const RepoRow& row) const {
    // The full stash menu comes from the hook, so its ids are not known here. Without writes, hook
    // or stash data, only showing the changes is left.
    if (section_.allowsGitWrites() && hooks().stashActions && row.stash)
        return hooks().stashActions(row.checkout, *row.stash);
    return {repoActionsItem("stash.show", QStringLiteral("Show Changes"))};
}

void RepoRowActions::choose(const RepoRow& row, const QString& id) {
    if (!live_) return;
    // Read anew at the time of the choice, so the action follows a checkout that was switched
    // while the menu was open.
    const std::string checkout = areas_.git.activeCheckout(row.repoId);
    const std::string defaultBranch = areas_.git.defaultBranch(row.repoId);
    // The shared Git menu's ids are told by their prefix and handed on whole. A changes row passes
    // its own checkout, other rows the active one.
    if (id.startsWith(QStringLiteral("git."))) {
        auto running =
            GitActionsMenu::choose(areas_.steps, row.kind == RepoRow::Kind::Changes ? row.checkout : checkout, id);
        return;
    }
    // Stash rows end here whatever the id: show is handled locally and the rest goes back to the
    // hook that made the entries.
    if (row.kind == RepoRow::Kind::Stash) {
        if (id == QStringLiteral("stash.show") && row.stash) showStash(row.checkout, *row.stash);
        else if (hooks().chooseStashAction && row.stash) hooks().chooseStashAction(row.checkout, *row.stash, id);
        return;
    }
    const std::optional<GitRepo> owner = section_.repo(row.repoId);
    if (id == QStringLiteral("repo.compare")) {
        areas_.cards.openers().openDiffCard(checkout, defaultBranch, "WORKTREE", std::nullopt);
    } else if (id == QStringLiteral("repo.compareCommits")) {
        const std::optional<QString> label = section_.checkoutLabel(row.repoId);
        // Compares commits up to the checkout's label, or up to HEAD when the label is missing or
        // empty. With the label "topic" the diff runs from the default branch to "topic".
        const std::string to = label && !label->isEmpty() ? label->toStdString() : std::string("HEAD");
        areas_.cards.openers().openDiffCard(checkout, defaultBranch, to, std::nullopt);
    } else if (id == QStringLiteral("repo.unstaged") || id == QStringLiteral("changes.unstaged")) {
        // One branch serves both menus: the repository's entry compares the active checkout, the
        // changes row its own.
        areas_.cards.openers().openDiffCard(row.kind == RepoRow::Kind::Changes ? row.checkout : checkout, "INDEX",
                                            "WORKTREE", std::nullopt);
    } else if (id == QStringLiteral("repo.log")) {
        areas_.git.openLogCard(checkout, "HEAD");
    } else if (id == QStringLiteral("repo.copyPath") || id == QStringLiteral("repo.reveal")) {
        const auto entry = areas_.git.worktree(checkout);
        if (!entry) return;
        if (id == QStringLiteral("repo.copyPath") && hooks().copyText) hooks().copyText(repoActionsQ(entry->path));
        if (id == QStringLiteral("repo.reveal") && hooks().reveal) hooks().reveal(repoActionsQ(entry->path));
    } else if (id == QStringLiteral("repo.reload")) {
        QPointer<GitReads> weak(live_);
        // The lambda captures nothing and takes its values as parameters, which live in the
        // coroutine's frame. Captures would be lost with the temporary lambda at the first
        // suspension. The pointer is tested again after each await, as the window may have closed
        // meanwhile.
        [](QPointer<GitReads> m, std::string repoId, std::string active) -> QCoro::Task<> {
            if (!m) co_return;
            co_await m->loadRefs(repoId);
            if (!m) co_return;
            co_await m->loadWorktrees(repoId, true, GitState::kWorktreesAge);
            if (!m) co_return;
            co_await m->loadStatus(active, true);
        }(weak, row.repoId, checkout);
    } else if (id == QStringLiteral("repo.drivers")) {
        if (owner && hooks().loadDrivers) auto reading = hooks().loadDrivers(*owner);
    } else if (id == QStringLiteral("repo.remove")) {
        if (owner && hooks().askRemoveRepository) hooks().askRemoveRepository(*owner);
    } else if (id == QStringLiteral("branch.review")) {
        // The holder is looked up again, since the worktree may have gone or changed branch after
        // the menu opened; nothing happens then.
        if (const auto held = section_.holder(row.repoId, row.branch); held && hooks().reviewWorktree)
            hooks().reviewWorktree(*held);
    } else if (id == QStringLiteral("branch.workIn")) {
        if (const auto held = section_.holder(row.repoId, row.branch)) areas_.git.activateWorktree(*held, true);
    } else if (id == QStringLiteral("branch.switch")) {
        auto going = areas_.steps.goToCheckedOutWorktree(row.branch, row.repoId);
    } else if (id == QStringLiteral("branch.newWorktree")) {
        if (hooks().makeWorktree) auto making = hooks().makeWorktree(row.repoId, row.branch);
    } else if (id == QStringLiteral("branch.pull")) {
        auto pulling = areas_.steps.updateBranch(row.branch, row.repoId);
    } else if (id == QStringLiteral("branch.newBranch")) {
        areas_.steps.questions().setNewBranchDraft(NewBranchDraft{checkout, row.branch, false});
    } else if (id == QStringLiteral("branch.delete")) {
        // Deletes nothing yet: it records the removal as a pending question, and the deletion
        // depends on what follows from it.
        areas_.steps.questions().setPendingRemoval(
            PendingRemoval{PendingRemoval::Branch{row.repoId, row.branch}, false, std::nullopt});
    } else if (id == QStringLiteral("branch.compare")) {
        areas_.cards.openers().openDiffCard(row.repoId, defaultBranch, row.branch, std::nullopt);
    } else if (id == QStringLiteral("branch.log")) {
        areas_.git.openLogCard(row.repoId, row.branch);
    } else if (id == QStringLiteral("branch.copy")) {
        if (hooks().copyText) hooks().copyText(repoActionsQ(row.branch));
    } else if (id == QStringLiteral("branch.star")) {
        // Sets the opposite of what the row showed, not of the present list, so the choice does
        // what its title said.
        auto starring = section_.branches().setStarred(!row.starred, row.branch, row.repoId);
    } else if (id == QStringLiteral("changes.open")) {
        areas_.steps.openChanges(row.checkout);
    } else if (id == QStringLiteral("changes.compare")) {
        areas_.cards.openers().openDiffCard(row.checkout, areas_.git.defaultBranch(row.checkout), "WORKTREE",
                                            std::nullopt);
    } else if (id == QStringLiteral("changes.reload")) {
        auto loading = areas_.git.loadStatus(row.checkout, true);
    }
}

QCoro::Task<> RepoRowActions::loadOpenRepository(std::string repoId) {
    QPointer<GitReads> live(live_);
    if (!live || !section_.isOpen(repoId)) co_return;
    // This reference may be used only up to the first co_await; after that the Git state can be
    // gone, and live must be asked.
    GitReads& git = *live;
    const std::string active = git.activeCheckout(repoId);
    std::vector<QCoro::Task<>> loads;
    // The loads start as they are called and so overlap; awaitAll then waits for all of them. Refs
    // are fetched only when none are there yet.
    loads.push_back(git.loadStatus(active));
    loads.push_back(git.loadWorktrees(repoId, false, GitState::kWorktreesAge));
    loads.push_back(git.loadStashes(active));
    if (!git.refs().refs(repoId)) loads.push_back(git.loadRefs(repoId));
    co_await awaitAll(std::move(loads));
    // The other checkouts' statuses, one after another; agents' worktrees
    // are left to the Agents group.
    if (!live) co_return;
    for (const GitWorktree& w : live->repoWorktrees(repoId)) {
        // Tested on every round because each await below gives the window time to close, and Git
        // that has gone missing would fail for the remaining checkouts as well.
        if (!live || live->gitMissing()) co_return;
        // The active checkout was loaded above. It is asked for again because it may have changed
        // during the waits.
        if (w.isAgent || w.id == live->activeCheckout(repoId)) continue;
        co_await live->loadStatus(w.id);
    }
}

void RepoRowActions::refreshOnActivation() {
    if (!live_) return;
    // Folded repositories are passed over. Each open one gets a coroutine of its own that is not
    // awaited, so a slow repository does not hold up the next.
    for (const GitRepo& r : areas_.projects.repos()) {
        if (!section_.isOpen(r.id)) continue;
        QPointer<GitReads> weak(live_);
        [](QPointer<GitReads> m, std::string repoId) -> QCoro::Task<> {
            if (!m) co_return;
            co_await m->loadStatus(m->activeCheckout(repoId));
            if (!m) co_return;
            // Passes an age of 60 seconds here, where loading an opened repository uses
            // kWorktreesAge.
            co_await m->loadWorktrees(repoId, false, std::chrono::seconds(60));
        }(weak, r.id);
    }
}

}  // namespace tolvan::ui
