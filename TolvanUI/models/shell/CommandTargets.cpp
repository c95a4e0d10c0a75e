/*
 * Works out which checkouts a window's Git commands act on, reading the repositories, GitState and
 * active card anew at each call. gitTarget goes from the active card's key to its repository, then
 * settles between the card's own worktree and the checkout in use. otherCheckouts asks gitTarget
 * first, to leave that repository out. isAskingSomething is separate and only looks for open
 * sheets and questions.
 */
#include "TolvanUI/models/shell/CommandTargets.h"

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/cards/GitFedCard.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/languages/LanguageControls.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

// The repository, worktree or root a changes, log or file card shows.
std::optional<std::string> commandTargetsCardKey(const Workspace& workspace) {
    // Without a card, or with one of another kind, there is no key, and gitTarget falls back to
    // the first repository.
    const auto card = workspace.activeCard();
    if (!card) return std::nullopt;
    if (const auto* git = dynamic_cast<const GitFedCard*>(&card->model())) return git->gitCheckout();
    if (const auto* file = dynamic_cast<const FileCardModel*>(&card->model())) return file->rootId();
    return std::nullopt;
}

std::string commandTargetsName(const GitState& git, const GitRepo& repo, const std::string& checkout) {
    // The main checkout, and one GitState knows no worktree for, go by the repository's name.
    const auto worktree = git.worktree(checkout);
    return worktree && !worktree->isMain ? worktree->name : repo.name;
}

}  // namespace

bool CommandTargets::isAskingSomething(const WindowPreferences& preferences, const LanguageControls& languages,
                                       const Workspace& workspace, const GitQuestions& questions) {
    const GitQuestions& q = questions;
    // A new sheet or question has to join this chain, or commands would still run while it is
    // open.
    return preferences.shortcutsOpen() || languages.languageSupportOpen() || workspace.asksForConnection() ||
           q.conflictMerge() || q.conflictPick() || q.newBranchDraft() || q.stashDraft() || q.copyIgnored() ||
           q.pendingSwitch() || q.pendingLeave() || q.pendingDiscard() || q.pendingRemoval() || q.trustQuestion() ||
           q.pendingPick();
}

std::optional<CheckoutRef> CommandTargets::gitTarget(const Window& window) {
    const auto& repos = window.scope.repos();
    const auto key = commandTargetsCardKey(window.workspace);
    const GitRepo* repo = nullptr;
    if (key) {
        // The key may name a worktree, while the ids compared below name main checkouts, so it is
        // reduced to its main checkout first.
        const std::string main = gitMainCheckoutPath(*key);
        for (const GitRepo& candidate : repos)
            if (candidate.id == main) {
                repo = &candidate;
                break;
            }
    }
    if (!repo) {
        // Has to come before front(), which is undefined on an empty list.
        if (repos.empty()) return std::nullopt;
        repo = &repos.front();
    }
    std::string checkout = window.git.activeCheckout(repo->id);
    // A card on a worktree acts on that worktree, unless an agent works in it.
    if (key && *key != repo->id) {
        // The key also differs from the id when the card's root belongs to none of the
        // repositories. If GitState has no worktree under that key, the checkout in use stays.
        if (const auto worktree = window.git.worktree(*key); worktree && !worktree->isAgent) checkout = *key;
    }
    return CheckoutRef{checkout, commandTargetsName(window.git, *repo, checkout)};
}

std::vector<CheckoutRef> CommandTargets::otherCheckouts(const Window& window) {
    const auto target = gitTarget(window);
    // The target may be a worktree, whose id equals no repository's id. Reducing it to the main
    // checkout leaves out its whole repository.
    const std::string skip = target ? gitMainCheckoutPath(target->id) : std::string();
    std::vector<CheckoutRef> out;
    for (const GitRepo& repo : window.scope.repos()) {
        if (target && repo.id == skip) continue;
        const std::string checkout = window.git.activeCheckout(repo.id);
        out.push_back(CheckoutRef{checkout, commandTargetsName(window.git, repo, checkout)});
    }
    return out;
}

}  // namespace tolvan::ui
