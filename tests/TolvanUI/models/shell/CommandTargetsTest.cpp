/*
 * Checks which checkout a window's git commands act on and which others are offered beside it. A
 * small window fixture fills the repository list, the worktrees and the worktree in use, and
 * optionally activates a changes card. Both CommandTargets functions then read the same Window
 * value, so the target and the others can be compared as a pair.
 */
#include "TolvanUI/models/shell/CommandTargets.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/models/git/steps/GitStepFixture.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui::testing {
namespace {

// The name differs from the id, so a result that mixes up the two fails the comparison.
GitRepo targetsRepo(const std::string& id) {
    GitRepo repo;
    repo.id = id;
    repo.name = id + "-name";
    return repo;
}

GitWorktree targetsWorktree(const std::string& id, const std::string& name, bool isMain, bool isAgent) {
    GitWorktree worktree;
    worktree.id = id;
    worktree.name = name;
    worktree.isMain = isMain;
    worktree.isAgent = isAgent;
    return worktree;
}

// Repositories "api" and "web"; "web" has a linked worktree in use and an
// agent's worktree.
struct TargetsWindow {
    // Must be declared before areas, which is constructed from it.
    BoxHarness h;
    WorkspaceAreas areas{h, std::nullopt};
    TargetsWindow() {
        areas.projectList().setAllRepos({targetsRepo("api"), targetsRepo("web")});
        // The main worktree carries the repository's own id, "web", so a card on "web" can stand
        // for the repository as a whole.
        areas.git().setWorktrees(
            "web", {targetsWorktree("web", "web", true, false), targetsWorktree("web--fix", "fix", false, false),
                    targetsWorktree("web--agent", "agent-1", false, true)});
        areas.git().setActiveWorktree({{"web", "web--fix"}});
    }
    // An active changes card of `checkout`.
    void activateChangesCard(const std::string& checkout) {
        // The card is placed under number 1 and then activated through cardId(1); the two numbers
        // have to match.
        placeChangesCard(areas.workspace(), 1, checkout, "HEAD", "WORKTREE", true);
        areas.workspace().setActiveId(cardId(1));
    }
    CommandTargets::Window window() const { return {areas.scope(), areas.git(), areas.workspace()}; }
};

// A card on "web" resolves to "web--fix", the worktree in use. A card on the agent's worktree
// selects the same one, so the repository still counts though the worktree itself does not. The
// others list one checkout for each remaining repository.
TEST(CommandTargets, TheActiveCardsRepositoryOrTheFirstDecides) {
    const struct Case {
        const char* name;
        const char* cardCheckout;  // a changes card on this checkout is active; null: no card
        CheckoutRef target;
        std::vector<CheckoutRef> others;
    } cases[] = {
        {"no card: the first repository", nullptr, {"api", "api-name"}, {{"web--fix", "fix"}}},
        {"a card of the repository: its checkout in use", "web", {"web--fix", "fix"}, {{"api", "api-name"}}},
        {"a card of a worktree: that worktree", "web--fix", {"web--fix", "fix"}, {{"api", "api-name"}}},
        {"an agent's worktree is never taken from a card", "web--agent", {"web--fix", "fix"}, {{"api", "api-name"}}},
        {"an unknown repository: the first one", "gone", {"api", "api-name"}, {{"web--fix", "fix"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for every case, so no card stays active from the one before.
        TargetsWindow w;
        if (c.cardCheckout) w.activateChangesCard(c.cardCheckout);
        const CommandTargets::Window window = w.window();
        EXPECT_EQ(CommandTargets::gitTarget(window), c.target);
        EXPECT_EQ(CommandTargets::otherCheckouts(window), c.others);
    }
}

TEST(CommandTargets, AProjectWithoutRepositoriesHasNoTarget) {
    BoxHarness h;
    WorkspaceAreas areas(h, std::nullopt);
    const CommandTargets::Window window{areas.scope(), areas.git(), areas.workspace()};
    // An empty project yields no target instead of a placeholder checkout.
    EXPECT_EQ(CommandTargets::gitTarget(window), std::nullopt);
    EXPECT_TRUE(CommandTargets::otherCheckouts(window).empty());
}

}  // namespace
}  // namespace tolvan::ui::testing
