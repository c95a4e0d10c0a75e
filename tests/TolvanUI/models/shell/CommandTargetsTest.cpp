#include "TolvanUI/models/shell/CommandTargets.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitWorktree.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/keys/AppCommands.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/models/git/steps/GitStepFixture.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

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
    WindowHarness h;
    std::unique_ptr<AppModel> model = h.makeWindow(std::nullopt);
    TargetsWindow() {
        model->projectList().setAllRepos({targetsRepo("api"), targetsRepo("web")});
        model->git().setWorktrees(
            "web", {targetsWorktree("web", "web", true, false), targetsWorktree("web--fix", "fix", false, false),
                    targetsWorktree("web--agent", "agent-1", false, true)});
        model->git().setActiveWorktree({{"web", "web--fix"}});
    }
};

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
        TargetsWindow w;
        if (c.cardCheckout) {
            placeChangesCard(w.model->workspace(), 1, c.cardCheckout, "HEAD", "WORKTREE", true);
            w.model->workspace().setActiveId(cardId(1));
        }
        const CommandTargets::Window window{w.model->scope(), w.model->git(), w.model->workspace()};
        EXPECT_EQ(CommandTargets::gitTarget(window), c.target);
        EXPECT_EQ(CommandTargets::otherCheckouts(window), c.others);
    }
}

TEST(CommandTargets, AProjectWithoutRepositoriesHasNoTarget) {
    WindowHarness h;
    auto model = h.makeWindow(std::nullopt);
    const CommandTargets::Window window{model->scope(), model->git(), model->workspace()};
    EXPECT_EQ(CommandTargets::gitTarget(window), std::nullopt);
    EXPECT_TRUE(CommandTargets::otherCheckouts(window).empty());
    EXPECT_FALSE(model->commands().runCommand(QStringLiteral("git.changes")));
}

}  // namespace
}  // namespace tolvan::ui::testing
